// Where the game asks for its sound effects, through the headless harness with a recording sink:
// a scripted run (taps, right and wrong answers, finished questions, the game-over count-up and
// the record), a run that beats no record, a hinted question, the reward of a video (asked for by
// the platform layer once the launch registered the game's player), and the two switches that
// silence everything, the game feel and the stored mute setting.
#include "tests/support/recording_sound.h"
#include "tests/support/run_fixture.h"

#include "engine/core/director.h"
#include "platform/host_callbacks.h"
#include "progress/game_feel.h"
#include "progress/sound_effects.h"
#include "scenes/game_app.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class SoundEffectsTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        GameFeel::setEnabled(true);
        sound = std::make_unique<RecordingSound>();
        // As the launch registers them.
        wrapper::setEffectPlayer(&SoundEffects::play);
        SoundEffects::tapOnEveryButton();
    }
    void TearDown() override {
        sound.reset();
        GameFeel::setEnabled(true);
        RunFixture::TearDown();
    }

    // Three lives taken by wrong taps on an ability question; the last one ends the run.
    void loseTheRun() {
        askKind(1);
        for (int life = 0; life < 3; ++life)
            tapOption(wrongPosition());
    }

    std::unique_ptr<RecordingSound> sound;
};

TEST_F(SoundEffectsTest, AScriptedRunAsksForTheEffectOfEachMomentInOrder) {
    startRun();
    askKind(1);
    harness->advance(1.0f);
    tapOption(rightPosition(1));
    EXPECT_EQ(sound->take(), (Names{"tap", "right", "question"}));

    askKind(2);
    harness->advance(1.0f);
    // The Q icon before the passive: a life, and no right answer.
    tapOption(rightPosition(2));
    EXPECT_EQ(sound->take(), (Names{"tap", "wrong"}));
    tapOption(rightPosition(1));
    EXPECT_EQ(sound->take(), (Names{"tap", "right"}));
    tapOption(wrongPosition());
    EXPECT_EQ(sound->take(), (Names{"tap", "wrong"}));
    // The last life: the game-over panel opens, and counts up from the next frame on.
    tapOption(wrongPosition());
    EXPECT_EQ(sound->take(), (Names{"tap", "wrong"}));
    ASSERT_NE(named("GameOver"), nullptr);
    harness->advanceFrames(1);
    EXPECT_EQ(sound->take(), (Names{"countup"}));

    // The record (the first run's score beats the stored 0) sounds once the count-up is over.
    harness->advance(0.85f);
    EXPECT_TRUE(sound->take().empty());
    harness->advance(0.2f);
    EXPECT_EQ(sound->take(), (Names{"record"}));
    harness->advance(2.0f);
    EXPECT_TRUE(sound->take().empty());
}

TEST_F(SoundEffectsTest, TheCountUpSoundsOnlyOnceTheGameComesBackFromAnInterstitial) {
    startRun();
    askKind(1);
    tapOption(wrongPosition());
    tapOption(wrongPosition());
    (void)sound->take();
    // The last life, and an interstitial over the game at once: the game is in the background,
    // and only the overlay sees frames, as the desktop host runs them.
    tapOption(wrongPosition());
    engine::Director& director = engine::Director::getInstance();
    director.stopAnimation();
    for (int frame = 0; frame < 60; ++frame)
        director.overlayLoop(director.getAnimationInterval());
    EXPECT_EQ(sound->take(), (Names{"tap", "wrong"}));
    // The interstitial closed: the figures count up from the first frame back, and so does the sound.
    director.startAnimation();
    harness->advanceFrames(1);
    EXPECT_EQ(sound->take(), (Names{"countup"}));
}

TEST_F(SoundEffectsTest, ARunThatBeatsNoBestHasNoRecord) {
    struct Case {
        const char* name;
        int storedHighScore;
        int storedMaxRow;
        bool answerOne;
    };
    // A fresh store ties at 0 with a run of wrong taps; a store of higher bests is not beaten.
    const Case cases[] = {{"tie at nothing", 0, 0, false}, {"bests above the run", 1000000, 50, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        wrapper::saveData(test.storedHighScore, "highScore");
        wrapper::saveData(test.storedMaxRow, "maxRow");
        startRun();
        if (test.answerOne) {
            askKind(1);
            tapOption(rightPosition(1));
        }
        loseTheRun();
        harness->advance(2.0f);
        const Names heard = sound->take();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "countup");
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "record"), 0);
    }
}

TEST_F(SoundEffectsTest, AHintedQuestionSoundsFinishedAndAVideoRewardSoundsOnce) {
    wrapper::saveData(1, "hints");
    startRun();
    askKind(1);
    tapHint();
    EXPECT_EQ(sound->take(), (Names{"tap", "question"}));

    // An accepted pop-up and its video watched through; a second report grants nothing.
    nativeReturnPop(1);
    nativeAdSuccess();
    EXPECT_EQ(sound->take(), (Names{"reward"}));
    nativeAdSuccess();
    EXPECT_TRUE(sound->take().empty());
}

TEST_F(SoundEffectsTest, TheLaunchLetsThePlatformLayerAskForTheRewardsEffect) {
    // Before a launch the platform layer has no one to ask.
    wrapper::resetForTesting();
    nativeReturnPop(1);
    nativeAdSuccess();
    EXPECT_TRUE(sound->take().empty());

    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    nativeReturnPop(2);
    nativeAdSuccess();
    EXPECT_EQ(sound->take(), (Names{"reward"}));
}

TEST_F(SoundEffectsTest, NothingIsAskedForWithTheGameFeelOffOrTheSoundMuted) {
    const auto playARun = [this] {
        startRun();
        askKind(1);
        tapOption(rightPosition(1));
        loseTheRun();
        harness->advance(2.0f);
        nativeReturnPop(2);
        nativeAdSuccess();
    };

    GameFeel::setEnabled(false);
    playARun();
    EXPECT_TRUE(sound->take().empty());

    GameFeel::setEnabled(true);
    SoundEffects::setMuted(true);
    playARun();
    EXPECT_TRUE(sound->take().empty());

    // The setting lives in the store: a reopened store keeps it, and it is honoured there.
    store().close();
    ASSERT_TRUE(store().open(path));
    EXPECT_TRUE(SoundEffects::isMuted());
    playARun();
    EXPECT_TRUE(sound->take().empty());

    SoundEffects::setMuted(false);
    playARun();
    const Names heard = sound->take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "countup"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "reward"), 1);
}

} // namespace
