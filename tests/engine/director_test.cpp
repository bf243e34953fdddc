// Tests of the director's overlay-only frame: while the game is stopped behind a host's panel,
// the overlay lives on and the scene sees no time pass, then resumes with a zero-length frame.
#include "engine/core/director.h"

#include "engine/core/actions.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::Director;
using engine::Node;

TEST(DirectorTest, OverlayFramesAdvanceOnlyTheOverlayAndTheSceneResumesWithAZeroFrame) {
    engine::testing::Harness harness;
    Director& director = Director::getInstance();
    Node* sceneNode = Node::create();
    harness.scene()->addChild(sceneNode);
    float sceneTime = 0.0f;
    // Adds up the time the scene is handed, so an overlay frame that leaked into it would show as
    // a non-zero total.
    sceneNode->scheduleKeyed([&sceneTime](float dt) { sceneTime += dt; }, 0.0f, "clock");
    sceneNode->runAction(engine::MoveTo::create(1.0f, engine::Vec2(100.0f, 0.0f)));
    Node* panel = Node::create();
    director.getOverlay()->addChild(panel);
    // The same move as the scene node's, 100 units in one second, so any gap between the two
    // positions comes from which frames reached them.
    panel->runAction(engine::MoveTo::create(1.0f, engine::Vec2(100.0f, 0.0f)));
    int drawn = 0;
    director.setDrawFunction([&drawn] { ++drawn; });

    director.stopAnimation();
    director.overlayLoop(0.25f);
    director.overlayLoop(0.25f);
    // Two steps of 0.25 s are half of the one-second move: 50 of 100 units.
    EXPECT_FLOAT_EQ(panel->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(sceneNode->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(sceneTime, 0.0f);
    EXPECT_EQ(drawn, 2);

    director.startAnimation();
    // The 0.25 s passed here is dropped for the first frame after the restart; the next call
    // counts in full.
    director.mainLoop(0.25f);
    EXPECT_FLOAT_EQ(sceneTime, 0.0f) << "the first frame after a restart has zero length";
    director.mainLoop(0.25f);
    EXPECT_FLOAT_EQ(sceneTime, 0.25f);
    EXPECT_FLOAT_EQ(sceneNode->getPositionX(), 25.0f);
    // 50 from the overlay frames, nothing from the zero-length frame, then 25 from the last one.
    EXPECT_FLOAT_EQ(panel->getPositionX(), 75.0f);
}

TEST(DirectorTest, OverlayFramesDeliverQueuedTouchesToTheOverlaysButtons) {
    engine::testing::Harness harness;
    Director& director = Director::getInstance();
    int pressed = 0;
    Node* picture = Node::create();
    picture->setContentSize(engine::Size(100.0f, 100.0f));
    engine::ImageButton* button =
        engine::ImageButton::create(picture, nullptr, [&pressed](engine::Ref*) { ++pressed; });
    button->setPosition(200.0f, 200.0f);
    engine::Menu* menu = engine::Menu::create();
    menu->addChild(button);
    director.getOverlay()->addChild(menu);
    director.stopAnimation();
    // Taken once the button is placed and attached to the overlay, so the centre used for the
    // touches is where it really lies.
    const engine::Rect box = button->getWorldBoundingBox();
    director.queueTouch(engine::TouchPhase::Began, engine::Vec2(box.getMidX(), box.getMidY()));
    director.queueTouch(engine::TouchPhase::Ended, engine::Vec2(box.getMidX(), box.getMidY()));
    // Both phases wait in the queue until this single frame, which must deliver them in order to
    // make one press.
    director.overlayLoop(0.016f);
    EXPECT_EQ(pressed, 1);
}

} // namespace
