// The scroll view: a drag scrolls its container and stops at both ends, a tap reaches the button
// under it (not one scrolled out of the box, nor one under a drag), and a touch outside the box is
// not its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/scroll_view.h"
#include "engine/testing/harness.h"

using engine::ImageButton;
using engine::Node;
using engine::ScrollView;
using engine::Size;
using engine::testing::Harness;

namespace {

Node* picture(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// A 200 by 300 view at (100, 100) over a 1000-unit list of ten 100-unit rows, each a button named
// after its row (row1 at the top).
struct ScrollViewTest : ::testing::Test {
    Harness harness{Size(800.0f, 800.0f)};
    std::vector<std::string> fired;
    ScrollView* view = nullptr;

    void SetUp() override {
        view = ScrollView::create(Size(200.0f, 300.0f));
        ASSERT_NE(view, nullptr);
        view->setPosition(100.0f, 100.0f);
        harness.scene()->addChild(view);
        view->setContentHeight(1000.0f);
        for (int row = 1; row <= 10; ++row) {
            const std::string name = "row" + std::to_string(row);
            ImageButton* button = ImageButton::create(picture(200.0f, 100.0f), picture(200.0f, 100.0f),
                                                      [this, name](engine::Ref*) { fired.push_back(name); });
            button->setName(name);
            button->setPosition(100.0f, 1000.0f - 100.0f * static_cast<float>(row) + 50.0f);
            view->getContainer()->addChild(button);
        }
    }

    // A drag from one height to another at the view's middle, in steps.
    void drag(float fromY, float toY) {
        harness.touchDown(200.0f, fromY);
        for (int step = 1; step <= 4; ++step)
            harness.touchMove(200.0f, fromY + (toY - fromY) * static_cast<float>(step) / 4.0f);
        harness.touchUp(200.0f, toY);
    }
};

TEST_F(ScrollViewTest, ATapReachesTheButtonUnderItAndOnlyThoseShownInTheBox) {
    // The top three rows show: row1 at 300..400, row3 at 100..200.
    harness.tap(200.0f, 350.0f);
    harness.tap(200.0f, 150.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"row1", "row3"}));
    // Row 4 lies under the box, scrolled out of it: a touch there is not the view's.
    fired.clear();
    harness.tap(200.0f, 50.0f);
    EXPECT_TRUE(fired.empty());
    // A button is pressed while the finger is on it, as in a menu.
    auto* row2 = dynamic_cast<ImageButton*>(view->getContainer()->getChildByName("row2"));
    harness.touchDown(200.0f, 250.0f);
    EXPECT_TRUE(row2->isPressed());
    harness.touchUp(200.0f, 250.0f);
    EXPECT_FALSE(row2->isPressed());
    EXPECT_EQ(fired, (std::vector<std::string>{"row2"}));
}

TEST_F(ScrollViewTest, ADragScrollsByItsLengthAndPressesNothing) {
    EXPECT_FLOAT_EQ(view->maxScroll(), 700.0f);
    drag(120.0f, 370.0f);
    EXPECT_TRUE(fired.empty()) << "a drag is no tap";
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 250.0f);
    // The list has moved up 250: row 4 now spans 250..350.
    harness.tap(200.0f, 300.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"row4"}));
    // Dragging down brings the top back.
    drag(300.0f, 200.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 150.0f);
}

TEST_F(ScrollViewTest, ScrollingStopsAtBothEnds) {
    struct Case {
        float from;
        float to;
        float offset;
    } cases[] = {
        {120.0f, 390.0f, 270.0f},                                                   // within
        {120.0f, 390.0f, 540.0f},                                                   // within again, from where it stood
        {120.0f, 390.0f, 700.0f},                                                   // the bottom reached: no further
        {390.0f, 110.0f, 420.0f}, {390.0f, 110.0f, 140.0f}, {390.0f, 110.0f, 0.0f}, // the top reached
    };
    for (const Case& each : cases) {
        drag(each.from, each.to);
        EXPECT_FLOAT_EQ(view->getScrollOffset(), each.offset);
    }
    // Set by hand, the offset is held within the ends too, and a list shorter than the box does
    // not scroll at all.
    view->setScrollOffset(5000.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 700.0f);
    view->setContentHeight(100.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.0f);
    drag(120.0f, 390.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.0f);
}

TEST_F(ScrollViewTest, ASmallWobbleIsStillATapAndAHiddenViewTakesNoTouch) {
    harness.touchDown(200.0f, 350.0f);
    harness.touchMove(205.0f, 355.0f);
    harness.touchUp(205.0f, 355.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"row1"}));
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.0f);
    view->setVisible(false);
    fired.clear();
    harness.tap(200.0f, 350.0f);
    drag(120.0f, 390.0f);
    EXPECT_TRUE(fired.empty());
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.0f);
}

TEST_F(ScrollViewTest, ARowRemovedUnderTheFingerFiresNothing) {
    harness.touchDown(200.0f, 350.0f);
    view->getContainer()->removeChild(view->getContainer()->getChildByName("row1"));
    harness.touchUp(200.0f, 350.0f);
    EXPECT_TRUE(fired.empty());
}

} // namespace
