// A scripted run in the headless harness heard through the real sound service on SDL's dummy
// driver: the effects the game asks for reach the mixer, in order, from the first tap to the
// record and a reward granted after it.
#include "engine/audio/mixer_audio.h"
#include "tests/support/run_fixture.h"

#include "platform/host_callbacks.h"
#include "progress/game_feel.h"
#include "progress/sound_effects.h"

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

class MixerRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameFeel::setEnabled(true);
        // As the launch registers them.
        wrapper::setEffectPlayer(&SoundEffects::play);
        SoundEffects::tapOnEveryButton();
    }
    void TearDown() override {
        audio.close();
        RunFixture::TearDown();
    }

    engine::audio::MixerAudio audio;
};

TEST_F(MixerRunTest, TheMixerHearsAScriptedRunInOrder) {
    ASSERT_TRUE(audio.open(std::vector<std::string>(SoundEffects::kAll.begin(), SoundEffects::kAll.end())));
    engine::setSoundSink(&audio);

    startRun();
    askKind(1);
    harness->advance(1.0f);
    tapOption(rightPosition(1));
    askKind(1);
    for (int life = 0; life < 3; ++life)
        tapOption(wrongPosition());
    harness->advance(1.1f);
    nativeReturnPop(1);
    nativeAdSuccess();

    const std::deque<std::string> expected = {"tap",   "right", "question", "tap",     "wrong",  "tap",
                                              "wrong", "tap",   "wrong",    "countup", "record", "reward"};
    EXPECT_EQ(audio.played(), expected);
    EXPECT_EQ(audio.playedCount(), expected.size());
}

} // namespace
