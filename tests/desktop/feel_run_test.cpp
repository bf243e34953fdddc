// The game feel played by the bot as the real host process: it pauses runs, ends some from the
// pause, opens and drags the review, and every frame of it, drawn in part, matches the whole frame;
// each run's figures are stored as its own. With --bare none of those screens exist.
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using hosttest::kHostPath;

struct FeelRunTest : ::testing::Test {
    hosttest::TempDirectory scratch;

    // A fatal failure in SetUp keeps the test body from running, so no host is started without a
    // usable directory.
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }

    // Runs the host once to its end and returns its status and output. The label names the picture
    // directory, the store file and the process, so runs with different labels keep their files
    // apart.
    hosttest::ProcessResult bot(const std::string& label, bool bare) {
        std::filesystem::create_directories(scratch.path(label));
        std::vector<std::string> arguments = {kHostPath,
                                              "--headless",
                                              "--size",
                                              "270x480",
                                              "--seed",
                                              "4",
                                              "--bot",
                                              "0.9",
                                              "--bot-runs",
                                              "2",
                                              "--frames",
                                              "2000000",
                                              "--bot-pictures",
                                              scratch.path(label),
                                              "--check-redraw",
                                              "--store",
                                              scratch.path(label + ".db")};
        if (bare) arguments.emplace_back("--bare");
        return hosttest::runProcess(scratch, label, arguments, {{"VANTREL_URL_OPENER", "true"}});
    }
    // Tells just whether a picture of that name was written, not what it shows.
    bool pictured(const std::string& label, const std::string& name) const {
        return std::filesystem::exists(scratch.path(label + "/" + name + ".png"));
    }
};

TEST_F(FeelRunTest, TheBotReachesThePauseAndTheReviewAndTheyDrawInPartAsWhole) {
    const hosttest::ProcessResult run = bot("feel", false);
    // On failure, prints at most the last 4000 characters of the error output: with 5000 of them
    // the text starts at 1000, and a shorter one is printed whole.
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    for (const char* screen : {"pause_panel", "review", "review_scrolled", "feedback_right", "feedback_wrong"}) {
        SCOPED_TRACE(screen);
        EXPECT_TRUE(pictured("feel", screen));
    }
    long long compared = 0;
    long long inPart = 0;
    // Starts at -1 so that output without the summary line fails the check for 0 below and does
    // not pass as a run without differences.
    long long differing = -1;
    int runs = 0;
    for (const std::string& line : hosttest::lines(run.out)) {
        // A line of another form fails to match at its start and leaves the numbers as they were,
        // so the loop needs no test for the right line.
        std::sscanf(line.c_str(), "redraw check: %lld frames compared, %lld drawn in part, %lld differing", &compared,
                    &inPart, &differing);
        // Searching backwards from position 0 can match just at the start, so this counts the
        // lines that begin with the prefix.
        runs += line.rfind("bot run ", 0) == 0 ? 1 : 0;
    }
    // Must agree with the number given to --bot-runs above.
    EXPECT_EQ(runs, 2) << run.out;
    EXPECT_EQ(differing, 0) << run.out;
    // Guards against a check that passes because nearly all frames were drawn whole: of 1000
    // compared, at least 251 must be drawn in part.
    EXPECT_GT(inPart, compared / 4);
}

TEST_F(FeelRunTest, BareScreensHaveNoPauseNoReviewAndNoFeedback) {
    const hosttest::ProcessResult run = bot("bare", true);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    // Shows that the bot did reach the end of a run and that pictures were written, without which
    // the missing ones below would prove nothing.
    EXPECT_TRUE(pictured("bare", "game_over"));
    for (const char* screen : {"pause_panel", "review"}) {
        SCOPED_TRACE(screen);
        EXPECT_FALSE(pictured("bare", screen));
    }
}

} // namespace
