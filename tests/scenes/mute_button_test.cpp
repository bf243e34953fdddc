// The menu's mute button: where it sits at every shape of screen (on the top banner, clear of every
// picture, label and button, in the main state and with either panel open), the setting it keeps
// in the store beside the progress figures and across a reopened store, what it asks to be heard,
// and its absence when the game feel is off.
#include "tests/scenes/menu_fixture.h"
#include "tests/support/recording_sound.h"

#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/progress_bar.h"
#include "progress/game_feel.h"
#include "progress/sound_effects.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Rect;
using scenetest::MenuSceneTest;

class MuteButtonTest : public MenuSceneTest {
protected:
    void TearDown() override {
        GameFeel::setEnabled(true);
        MenuSceneTest::TearDown();
    }

    engine::ImageButton* muteButton() const {
        return dynamic_cast<engine::ImageButton*>(engine::testing::Harness::findByName(scene(), "muteButton"));
    }
    // The drawing shows the cross of a muted speaker, or its sound waves.
    static std::size_t strokes(engine::ImageButton* button) {
        auto* icon = dynamic_cast<engine::DrawNode*>(button->getNormalImage());
        return icon != nullptr ? icon->getSegments().size() : 0;
    }
};

// Every shown thing of the menu that a player sees or presses, outside the mute button itself and
// the two banners it may sit on.
void collectShown(Node* node, const Node* skip, std::vector<Node*>& shown) {
    if (node == nullptr || node == skip || !node->isVisible()) return;
    const bool picture =
        dynamic_cast<engine::Sprite*>(node) != nullptr || dynamic_cast<engine::Label*>(node) != nullptr ||
        dynamic_cast<engine::ProgressBar*>(node) != nullptr || dynamic_cast<engine::ImageButton*>(node) != nullptr;
    const bool banner = node->getName() == "mainTop" || node->getName() == "mainBot";
    if (picture && !banner && node->getDisplayedOpacity() > 0) shown.push_back(node);
    for (Node* child : node->getChildren())
        collectShown(child, skip, shown);
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

TEST_P(MuteButtonTest, SitsOnTheTopBannerClearOfEverythingElse) {
    const std::array<const char*, 3> states = {"main", "giftsButton", "moreGamesButton"};
    for (const char* state : states) {
        SCOPED_TRACE(state);
        MainScene* menu = launch();
        ASSERT_NE(menu, nullptr);
        if (std::string(state) != "main") tapCentre(engine::testing::Harness::findByName(menu, state));
        harness->advance(2.0f);
        engine::ImageButton* button = muteButton();
        ASSERT_NE(button, nullptr);
        const Rect box = button->getWorldBoundingBox();
        ASSERT_GT(box.size.width, 0.0f);
        const Rect banner = menu->mainTop->getWorldBoundingBox();
        EXPECT_TRUE(box.getMinX() >= banner.getMinX() && box.getMaxX() <= banner.getMaxX() &&
                    box.getMinY() >= banner.getMinY() && box.getMaxY() <= banner.getMaxY());
        EXPECT_TRUE(box.getMinX() >= 0.0f && box.getMaxX() <= width() && box.getMaxY() <= height());

        std::vector<Node*> shown;
        collectShown(scene(), button, shown);
        ASSERT_GT(shown.size(), 5u);
        for (Node* other : shown)
            EXPECT_FALSE(overlaps(box, other->getWorldBoundingBox()))
                << "the mute button overlaps '" << other->getName() << "' (" << other->typeName() << ")";
    }
}

TEST_P(MuteButtonTest, KeepsItsSettingInTheStoreAndTapsOnceOnEachPress) {
    const std::array<const char*, 8> progressKeys = {"highScore", "maxRow", "lp",         "exp",
                                                     "firstTime", "hints",  "extraLives", "x2Score"};
    wrapper::saveData(1234, "highScore");
    wrapper::saveData(3, "hints");
    RecordingSound sound;
    // As the launch installs it: every button taps.
    SoundEffects::tapOnEveryButton();
    ASSERT_NE(launch(), nullptr);
    std::vector<std::string> before;
    for (const char* key : progressKeys)
        before.push_back(engine::Store::getInstance().getString(key));
    ASSERT_NE(muteButton(), nullptr);
    const std::size_t soundOn = strokes(muteButton());
    EXPECT_FALSE(SoundEffects::isMuted());

    tapCentre(muteButton());
    EXPECT_TRUE(SoundEffects::isMuted());
    EXPECT_EQ(wrapper::loadData("muted"), 1);
    EXPECT_NE(strokes(muteButton()), soundOn);
    // The press taps before the sound goes, and the tap is the button's: no run starts under it.
    EXPECT_EQ(sound.take(), (std::vector<std::string>{"tap"}));
    harness->advance(1.0f);
    EXPECT_FALSE(inGame());

    // A reopened store and a new menu show the setting as it was left.
    engine::Store::getInstance().close();
    ASSERT_TRUE(engine::Store::getInstance().open(directory + "/store.db"));
    ASSERT_NE(launch(), nullptr);
    EXPECT_TRUE(SoundEffects::isMuted());
    EXPECT_NE(strokes(muteButton()), soundOn);

    tapCentre(muteButton());
    EXPECT_FALSE(SoundEffects::isMuted());
    EXPECT_EQ(strokes(muteButton()), soundOn);
    EXPECT_EQ(sound.take(), (std::vector<std::string>{"tap"}));

    // The progress figures are stored as they were.
    for (std::size_t i = 0; i < progressKeys.size(); ++i)
        EXPECT_EQ(engine::Store::getInstance().getString(progressKeys[i]), before[i]) << progressKeys[i];
}

TEST_P(MuteButtonTest, StaysSquareHoweverWideTheBannerIsStretched) {
    ASSERT_NE(launch(), nullptr);
    harness->advance(2.0f);
    ASSERT_NE(muteButton(), nullptr);
    const engine::Rect box = muteButton()->getWorldBoundingBox();
    EXPECT_NEAR(box.size.width, box.size.height, 0.01f * box.size.height);
}

TEST_P(MuteButtonTest, WaitsForTheIntroductionAndIsAbsentWithTheGameFeelOff) {
    ASSERT_NE(launch(true), nullptr);
    ASSERT_TRUE(MainScene::isListenerDisabled());
    ASSERT_NE(muteButton(), nullptr);
    tapCentre(muteButton());
    EXPECT_FALSE(SoundEffects::isMuted());

    GameFeel::setEnabled(false);
    ASSERT_NE(launch(), nullptr);
    EXPECT_EQ(muteButton(), nullptr);
}

// Portrait phones from narrow to squat, a tablet, a square and the pictures' own screen.
INSTANTIATE_TEST_SUITE_P(Frames, MuteButtonTest,
                         ::testing::Values(engine::Size(270.0f, 480.0f), engine::Size(540.0f, 960.0f),
                                           engine::Size(720.0f, 1280.0f), engine::Size(1080.0f, 1920.0f),
                                           engine::Size(1080.0f, 2400.0f), engine::Size(1440.0f, 3200.0f),
                                           engine::Size(768.0f, 1024.0f), engine::Size(600.0f, 800.0f),
                                           engine::Size(1000.0f, 1000.0f), engine::Size(1536.0f, 2048.0f)),
                         scenetest::frameName);

} // namespace
