// End-to-end rewards through the built host and its stand-ins: from a fresh store the
// introduction is dismissed, free stuff offers a video for two extra lives, the next run starts
// with five and the one after with three; then a hint reward inside a run once the gifted hints
// are spent; with no video to show (--no-video) offers and the hint button that say so and grant
// nothing, and with videos that fail to start (--video-fails) no reward and a line that says so.
// Each stage replays the script so far and reads the positions it taps from a dump.
#include "tests/desktop/dump_reader.h"
#include "tests/desktop/host_process.h"

#include "engine/core/store.h"
#include "platform/wrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using dumptest::DumpNode;
using dumptest::HostDump;

class RewardRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }

    // Runs the script lines on a copy of the store as it was before, and reads the dump at its end.
    std::optional<HostDump> play(const std::vector<std::string>& lines, const std::vector<std::string>& extra = {},
                                 bool keepStore = false) {
        const std::string dumpFile = scratch.path("stage" + std::to_string(++stages) + ".json");
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        text += "dump " + dumpFile + "\n";
        hosttest::writeFile(scratch.path("script.txt"), text);
        const std::string run = keepStore ? store : scratch.path("trial.db");
        if (!keepStore) {
            std::filesystem::remove(run);
            if (std::filesystem::exists(store)) std::filesystem::copy_file(store, run);
        }
        std::vector<std::string> command = {
            hosttest::kHostPath, "--headless", "--seed", "5",        "--size",
            "540x960",           "--store",    run,      "--script", scratch.path("script.txt")};
        command.insert(command.end(), extra.begin(), extra.end());
        const hosttest::ProcessResult result = hosttest::runProcess(scratch, "stage" + std::to_string(stages), command);
        EXPECT_EQ(result.status, 0) << result.err;
        return dumptest::readHostDump(hosttest::readFile(dumpFile));
    }

    // "tap X Y" at the centre of the named node of the dump's scene or overlay.
    static std::string tapOn(const std::optional<HostDump>& dump, const std::string& name) {
        const DumpNode* node = nullptr;
        if (dump) {
            node = dump->overlay.find(name);
            if (node == nullptr && dump->scene) node = dump->scene->find(name);
        }
        EXPECT_NE(node, nullptr) << name;
        if (node == nullptr) return "wait 0";
        char text[64];
        std::snprintf(text, sizeof text, "tap %.1f %.1f", node->bounds.x + node->bounds.width / 2.0,
                      node->bounds.y + node->bounds.height / 2.0);
        return text;
    }
    static std::string textOf(const std::optional<HostDump>& dump, const std::string& name) {
        const DumpNode* node = dump && dump->scene ? dump->scene->find(name) : nullptr;
        if (node == nullptr && dump) node = dump->overlay.find(name);
        return node != nullptr ? node->text : "<no " + name + ">";
    }

    // From a fresh store: the introduction dismissed, then the free-stuff panel opened; the script
    // so far, and the dump at its end.
    std::vector<std::string> toFreeStuff(const std::vector<std::string>& extra, std::optional<HostDump>& dump) {
        std::vector<std::string> script = {"wait 0.5"};
        dump = play(script, extra);
        script.push_back(tapOn(dump, "letsStartButton"));
        script.push_back("wait 0.5");
        dump = play(script, extra);
        script.push_back(tapOn(dump, "giftsButton"));
        script.push_back("wait 0.8");
        dump = play(script, extra);
        return script;
    }

    int stored(const char* key) const {
        engine::Store& values = engine::Store::getInstance();
        EXPECT_TRUE(values.open(store));
        const int value = wrapper::loadData(key);
        values.close();
        return value;
    }

    hosttest::TempDirectory scratch;
    std::string store = scratch.path("store.db");
    int stages = 0;
};

TEST_F(RewardRunTest, ExtraLivesFromFreeStuffThenAHintRewardInARun) {
    std::vector<std::string> script = {"wait 0.5"};
    std::optional<HostDump> dump = play(script);
    ASSERT_TRUE(dump);
    ASSERT_NE(dump->scene->find("FirstTimeScene"), nullptr) << "a fresh store shows the introduction";

    script.push_back(tapOn(dump, "letsStartButton"));
    script.push_back("wait 0.5");
    dump = play(script);
    script.push_back(tapOn(dump, "giftsButton"));
    script.push_back("wait 0.8");
    dump = play(script);
    script.push_back(tapOn(dump, "livesButton"));
    script.push_back("wait 0.2");
    dump = play(script);
    EXPECT_EQ(textOf(dump, "rewardWhat"), "for 2 extra lives");
    script.push_back(tapOn(dump, "acceptButton"));
    script.push_back("wait 3.5");
    dump = play(script);
    EXPECT_EQ(dump->overlay.find("rewardedVideo"), nullptr);
    EXPECT_EQ(textOf(dump, "toastText"), "You have been awarded 2 extra lives");

    // Back to the menu's main state, then a tap on empty screen starts the run.
    script.push_back("press escape");
    script.push_back("wait 0.8");
    script.push_back("tap 270 300");
    script.push_back("wait 1.0");
    dump = play(script, {}, true);
    ASSERT_NE(dump->scene->find("HUD"), nullptr) << "the tap started a run";
    EXPECT_EQ(textOf(dump, "livesLabel"), "Lives 5");
    EXPECT_EQ(stored("extraLives"), 0);
    EXPECT_EQ(stored("hints"), 5) << "the introduction's gift";

    // The next run has three lives; five hints spend the gift, the sixth asks for a video.
    std::vector<std::string> run = {"wait 0.5", "press h", "wait 0.2", "press h", "wait 0.2", "press h",
                                    "wait 0.2", "press h", "wait 0.2", "press h", "wait 0.2"};
    dump = play(run, {"--test-scene", "game"});
    EXPECT_EQ(textOf(dump, "livesLabel"), "Lives 3");
    EXPECT_EQ(textOf(dump, "hintCountLabel"), "0");
    run.insert(run.end(), {"press h", "wait 0.2"});
    dump = play(run, {"--test-scene", "game"});
    EXPECT_EQ(textOf(dump, "rewardWhat"), "for 1 hint");
    run.push_back(tapOn(dump, "acceptButton"));
    run.push_back("wait 3.5");
    dump = play(run, {"--test-scene", "game"}, true);
    EXPECT_EQ(textOf(dump, "hintCountLabel"), "1");
    EXPECT_EQ(textOf(dump, "toastText"), "You have been awarded 1 hint");
    EXPECT_EQ(stored("hints"), 1);
}

TEST_F(RewardRunTest, WithNoVideoTheOffersAndTheHintButtonSaySoAndGrantNothing) {
    const std::vector<std::string> noVideo = {"--no-video"};
    std::optional<HostDump> dump;
    std::vector<std::string> script = toFreeStuff(noVideo, dump);
    ASSERT_TRUE(dump && dump->scene);
    EXPECT_EQ(textOf(dump, "noVideoLabel"), wrapper::kNoVideoText);
    for (const char* offer : {"livesButton", "doubleScoreButton"}) {
        const DumpNode* button = dump->scene->find(offer);
        ASSERT_NE(button, nullptr) << offer;
        EXPECT_FALSE(button->enabled) << offer;
    }
    // Without the option the same taps find the offers as they always were.
    std::optional<HostDump> withVideo = play(script);
    ASSERT_TRUE(withVideo && withVideo->scene);
    EXPECT_EQ(withVideo->scene->find("noVideoLabel"), nullptr);
    const DumpNode* lives = withVideo->scene->find("livesButton");
    ASSERT_NE(lives, nullptr);
    EXPECT_TRUE(lives->enabled);

    script.push_back(tapOn(dump, "livesButton"));
    script.push_back("wait 0.2");
    dump = play(script, noVideo, true);
    EXPECT_EQ(dump->overlay.find("rewardPopUp"), nullptr) << "no pop-up that leads nowhere";
    EXPECT_EQ(stored("extraLives"), 0);

    // The hints the introduction gave spent, the hint button says no video instead of a pop-up.
    std::vector<std::string> run = {"wait 0.5"};
    for (int hint = 0; hint < 6; ++hint)
        run.insert(run.end(), {"press h", "wait 0.2"});
    std::vector<std::string> inRun = noVideo;
    inRun.insert(inRun.end(), {"--test-scene", "game"});
    dump = play(run, inRun, true);
    EXPECT_EQ(textOf(dump, "hintCountLabel"), "0");
    EXPECT_EQ(dump->overlay.find("rewardPopUp"), nullptr);
    EXPECT_EQ(textOf(dump, "toastText"), wrapper::kNoVideoText);
    EXPECT_EQ(stored("hints"), 0);
}

TEST_F(RewardRunTest, AVideoThatFailsToStartGrantsNothingAndSaysSo) {
    const std::vector<std::string> fails = {"--video-fails"};
    std::optional<HostDump> dump;
    std::vector<std::string> script = toFreeStuff(fails, dump);
    script.push_back(tapOn(dump, "livesButton"));
    script.push_back("wait 0.2");
    dump = play(script, fails);
    EXPECT_EQ(textOf(dump, "rewardWhat"), "for 2 extra lives") << "the kit still says a video can be shown";
    script.push_back(tapOn(dump, "acceptButton"));
    script.push_back("wait 0.5");
    dump = play(script, fails, true);
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->overlay.find("rewardedVideo"), nullptr);
    EXPECT_EQ(textOf(dump, "toastText"), wrapper::kVideoFailedText);
    EXPECT_EQ(stored("extraLives"), 0);
}

} // namespace
