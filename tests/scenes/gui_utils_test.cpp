// Tests of the shared scene-graph walks: the pre-order visit and where a false predicate stops it,
// the child order the engine holds at the moment of the visit, one predicate copy per level, a
// tree changed by the predicate mid-walk, cascade opacity switched for a subtree and faded, and a
// framing bar stretched across the screen.
#include "scenes/gui_utils.h"

#include "engine/core/actions.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/testing/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

// A with children B and C; B with children D and E. Kept alive by the root handle.
struct Tree {
    Tree() : a(named("A")) {
        b = named("B");
        c = named("C");
        d = named("D");
        e = named("E");
        a->addChild(b);
        a->addChild(c);
        b->addChild(d);
        b->addChild(e);
    }
    engine::RefPtr<Node> a;
    Node* b = nullptr;
    Node* c = nullptr;
    Node* d = nullptr;
    Node* e = nullptr;
};

std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name;
    return text;
}

// --- Section: the walk ---

TEST(GuiUtilsTest, ANodeWithoutChildrenIsVisitedOnce) {
    engine::RefPtr<Node> leaf(named("leaf"));
    std::vector<std::string> seen;
    const bool whole = GuiUtils::iterateRecursivelyImpl(leaf.get(), [&seen](Node* node) {
        seen.push_back(node->getName());
        return true;
    });
    EXPECT_TRUE(whole);
    EXPECT_EQ(seen, std::vector<std::string>{"leaf"});
}

TEST(GuiUtilsTest, WalkIsPreOrderAndStopsEverywhereAtTheFirstFalse) {
    struct Case {
        const char* stopAt; // "" never stops
        const char* visited;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"", "ABDEC", true},
        // A false result deep in the first child ends the walk: E and C are never seen.
        {"D", "ABD", false},
        // A false on the top node: no child at all.
        {"A", "A", false},
        // A false on a node with children skips its own subtree and everything after.
        {"B", "AB", false},
        {"E", "ABDE", false},
        // The last node: everything was seen, but the walk still reports the stop.
        {"C", "ABDEC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stop at '") + c.stopAt + "'");
        Tree tree;
        std::vector<std::string> seen;
        const std::string stopAt = c.stopAt;
        auto predicate = [&seen, stopAt](Node* node) {
            seen.push_back(node->getName());
            return node->getName() != stopAt;
        };
        EXPECT_EQ(GuiUtils::iterateRecursivelyImpl(tree.a.get(), predicate), c.whole);
        EXPECT_EQ(join(seen), c.visited);

        // The outer call walks the same way and only drops the result.
        seen.clear();
        GuiUtils::iterateRecursively(tree.a.get(), predicate);
        EXPECT_EQ(join(seen), c.visited);
    }
}

TEST(GuiUtilsTest, ANullNodeIsAWholeWalkOfNothing) {
    int calls = 0;
    EXPECT_TRUE(GuiUtils::iterateRecursivelyImpl(nullptr, [&calls](Node*) {
        ++calls;
        return true;
    }));
    GuiUtils::iterateRecursively(nullptr, [&calls](Node*) {
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 0);
}

TEST(GuiUtilsTest, ChildrenAreWalkedInTheOrderTheEngineHoldsThemNow) {
    // Added with falling z-orders: the list keeps the order of addition until the engine sorts it
    // for drawing, and the walk follows whichever order the list has at that moment.
    engine::RefPtr<Node> root(named("root"));
    for (const char* name : {"x", "y", "z"})
        root->addChild(named(name));
    root->getChildByName("x")->setLocalZOrder(3);
    root->getChildByName("y")->setLocalZOrder(2);
    root->getChildByName("z")->setLocalZOrder(1);
    std::vector<std::string> seen;
    auto record = [&seen](Node* node) {
        seen.push_back(node->getName());
        return true;
    };
    GuiUtils::iterateRecursively(root.get(), record);
    EXPECT_EQ(join(seen), "rootxyz");

    root->sortedChildren();
    seen.clear();
    GuiUtils::iterateRecursively(root.get(), record);
    EXPECT_EQ(join(seen), "rootzyx");
}

TEST(GuiUtilsTest, EachLevelOfTheWalkGetsItsOwnCopyOfThePredicate) {
    // A predicate with its own call counter: each level starts from a copy of its parent level's
    // predicate as it was after visiting the parent, so the count seen is the node's depth.
    Tree tree;
    std::vector<std::string> seen;
    int calls = 0;
    GuiUtils::iterateRecursively(tree.a.get(), [&seen, calls](Node* node) mutable {
        ++calls;
        seen.push_back(node->getName() + std::to_string(calls));
        return true;
    });
    EXPECT_EQ(join(seen), "A1B2D3E3C2");
    // The caller's copy was never called.
    EXPECT_EQ(calls, 0);
}

TEST(GuiUtilsTest, APredicateThatChangesTheTreeMidWalkLeavesTheWalkSound) {
    // B takes C away from A and D removes itself: the walk goes on over the child lists as they
    // were when each node's children were reached, and never touches a freed node.
    Tree tree;
    engine::RefPtr<Node> extra(named("F"));
    std::vector<std::string> seen;
    GuiUtils::iterateRecursively(tree.a.get(), [&](Node* node) {
        seen.push_back(node->getName());
        if (node->getName() == "B") {
            tree.a->removeChild(tree.c);
            tree.b->addChild(extra.get());
        }
        if (node->getName() == "D") node->removeFromParent();
        return true;
    });
    // F joined B's list before B's children were reached, so the walk sees it; C had left A's list
    // after A's children were reached, so it is still seen, alive.
    EXPECT_EQ(join(seen), "ABDEFC");
    EXPECT_EQ(tree.a->getChildrenCount(), 1u);
    ASSERT_EQ(tree.b->getChildrenCount(), 2u);
    EXPECT_EQ(tree.b->getChildren()[0]->getName(), "E");
    EXPECT_EQ(tree.b->getChildren()[1]->getName(), "F");
}

TEST(GuiUtilsTest, ANodeThatLeavesItsParentInItsOwnVisitStillHasItsChildrenWalked) {
    // The parent held the only reference: the walk keeps the node alive for its own subtree.
    engine::RefPtr<Node> parent(named("P"));
    Tree tree;
    parent->addChild(tree.a.get());
    Node* a = tree.a.get();
    tree.a.reset();
    std::vector<std::string> seen;
    GuiUtils::iterateRecursively(a, [&seen](Node* node) {
        seen.push_back(node->getName());
        if (node->getName() == "A") node->removeFromParent();
        return true;
    });
    EXPECT_EQ(join(seen), "ABDEC");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// --- Section: cascade opacity ---

class CascadeOpacityTest : public ::testing::Test {
protected:
    // A panel shaped like the screens': pictures, a nested group and a menu with a button whose
    // pictures are the button's own children.
    void SetUp() override {
        panel = engine::Layer::create();
        harness.scene()->addChild(panel);
        picture = engine::Sprite::create();
        panel->addChild(picture);
        Node* group = Node::create();
        panel->addChild(group);
        nested = engine::Sprite::create();
        group->addChild(nested);
        engine::Menu* menu = engine::Menu::create();
        panel->addChild(menu);
        button = engine::ImageButton::create(engine::Sprite::create(), engine::Sprite::create(), nullptr);
        menu->addChild(button);
        // Start from mixed switches; the image button turns its own on when made.
        group->setCascadeOpacityEnabled(true);
        for (Node* node : everyNode())
            ASSERT_NE(node, nullptr);
    }

    std::vector<Node*> everyNode() {
        std::vector<Node*> nodes;
        GuiUtils::iterateRecursively(panel, [&nodes](Node* node) {
            nodes.push_back(node);
            return true;
        });
        return nodes;
    }

    engine::testing::Harness harness;
    engine::Layer* panel = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Sprite* nested = nullptr;
    engine::ImageButton* button = nullptr;
};

TEST_F(CascadeOpacityTest, SwitchReachesEveryNodeOfTheSubtreeBothWays) {
    ASSERT_EQ(everyNode().size(), 8u);
    for (bool enable : {true, false, true}) {
        SCOPED_TRACE(enable ? "on" : "off");
        GuiUtils::enableCascadeOpacityRecursively(panel, enable);
        for (Node* node : everyNode())
            EXPECT_EQ(node->isCascadeOpacityEnabled(), enable) << node->typeName();
    }
    // The scene above the panel is left alone.
    EXPECT_FALSE(harness.scene()->isCascadeOpacityEnabled());
}

TEST_F(CascadeOpacityTest, FadingThePanelReachesEveryDescendantOnlyWithTheSwitchOn) {
    GuiUtils::enableCascadeOpacityRecursively(panel, true);
    panel->runAction(engine::FadeOut::create(0.25f));
    harness.advanceFrames(7);
    const std::uint8_t midway = panel->getOpacity();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 255);
    // Every descendant keeps its own 255 and shows the panel's opacity.
    for (Node* node : everyNode()) {
        if (node != panel) {
            EXPECT_EQ(node->getOpacity(), 255) << node->typeName();
        }
        EXPECT_EQ(node->getDisplayedOpacity(), midway) << node->typeName();
    }
    harness.advance(0.25f);
    EXPECT_EQ(panel->getOpacity(), 0);
    for (Node* node : everyNode())
        EXPECT_EQ(node->getDisplayedOpacity(), 0) << node->typeName();

    // Switched off, the same fade leaves the panel's children at their own opacity.
    GuiUtils::enableCascadeOpacityRecursively(panel, false);
    panel->setOpacity(255);
    picture->setOpacity(200);
    panel->runAction(engine::FadeOut::create(0.25f));
    harness.advanceFrames(7);
    EXPECT_LT(panel->getOpacity(), 255);
    EXPECT_EQ(picture->getDisplayedOpacity(), 200);
    EXPECT_EQ(nested->getDisplayedOpacity(), 255);
    EXPECT_EQ(button->getNormalImage()->getDisplayedOpacity(), 255);
    harness.advance(0.25f);
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_EQ(picture->getDisplayedOpacity(), 200);
    EXPECT_EQ(button->getDisplayedOpacity(), 255);
}

} // namespace

namespace {

TEST(GuiUtilsTest, AFramingBarSpansTheWidthAlongItsWidthOnlyAndIsNeverNarrowed) {
    struct Case {
        float barWidth;
        float scaleY;
        float screenWidth;
        float expectedScaleX;
    };
    // A 600 px bar (a 1536 px picture on an 800 by 800 screen) under a screen of 800; one already
    // as wide; one wider than the screen; one scaled on both axes before.
    for (const Case& c : {Case{600.0f, 1.0f, 800.0f, 800.0f / 600.0f}, Case{800.0f, 1.0f, 800.0f, 1.0f},
                          Case{1000.0f, 1.0f, 800.0f, 1.0f}, Case{200.0f, 2.0f, 800.0f, 4.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.barWidth << " under " << c.screenWidth);
        engine::RefPtr<Node> bar(Node::create());
        bar->setContentSize(engine::Size(c.barWidth, 100.0f));
        bar->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        bar->setScale(c.scaleY);
        bar->setPosition(c.screenWidth / 2.0f, 800.0f);
        GuiUtils::spanWidth(bar.get(), c.screenWidth);
        EXPECT_FLOAT_EQ(bar->getScaleX(), c.expectedScaleX);
        EXPECT_FLOAT_EQ(bar->getScaleY(), c.scaleY) << "its height stays";
        const engine::Rect box = bar->getBoundingBox();
        EXPECT_LE(box.getMinX(), 0.001f);
        EXPECT_GE(box.getMaxX(), c.screenWidth - 0.001f);
    }
    GuiUtils::spanWidth(nullptr, 800.0f);
}

} // namespace
