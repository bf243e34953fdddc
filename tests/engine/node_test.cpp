// Node geometry, opacity, drawing order and ownership.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/testing/harness.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;
using engine::testing::Harness;

namespace {

// The tolerance is absolute because rotated boxes come through float trigonometry and seldom land
// on whole numbers. EXPECT rather than ASSERT lets one run report all four wrong components.
// Failures point at these lines, so a caller that loops needs a trace to tell its cases apart.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

// The box is in the parent's space and axis-aligned: scale and rotation act about the anchor,
// which sits at the node's position, and the result encloses the turned corners.
TEST(NodeGeometryTest, BoundingBoxUnderAnchorScaleAndRotation) {
    Harness harness;
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 100 by 50 node at (200, 300).
    for (const Case& c : {
             // The origin is position minus anchor times scaled size: the scaled row gives 200 -
             // 0.5 * 200 = 100 and 300 - 0.5 * 150 = 225. A negative scale mirrors the node to the
             // left, yet the width must stay positive. A clockwise quarter turn sends (x, y) to
             // (y, -x), so the corners span 0 to 50 across and -100 to 0 down, giving {200, 200,
             // 50, 100}.
             Case{"bottom-left anchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
             Case{"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
             Case{"top-centre anchor", {0.5f, 1}, 1, 1, 0, {150, 250, 100, 50}},
             Case{"scaled about the anchor", {0.5f, 0.5f}, 2, 3, 0, {100, 225, 200, 150}},
             Case{"negative scale", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
             Case{"quarter turn clockwise", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
             Case{"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
             Case{"half turn", {0, 0}, 1, 1, 180, {100, 250, 100, 50}},
         }) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        node->setContentSize(engine::Size(100, 50));
        node->setPosition(200, 300);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        expectRect(node->getBoundingBox(), c.expected);
    }
}

TEST(NodeGeometryTest, ClockwiseRotationTurnsRightIntoDown) {
    Node* node = Node::create();
    node->setRotation(90);
    // With y pointing up, a clockwise turn takes +x to -y.
    const Vec2 p = node->getNodeToParentTransform().apply(Vec2(10, 0));
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -10, 1e-4f);
    // There is no harness here to run a frame, so the test drains the pool itself. The node is
    // gone after this, which is why the point was computed first.
    engine::ReleasePool::getInstance().drain();
}

TEST(NodeGeometryTest, WorldBoundsComposeParents) {
    Harness harness;
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(engine::Size(10, 10));
    child->setPosition(5, 5);
    parent->addChild(child);
    harness.scene()->addChild(parent);
    // The parent's scale applies to the child's offset as well as its size: 100 + 2 * 5 = 110, and
    // 2 * 10 = 20.
    expectRect(child->getWorldBoundingBox(), Rect(110, 110, 20, 20));
    // The inverse undoes the parent first, then the child: (120 - 100) / 2 = 10, less the child's
    // 5.
    const Vec2 local = child->convertToNodeSpace(Vec2(120, 120));
    EXPECT_NEAR(local.x, 5, 1e-4f);
    EXPECT_NEAR(local.y, 5, 1e-4f);
}

// A parent's cascade flag governs what it passes to its children, not what it receives itself.
// Displayed opacity is the node's own, scaled by the parent's displayed value over 255 when that
// parent cascades.
TEST(NodeOpacityTest, CascadeReachesDescendantsOnlyThroughCascadingParents) {
    Harness harness;
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    harness.scene()->addChild(root);
    root->setOpacity(128);
    middle->setOpacity(255);
    leaf->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "no cascade anywhere";
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "middle does not cascade";
    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    leaf->setOpacity(128);
    // 128 * 128 / 255 is 64.25, which is cut to 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    // A change at the root must reach a grandchild whose own opacity was not touched.
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
}

TEST(NodeOrderTest, DrawingOrderIsZThenOrderOfAddition) {
    Harness harness;
    Node* parent = harness.scene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    // Nodes a and c share z 1, so only the order of addition puts a first; an unstable sort could
    // swap them.
    const auto& sorted = parent->sortedChildren();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], d);
    EXPECT_EQ(sorted[1], b);
    EXPECT_EQ(sorted[2], a);
    EXPECT_EQ(sorted[3], c);
    // Changing z after a sort must make the next call sort again; a then moves past c to the end.
    a->setLocalZOrder(2);
    EXPECT_EQ(parent->sortedChildren()[3], a);
}

TEST(NodeOwnershipTest, PoolOwnsCreatedNodesUntilKept) {
    Harness harness;
    engine::RefPtr<Node> watcher;
    {
        Node* loose = Node::create();
        watcher = loose;
        // One reference belongs to the pool, the other to the watcher.
        EXPECT_EQ(loose->getReferenceCount(), 2u);
    }
    engine::ReleasePool::getInstance().drain();
    EXPECT_EQ(watcher->getReferenceCount(), 1u) << "the pool released its reference once";

    Node* kept = Node::create();
    harness.scene()->addChild(kept);
    harness.advanceFrames(1); // drains the pool
    // Only the scene's reference is left, and it is what makes reading the pointer after the drain
    // valid.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getParent(), harness.scene());
}

TEST(NodeOwnershipTest, RemovedSubtreeIsFreedAndChildrenForgetTheirParent) {
    Harness harness;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    harness.scene()->addChild(parent);
    // The pool has to let go first. Otherwise its reference would keep the parent alive through
    // removeChild, and the parent's destruction would not be tested.
    harness.advanceFrames(1);
    engine::RefPtr<Node> keepChild(child);
    harness.scene()->removeChild(parent);
    // Only our handle keeps the child now; its parent is gone and must not be reachable.
    EXPECT_EQ(keepChild->getParent(), nullptr);
    EXPECT_EQ(keepChild->getReferenceCount(), 1u);
}

TEST(NodeOwnershipTest, TheLiveCountFollowsEveryNodeTypeFromCreationToRelease) {
    Harness harness;
    harness.advanceFrames(1);
    // The scene is a node too, so the counts are compared with a baseline, taken after a frame so
    // that nodes already awaiting release cannot skew it.
    const std::size_t before = Node::liveCount();
    Node* parent = Node::create();
    parent->addChild(engine::Sprite::create());
    parent->addChild(engine::Layer::create());
    harness.scene()->addChild(parent);
    EXPECT_EQ(Node::liveCount(), before + 3);
    harness.advanceFrames(1);
    EXPECT_EQ(Node::liveCount(), before + 3) << "kept by the tree past the pool's drain";
    harness.scene()->removeChild(parent);
    harness.advanceFrames(1);
    EXPECT_EQ(Node::liveCount(), before) << "the subtree went with its parent";
}

TEST(NodeOwnershipTest, RefVectorKeepsElementsAlive) {
    engine::RefVector<Node> vector;
    Node* node = Node::create();
    vector.pushBack(node);
    engine::ReleasePool::getInstance().drain();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    // Copying the vector takes its own reference to each element, so clearing the copy must give
    // back just that one.
    engine::RefVector<Node> copy = vector;
    EXPECT_EQ(node->getReferenceCount(), 2u);
    copy.clear();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_TRUE(vector.eraseObject(node)); // frees it; ASan reports any later use
    EXPECT_TRUE(vector.empty());
}

TEST(DirectorTest, ReplacingTheSceneTakesEffectAfterTheFrameAndReleasesTheOld) {
    Harness harness;
    // This handle keeps the old scene, and through it the child, alive to be questioned after the
    // swap.
    engine::RefPtr<engine::Scene> old(harness.scene());
    Node* child = Node::create();
    old->addChild(child);
    engine::Scene* next = engine::Scene::create();
    engine::Director::getInstance().replaceScene(next);
    EXPECT_EQ(harness.scene(), old.get()) << "replaced before the frame ended";
    harness.advanceFrames(1);
    EXPECT_EQ(harness.scene(), next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(old->isRunning());
    EXPECT_FALSE(child->isRunning());
    // The one reference left is the test's own handle.
    EXPECT_EQ(old->getReferenceCount(), 1u) << "the director kept the old scene";
}

TEST(DirectorTest, ViewUsesTheLargerRatioWithNoBorder) {
    engine::RefPtr<engine::View> view(engine::View::create("test", engine::Size(1080, 1920)));
    view->setDesignResolutionSize(1536, 2048, engine::ResolutionPolicy::NoBorder);
    // The ratios are 1080 / 1536 = 0.703 and 1920 / 2048 = 0.9375. The larger fills the window and
    // crops the width to 1080 / 0.9375 = 1152 of 1536 units, so the visible area starts right of
    // zero.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1920.0f / 2048.0f);
    EXPECT_FLOAT_EQ(view->getVisibleSize().width, 1080.0f / (1920.0f / 2048.0f));
    EXPECT_FLOAT_EQ(view->getVisibleSize().height, 2048.0f);
    EXPECT_GT(view->getVisibleOrigin().x, 0.0f);
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
    // Window y runs down from the top and design y up from the bottom: 1920 - 20 = 1900.
    const Vec2 design = view->convertFromWindow(Vec2(10, 20));
    EXPECT_FLOAT_EQ(design.x, 10.0f);
    EXPECT_FLOAT_EQ(design.y, 1900.0f);
}

TEST(DirectorTest, ALetterboxKeepsTheFramesAspectCentredInAnyTarget) {
    struct Case {
        engine::Size target;
        engine::Rect shown;
    };
    const engine::Size frame(540.0f, 960.0f);
    // The smaller ratio decides the scale, and the spare space is split evenly. For 1920 by 1080
    // it is 1080 / 960 = 1.125, so the width is 607.5 and the left bar (1920 - 607.5) / 2 =
    // 656.25. A target without width yields a default Rect, not an empty one centred at y 480.
    for (const Case& c : {
             Case{engine::Size(540, 960), engine::Rect(0, 0, 540, 960)},                 // the frame's own size
             Case{engine::Size(1080, 1920), engine::Rect(0, 0, 1080, 1920)},             // twice as dense
             Case{engine::Size(1920, 1080), engine::Rect(656.25f, 0, 607.5f, 1080)},     // maximised, landscape
             Case{engine::Size(540, 1200), engine::Rect(0, 120, 540, 960)},              // taller: bars above and below
             Case{engine::Size(300, 960), engine::Rect(0, 213.33333f, 300, 533.33333f)}, // narrower
             Case{engine::Size(0, 960), engine::Rect()},                                 // a window with no size
         }) {
        SCOPED_TRACE(::testing::Message() << c.target.width << "x" << c.target.height);
        const engine::Rect shown = engine::letterbox(frame, c.target);
        EXPECT_NEAR(shown.origin.x, c.shown.origin.x, 1e-3);
        EXPECT_NEAR(shown.origin.y, c.shown.origin.y, 1e-3);
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 1e-3);
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 1e-3);
    }
}

} // namespace
