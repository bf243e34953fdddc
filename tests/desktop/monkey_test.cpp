// Tests of the monkey run as the real host process: random events over every screen and panel,
// the stand-ins included, with its checks after every run (results stored once, registered
// screens alive, no stray nodes); the same seed replays the same events. VANTREL_MONKEY_EVENTS
// sets the length of the long run (1000000 in the sanitizer build); CI runs 60000.
#include "tests/desktop/host_process.h"

#include "engine/core/store.h"
#include "platform/wrapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using hosttest::kHostPath;

struct Summary {
    long long events = 0;
    long long started = 0;
    long long checked = 0;
    long long screens = 0;
    long long faults = -1;
    std::string reached;
};

Summary summaryOf(const std::string& out) {
    Summary summary;
    for (const std::string& line : hosttest::lines(out)) {
        unsigned seed = 0;
        long long stray = 0;
        if (std::sscanf(line.c_str(),
                        "monkey: seed %u, %lld events, %lld runs started, %lld runs checked, %lld screens reached, "
                        "%lld stray nodes at most, %lld faults",
                        &seed, &summary.events, &summary.started, &summary.checked, &summary.screens, &stray,
                        &summary.faults) == 7) {
            const std::size_t open = line.find('(');
            if (open != std::string::npos) summary.reached = line.substr(open);
        }
    }
    return summary;
}

class MonkeyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }

    hosttest::ProcessResult monkey(long long events, const std::string& seed, const std::string& store) {
        // Store pages open with a program that does nothing, never a browser.
        return hosttest::runProcess(scratch, "monkey" + std::to_string(++processes),
                                    {kHostPath, "--headless", "--monkey", std::to_string(events), "--seed", seed,
                                     "--store", scratch.path(store)},
                                    {{"VANTREL_URL_OPENER", "true"}});
    }

    hosttest::TempDirectory scratch;
    int processes = 0;
};

TEST_F(MonkeyTest, RandomEventsOverEveryScreenFindNoFault) {
    long long events = 60000;
    if (const char* wanted = std::getenv("VANTREL_MONKEY_EVENTS")) events = std::max(1LL, std::atoll(wanted));
    const hosttest::ProcessResult run = monkey(events, "7", "store.db");
    std::printf("%s", run.out.c_str());
    EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    const Summary summary = summaryOf(run.out);
    EXPECT_EQ(summary.faults, 0) << run.out;
    EXPECT_EQ(summary.events, events);
    // Every run but the one in progress at the end was checked.
    EXPECT_GT(summary.started, events / 200);
    EXPECT_GE(summary.checked, summary.started - 1);
    for (const char* screen : {"FreeStuff", "MoreGames", "background", "banner", "game over", "interstitial",
                               "introduction", "leaderboards", "menu", "pause", "question 1", "question 2",
                               "question 3", "resume offer", "review", "rewardPopUp", "rewardedVideo", "toast"}) {
        SCOPED_TRACE(screen);
        EXPECT_NE(summary.reached.find(screen), std::string::npos) << summary.reached;
    }
}

TEST_F(MonkeyTest, TheSameSeedReplaysTheSameEvents) {
    const Summary first = summaryOf(monkey(5000, "3", "first.db").out);
    const Summary again = summaryOf(monkey(5000, "3", "again.db").out);
    EXPECT_EQ(first.faults, 0);
    EXPECT_EQ(again.started, first.started);
    EXPECT_EQ(again.checked, first.checked);
    EXPECT_EQ(again.reached, first.reached);
}

// Only a stored 1 doubles a score; a store holding -1 there (an older or damaged one) doubles
// nothing, and the monkey's check after each run must not read it as a doubled score left over.
TEST_F(MonkeyTest, AStoredMinusOneIsNoDoubledScore) {
    const std::string path = scratch.path("minus_one.db");
    engine::Store& store = engine::Store::getInstance();
    ASSERT_TRUE(store.open(path));
    wrapper::saveData(-1, "x2Score");
    store.close();
    const hosttest::ProcessResult run = monkey(3000, "3", "minus_one.db");
    const Summary summary = summaryOf(run.out);
    EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    EXPECT_EQ(summary.faults, 0) << run.err.substr(0, 4000);
    EXPECT_GT(summary.checked, 0) << "no run ended, so nothing was checked";
}

// Drawing only what changed gives the pixels of a whole frame on every screen the monkey reaches:
// each frame is drawn both ways and compared, at a small size to keep the run short.
TEST_F(MonkeyTest, ScreensDrawnInPartMatchWholeFramesPixelForPixel) {
    const hosttest::ProcessResult run =
        hosttest::runProcess(scratch, "redraw",
                             {kHostPath, "--headless", "--monkey", "4000", "--seed", "11", "--size", "270x480",
                              "--check-redraw", "--store", scratch.path("redraw.db")},
                             {{"VANTREL_URL_OPENER", "true"}});
    EXPECT_EQ(run.status, 0) << run.out;
    long long compared = 0;
    long long inPart = 0;
    long long differing = -1;
    for (const std::string& line : hosttest::lines(run.out))
        std::sscanf(line.c_str(), "redraw check: %lld frames compared, %lld drawn in part, %lld differing", &compared,
                    &inPart, &differing);
    EXPECT_EQ(differing, 0) << run.out;
    EXPECT_GT(compared, 3000);
    // Far from every frame is drawn whole, or the check would prove nothing.
    EXPECT_GT(inPart, compared / 4);
}

} // namespace
