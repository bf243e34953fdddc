// Tests of the first-run introduction at two frame sizes: the first launch shows it with the guard
// up and five hints stored, its layout and fade-in, the start button lifting the guard at once
// while the panel fades and goes, the pulse, and no introduction on a launch after one that was
// killed with it up.
#include "scenes/first_time_scene.h"

#include "tests/scenes/menu_fixture.h"

#include "engine/core/director.h"
#include "tests/support/fault_vfs.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using Calls = std::vector<std::string>;

class FirstTimeSceneTest : public scenetest::MenuSceneTest {};

TEST_P(FirstTimeSceneTest, TheFirstLaunchShowsItWithTheGuardUpAndFiveHints) {
    for (int held : {0, 12}) {
        SCOPED_TRACE("hints held: " + std::to_string(held));
        engine::Store::getInstance().close();
        const std::string store = directory + "/first" + std::to_string(held) + ".db";
        ASSERT_TRUE(engine::Store::getInstance().open(store));
        MainScene::resetForTesting();
        if (held != 0) wrapper::saveData(held, "hints");
        capture->clear();

        MainScene* m = launch(true);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(MainScene::isListenerDisabled());
        EXPECT_EQ(wrapper::loadData("hints"), 5);
        // Reading "firstTime" stored the launch as done.
        EXPECT_FALSE(engine::Store::getInstance().getString("firstTime").empty());
        FirstTimeScene* intro = m->firstTimeScene;
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->getName(), "FirstTimeScene");
        EXPECT_EQ(intro->getParent(), m);
        EXPECT_EQ(intro->getLocalZOrder(), 20);
        EXPECT_EQ(intro->getOpacity(), 0);
        EXPECT_GE(capture->count("init!!!!!!"), 3);
        harness->advance(0.25f);
        EXPECT_EQ(intro->getOpacity(), 255);
    }
}

// The menu fades the introduction in over 0.25 s: what the player sees of it, its box, its text
// and its button, fades in with it rather than standing at full opacity from the first frame.
TEST_P(FirstTimeSceneTest, ItsPicturesFadeInWithIt) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    FirstTimeScene* intro = m->firstTimeScene;
    ASSERT_NE(intro, nullptr);
    const std::vector<const engine::Node*> pictures = {intro->introBox, intro->docText,
                                                       intro->letsStartButton->getNormalImage()};
    for (const engine::Node* picture : pictures)
        EXPECT_EQ(picture->getDisplayedOpacity(), 0) << picture->getName();
    harness->advanceFrames(7);
    const std::uint8_t midway = intro->getOpacity();
    EXPECT_NEAR(midway, 255.0 * 7.0 / 15.0, 2.0);
    for (const engine::Node* picture : pictures)
        EXPECT_EQ(picture->getDisplayedOpacity(), midway) << picture->getName();
    harness->advanceFrames(8);
    for (const engine::Node* picture : pictures)
        EXPECT_EQ(picture->getDisplayedOpacity(), 255) << picture->getName();
}

TEST_P(FirstTimeSceneTest, LayoutPutsTextAndButtonInsideTheBox) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    FirstTimeScene* intro = m->firstTimeScene;
    ASSERT_NE(intro, nullptr);
    const float inset = 25.0f / scale;
    EXPECT_EQ(intro->introBox->getSpriteFrameName(), "gameOverBox.png");
    EXPECT_EQ(intro->introBox->getScaleX(), 1.0f);
    EXPECT_EQ(intro->introBox->getScaleY(), 0.75f);
    EXPECT_EQ(intro->introBox->getPosition(), Vec2(width() / 2.0f, height() / 2.0f));
    // A 1100-pixel-tall box at three quarters: 825 pixels.
    const engine::Rect box = intro->introBox->getBoundingBox();
    EXPECT_NEAR(box.size.height, 825.0f / scale, 0.01f);
    EXPECT_EQ(intro->docText->getSpriteFrameName(), "DocText.png");
    EXPECT_NEAR(intro->docText->getBoundingBox().getMaxY(), box.getMaxY() - inset, 0.01f);
    EXPECT_NEAR(intro->docText->getPositionX(), width() / 2.0f, 0.01f);
    EXPECT_EQ(intro->letsStartButton->getName(), "letsStartButton");
    EXPECT_EQ(frameOf(intro->letsStartButton->getNormalImage()), "LetsStartButton.png");
    EXPECT_EQ(intro->letsStartButton->getPressedImage()->getColor(), (engine::Color3B{160, 160, 160}));
    EXPECT_NEAR(intro->letsStartButton->getBoundingBox().getMinY(), box.getMinY() + inset, 0.01f);
    EXPECT_NEAR(intro->letsStartButton->getPositionX(), width() / 2.0f, 0.01f);
    EXPECT_EQ(intro->introMenu->getName(), "introMenu");
    EXPECT_EQ(intro->introMenu->getLocalZOrder(), 2);
    EXPECT_EQ(intro->introBox->getLocalZOrder(), 1);
    EXPECT_EQ(intro->docText->getLocalZOrder(), 1);
}

TEST_P(FirstTimeSceneTest, TheStartButtonLiftsTheGuardAtOnceAndThePanelFadesAway) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    FirstTimeScene* intro = m->firstTimeScene;
    ASSERT_NE(intro, nullptr);
    harness->advance(0.3f);
    recording::clearCalls();

    tapCentre(intro->letsStartButton);
    EXPECT_FALSE(MainScene::isListenerDisabled());
    // During the fade-out the menu already acts, and the fade reaches every picture of the panel.
    harness->advance(0.1f);
    ASSERT_NE(engine::testing::Harness::findByName(m, "FirstTimeScene"), nullptr);
    EXPECT_LT(intro->docText->getDisplayedOpacity(), 200);
    EXPECT_GT(intro->docText->getDisplayedOpacity(), 50);
    EXPECT_LT(intro->letsStartButton->getNormalImage()->getDisplayedOpacity(), 200);
    tapCentre(m->shareButton);
    EXPECT_EQ(recording::calls(), (Calls{"callShare"}));

    harness->advance(0.15f);
    EXPECT_EQ(engine::testing::Harness::findByName(m, "FirstTimeScene"), nullptr);
    EXPECT_EQ(m->firstTimeScene, nullptr);
    // The menu is an ordinary one now: a tap starts a run.
    tapCentre(m->tapButton);
    harness->advance(0.55f);
    EXPECT_TRUE(inGame());
}

TEST_P(FirstTimeSceneTest, ClickMePulsesTheStartButton) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    engine::ImageButton* start = m->firstTimeScene->letsStartButton;
    m->firstTimeScene->clickMe();
    harness->advance(0.05f);
    EXPECT_GT(start->getScale(), 1.05f);
    EXPECT_LT(start->getScale(), 1.15f);
    harness->advance(0.05f);
    EXPECT_NEAR(start->getScale(), 1.2f, 0.01f);
    harness->advance(0.1f);
    EXPECT_NEAR(start->getScale(), 1.0f, 0.01f);
    EXPECT_EQ(start->getNumberOfRunningActions(), 0u);
}

TEST_P(FirstTimeSceneTest, ALaunchAfterOneKilledWithTheIntroductionUpShowsNone) {
    ASSERT_NE(launch(true), nullptr);
    ASSERT_TRUE(MainScene::isListenerDisabled());
    wrapper::saveData(3, "hints");
    // The process dies with the introduction up; the next one starts from the library's state.
    harness->runScene(engine::Scene::create());
    harness->advanceFrames(1);
    MainScene::resetForTesting();
    PointSystem::resetForTests();
    wrapper::resetForTesting();

    harness->runScene(HelloWorld::createScene());
    MainScene* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->firstTimeScene, nullptr);
    EXPECT_EQ(engine::testing::Harness::findByName(m, "FirstTimeScene"), nullptr);
    EXPECT_FALSE(MainScene::isListenerDisabled());
    EXPECT_EQ(wrapper::loadData("hints"), 3);
}

// A start straight into a run on a fresh store (the desktop's test scene) builds the first menu,
// with its introduction, and replaces it in the same frame. The introduction never comes back, so
// the menu that Home brings answers its buttons and touches as any later menu does.
TEST_P(FirstTimeSceneTest, AMenuReplacedWithTheIntroductionUpLeavesTheNextMenuAnswering) {
    ASSERT_NE(launch(true), nullptr);
    ASSERT_TRUE(MainScene::isListenerDisabled());
    harness->runScene(GameScene::createScene());
    harness->advanceFrames(1);
    EXPECT_FALSE(MainScene::isListenerDisabled());

    MainScene* m = launch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->firstTimeScene, nullptr);
    harness->advance(1.5f);
    const engine::Rect gifts = m->giftsButton->getBoundingBox();
    tapAt(Vec2(gifts.getMidX(), gifts.getMidY()));
    EXPECT_TRUE(m->backButton->isEnabled());
    harness->advance(1.5f);
    tapAt(emptySpot());
    harness->advance(0.6f);
    EXPECT_TRUE(inGame());
}

// The first launch's mark and its five hints are one write: when the disk fails every write
// transaction after the first, both are kept or neither, never the mark alone (which would leave a
// player with no introduction and no hints from then on).
TEST_P(FirstTimeSceneTest, TheFirstLaunchKeepsItsMarkAndItsHintsTogether) {
    for (const int transactionsKept : {0, 1}) {
        SCOPED_TRACE("write transactions kept: " + std::to_string(transactionsKept));
        engine::Store::getInstance().close();
        const std::string store = directory + "/together" + std::to_string(transactionsKept) + ".db";
        {
            faultvfs::FaultVfs faults;
            ASSERT_TRUE(engine::Store::getInstance().open(store));
            MainScene::resetForTesting();
            faultvfs::FaultVfs::failTransactionsAfter(transactionsKept, SQLITE_FULL);
            ASSERT_NE(launch(true), nullptr);
            engine::Store::getInstance().close();
        }
        ASSERT_TRUE(engine::Store::getInstance().open(store));
        const bool marked = !engine::Store::getInstance().getString("firstTime").empty();
        EXPECT_EQ(marked, transactionsKept == 1);
        EXPECT_EQ(wrapper::loadData("hints"), marked ? 5 : 0);
    }
}

TEST_P(FirstTimeSceneTest, MSstartReachesOnlyARegisteredMenu) {
    MainScene* m = launch(true);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(MainScene::isListenerDisabled());
    wrapper::releaseMS(m);
    wrapper::MSstart();
    EXPECT_TRUE(MainScene::isListenerDisabled());
    wrapper::setMS(m);
    wrapper::MSstart();
    EXPECT_FALSE(MainScene::isListenerDisabled());
    // The menu's registration ends with it.
    harness->runScene(engine::Scene::create());
    harness->advanceFrames(1);
    EXPECT_EQ(wrapper::getMS(), nullptr);
    EXPECT_EQ(wrapper::getFS(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, FirstTimeSceneTest, ::testing::ValuesIn(scenetest::kFrames), scenetest::frameName);

} // namespace
