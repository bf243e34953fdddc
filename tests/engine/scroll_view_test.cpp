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

TEST_F(ScrollViewTest, ADragLetGoWhileMovingFlingsOnAndSlowsToAStop) {
    // 20 units a frame, a frame at a time: the speed the frames' time measures.
    harness.touchDown(200.0f, 110.0f);
    for (int frame = 1; frame <= 6; ++frame) {
        harness.touchMove(200.0f, 110.0f + 20.0f * static_cast<float>(frame));
        harness.advanceFrames(1);
    }
    harness.touchUp(200.0f, 230.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 120.0f);
    ASSERT_TRUE(view->isFlinging());
    harness.advanceFrames(1);
    const float firstStep = view->getScrollOffset() - 120.0f;
    EXPECT_NEAR(firstStep, 20.0f, 1.0f) << "it goes on at the drag's speed";
    harness.advance(0.2f);
    const float later = view->getScrollOffset();
    harness.advanceFrames(1);
    EXPECT_LT(view->getScrollOffset() - later, firstStep) << "and slows";
    harness.advance(3.0f);
    EXPECT_FALSE(view->isFlinging());
    const float rest = view->getScrollOffset();
    EXPECT_GT(rest, 300.0f);
    EXPECT_LT(rest, view->maxScroll());
    harness.advance(1.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), rest);
}

TEST_F(ScrollViewTest, AFlingStopsAtAnEndOrUnderAFingerAndAStillFingerFlingsNothing) {
    struct Case {
        const char* what;
        float perFrame;
        int stillFrames;
        bool touchedAgain;
        float rest;
    };
    // A hard fling up the list stops at its foot; one down from the top stays at the top; a
    // finger that stood still before letting go leaves the list where the drag did; a finger
    // put down mid-fling holds it there.
    const Case cases[] = {
        {"to the foot", 60.0f, 0, false, 700.0f},
        {"to the top", -60.0f, 0, false, 0.0f},
        {"still before letting go", 20.0f, 3, false, 60.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        view->setScrollOffset(test.perFrame < 0.0f ? 700.0f : 0.0f);
        const float start = test.perFrame < 0.0f ? 290.0f : 110.0f;
        harness.touchDown(200.0f, start);
        float y = start;
        for (int frame = 0; frame < 3; ++frame) {
            y += test.perFrame;
            harness.touchMove(200.0f, y);
            harness.advanceFrames(1);
        }
        harness.advanceFrames(test.stillFrames);
        harness.touchUp(200.0f, y);
        harness.advance(5.0f);
        EXPECT_FALSE(view->isFlinging());
        EXPECT_FLOAT_EQ(view->getScrollOffset(), test.rest);
        view->setScrollOffset(0.0f);
    }

    harness.touchDown(200.0f, 110.0f);
    for (int frame = 1; frame <= 3; ++frame) {
        harness.touchMove(200.0f, 110.0f + 30.0f * static_cast<float>(frame));
        harness.advanceFrames(1);
    }
    harness.touchUp(200.0f, 200.0f);
    harness.advanceFrames(5);
    ASSERT_TRUE(view->isFlinging());
    harness.touchDown(200.0f, 200.0f);
    const float held = view->getScrollOffset();
    EXPECT_FALSE(view->isFlinging());
    harness.advance(1.0f);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), held);
    harness.touchUp(200.0f, 200.0f);
    EXPECT_TRUE(fired.empty()) << "the touch that stops a fling is no tap of a drag";
}

TEST_F(ScrollViewTest, ABarShowsHowMuchOfTheListTheBoxShowsAndWhere) {
    engine::Node* bar = view->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Three tenths of the list in the box: a bar three tenths of the box tall, at its right edge.
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 90.0f);
    const engine::Rect top = bar->getBoundingBox();
    EXPECT_FLOAT_EQ(top.getMaxY(), 300.0f);
    EXPECT_GT(top.getMinX(), 180.0f);
    EXPECT_LE(top.getMaxX(), 200.0f);
    view->setScrollOffset(350.0f);
    EXPECT_FLOAT_EQ(bar->getBoundingBox().getMidY(), 150.0f);
    view->setScrollOffset(700.0f);
    EXPECT_FLOAT_EQ(bar->getBoundingBox().getMinY(), 0.0f);
    // A list that fits shows none.
    view->setContentHeight(200.0f);
    EXPECT_FALSE(bar->isVisible());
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
