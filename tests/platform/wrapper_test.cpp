// Tests of wrapper over a recording host: which host call each request makes and with what, the
// registry's release rule, the reward flow from an accepted pop-up to the award message, and the
// share text's values.
#include "platform/host_callbacks.h"
#include "platform/wrapper.h"

#include "tests/support/recording_host.h"

#include "engine/core/log.h"
#include "engine/core/store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Gives every test an empty store in its own temporary directory, a wrapper back at its starting
// state and an empty call list, so stored values and pending rewards do not pass from one test to
// the next. A test then drives wrapper from either side, through its own functions or through the
// native callbacks the host would make, and reads the outcome from the recorded calls, the store
// and the captured log.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-platform-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs the writable buffer of
        // pattern; the finished path is copied to directory only once the call has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        ASSERT_TRUE(engine::Store::getInstance().open(directory + "/store.db"));
        wrapper::resetForTesting();
        recording::clearCalls();
    }
    void TearDown() override {
        // The store is closed before its directory goes, so no open database file is deleted. The
        // error_code overload keeps a failed cleanup from throwing out of TearDown.
        engine::Store::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string directory;
};

// --- Section: host calls ---

TEST_F(WrapperTest, EachRequestMakesItsOneHostCall) {
    // A recorded call is the host method's name followed by its arguments, separated by bars.
    const std::string brisko = std::string("AccesBrowerPopUp|") + VANTREL_BRISKO_URL;
    const std::string fennick = std::string("AccesBrowerPopUp|") + VANTREL_FENNICK_URL;
    // With equal addresses the openURL cases below could not tell which of the two was chosen.
    ASSERT_NE(brisko, fennick);
    // Only 0 opens the first address; 1, 7 and -1 all give the second, so an out-of-range number
    // still opens a page.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"callShare", [] { wrapper::wrapShare(); }},     {brisko, [] { wrapper::openURL(0); }},
        {fennick, [] { wrapper::openURL(1); }},          {fennick, [] { wrapper::openURL(7); }},
        {fennick, [] { wrapper::openURL(-1); }},         {"showFullscreenAd", [] { wrapper::showInterstitial(); }},
        {"hideBannerAd", [] { wrapper::hideBanner(); }},
    };
    for (const auto& [expected, request] : cases) {
        SCOPED_TRACE(expected);
        recording::clearCalls();
        request();
        // The whole list is compared, so a second, unwanted host call fails the case as surely as
        // a missing one.
        EXPECT_EQ(recording::calls(), Calls{expected});
    }
}

TEST_F(WrapperTest, StoreAddressesAreHttps) {
    for (const std::string address : {VANTREL_BRISKO_URL, VANTREL_FENNICK_URL}) {
        SCOPED_TRACE(address);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the result is 0 or npos.
        EXPECT_EQ(address.rfind("https://", 0), 0u);
    }
}

TEST_F(WrapperTest, PopUpCarriesKindThenStoredDoubledScoreThenExtraLives) {
    struct Case {
        int kind;
        int x2Score;
        int extraLives;
    };
    // The first case has three different values, so swapped arguments show: kind 3 with 1 and 2
    // stored must be recorded as showPopUp|3|1|2.
    for (const Case& c : {Case{3, 1, 2}, Case{1, 0, 0}, Case{2, 0, 2}}) {
        SCOPED_TRACE(c.kind);
        recording::clearCalls();
        // Both values are saved before the request, because showPopUp takes only the kind and has
        // to read the other two from the store.
        wrapper::saveData(c.x2Score, "x2Score");
        wrapper::saveData(c.extraLives, "extraLives");
        wrapper::showPopUp(c.kind);
        EXPECT_EQ(recording::calls(), Calls{"showPopUp|" + std::to_string(c.kind) + "|" + std::to_string(c.x2Score) +
                                            "|" + std::to_string(c.extraLives)});
    }
}

// --- Section: registry ---

// Stand-ins for the three screens: the wrapper knows them only by the interfaces they implement,
// and each counts what the wrapper asked of it.
struct ScorePanel : RegisteredScorePanel {
    virtual ~ScorePanel() = default;
    void getHint(engine::Ref*) override { ++asked; }
    int asked = 0;
};
struct FreeStuffPanel : RegisteredFreeStuff {
    virtual ~FreeStuffPanel() = default;
    void clickable() override { ++asked; }
    int asked = 0;
};
struct MainMenu : RegisteredMainMenu {
    virtual ~MainMenu() = default;
    void startButton() override { ++asked; }
    int asked = 0;
};

// One registry slot seen through plain functions, so the three slots share one table of cases.
struct Slot {
    const char* name;
    // Screens are named by index, 0 or 1, rather than by pointer; that hides their three different
    // types and gives all slots one signature.
    std::function<void(int)> set;
    std::function<void(int)> release;
    // The registered screen's count of calls, -1 when none is registered; -2 for another one.
    std::function<int()> registered;
};

TEST_F(WrapperTest, ReleaseClearsOnlyTheScreenStillRegistered) {
    // Two screens of each kind.
    static ScorePanel panels[2];
    // Static arrays can be named inside the lambdas below without being captured.
    static FreeStuffPanel offers[2];
    static MainMenu menus[2];
    const auto which = [](const void* registered, const void* first, const void* second) {
        return registered == nullptr ? -1 : registered == first ? 0 : registered == second ? 1 : -2;
    };
    const std::vector<Slot> slots = {
        {"HUD", [](int i) { wrapper::setHUD(&panels[i]); }, [](int i) { wrapper::releaseHUD(&panels[i]); },
         [which] { return which(wrapper::getHUD(), &panels[0], &panels[1]); }},
        {"FreeStuff", [](int i) { wrapper::setFS(&offers[i]); }, [](int i) { wrapper::releaseFS(&offers[i]); },
         [which] { return which(wrapper::getFS(), &offers[0], &offers[1]); }},
        {"MainScene", [](int i) { wrapper::setMS(&menus[i]); }, [](int i) { wrapper::releaseMS(&menus[i]); },
         [which] { return which(wrapper::getMS(), &menus[0], &menus[1]); }},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ(slot.registered(), -1) << "nothing is registered before the first screen";
        slot.set(0);
        // The next screen registers before the old one is destroyed (a scene replacement).
        slot.set(1);
        // The late release by screen 0 must leave screen 1 in place. A release that cleared the
        // slot without comparing would give -1 here, and the new screen would get no callbacks.
        slot.release(0);
        EXPECT_EQ(slot.registered(), 1);
        slot.release(1);
        EXPECT_EQ(slot.registered(), -1);
        // Releasing into an empty slot, by a screen that lost its place long ago, must change
        // nothing.
        slot.release(0);
        EXPECT_EQ(slot.registered(), -1);
    }
}

// The host's callbacks reach each registered screen through its interface, and only while it is
// registered.
TEST_F(WrapperTest, CallbacksReachTheRegisteredScreensThroughTheirInterfaces) {
    ScorePanel panel;
    FreeStuffPanel offers;
    MainMenu menu;
    wrapper::setHUD(&panel);
    wrapper::setFS(&offers);
    wrapper::setMS(&menu);
    nativeReturnPop(3);
    nativeAdSuccess();
    EXPECT_EQ(panel.asked, 1) << "a hint reward shows the new count";
    EXPECT_EQ(offers.asked, 1) << "a granted reward greys what is held";
    wrapper::MSstart();
    EXPECT_EQ(menu.asked, 1);

    // The three screens are locals, so they must be released before the test ends or wrapper would
    // keep pointers to destroyed objects.
    wrapper::releaseHUD(&panel);
    wrapper::releaseFS(&offers);
    wrapper::releaseMS(&menu);
    nativeReturnPop(3);
    nativeAdSuccess();
    wrapper::MSstart();
    EXPECT_EQ(panel.asked, 1);
    EXPECT_EQ(offers.asked, 1);
    EXPECT_EQ(menu.asked, 1);
    // One hint came from each round, so the second was stored although no screen was registered:
    // the grant does not depend on a screen being there to show it.
    EXPECT_EQ(wrapper::loadData("hints"), 2);
}

// --- Section: rewards ---

struct RewardCase {
    const char* name;
    int kind;
    const char* key;
    int before;
    int after;
    const char* message;
};

TEST_F(WrapperTest, AcceptedPopUpThenWatchedVideoGrantsThePendingReward) {
    // Lives are set to 2 whatever was held, while hints count up, 4 to 5. At INT_MAX the hint
    // count stays put instead of overflowing, and the message is still sent.
    const std::vector<RewardCase> cases = {
        {"extra lives from none", 1, "extraLives", 0, 2, "You have been awarded 2 extra lives"},
        {"extra lives are set, not added", 1, "extraLives", 2, 2, "You have been awarded 2 extra lives"},
        {"doubled score", 2, "x2Score", 0, 1, "You have been awarded x2 score"},
        {"a first hint", 3, "hints", 0, 1, "You have been awarded 1 hint"},
        {"one more hint", 3, "hints", 4, 5, "You have been awarded 1 hint"},
        {"hints at the top of the range", 3, "hints", INT_MAX, INT_MAX, "You have been awarded 1 hint"},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        recording::clearCalls();
        wrapper::saveData(c.before, c.key);
        // A new capture for each case, so the count of 1 below covers this acceptance alone.
        engine::LogCapture capture;
        nativeReturnPop(c.kind);
        EXPECT_EQ(wrapper::getCurrency(), c.kind);
        EXPECT_EQ(capture.count("Show rew video for the currency of " + std::to_string(c.kind)), 1);
        EXPECT_EQ(recording::calls(), Calls{"showVideoAC|0|0"});
        EXPECT_EQ(wrapper::loadData(c.key), c.before) << "nothing is granted before the video is watched";
        nativeAdSuccess();
        EXPECT_EQ(wrapper::loadData(c.key), c.after);
        // The list was not cleared after the acceptance, so this also checks the order: video
        // first, message second. The outer parentheses keep the macro from splitting the braces at
        // the comma.
        EXPECT_EQ(recording::calls(), (Calls{"showVideoAC|0|0", std::string("showDonePopUp|") + c.message}));
    }
}

TEST_F(WrapperTest, UnknownPendingKindGrantsNothingAndSendsNoMessage) {
    const std::vector<const char*> keys = {"extraLives", "x2Score", "hints"};
    // Kind 0 comes first because it skips nativeReturnPop and so tests the state SetUp left, with
    // nothing accepted yet.
    for (const int kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        recording::clearCalls();
        // Kind 0 is the state at load, before any pop-up was accepted.
        if (kind != 0) nativeReturnPop(kind);
        // Drops whatever the acceptance itself sent to the host, so the final check sees only what
        // the success report caused.
        recording::clearCalls();
        nativeAdSuccess();
        for (const char* key : keys)
            EXPECT_EQ(wrapper::loadData(key), 0) << key;
        EXPECT_TRUE(recording::calls().empty());
    }
}

TEST_F(WrapperTest, OneWatchedVideoGrantsOneRewardHoweverOftenItIsReported) {
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        // The round before granted something, so all three counts go back to 0 for the exact
        // checks below.
        wrapper::saveData(0, "extraLives");
        wrapper::saveData(0, "x2Score");
        wrapper::saveData(0, "hints");
        nativeReturnPop(kind);
        nativeAdSuccess();
        // The grant clears the pending kind, and that is what makes a repeated report harmless.
        EXPECT_EQ(wrapper::getCurrency(), 0);
        recording::clearCalls();
        // Started after the first success, so the single line expected below belongs to the
        // repeated report.
        engine::LogCapture capture;
        // The video network reports the same video again, or an earlier one late.
        nativeAdSuccess();
        EXPECT_EQ(wrapper::loadData("extraLives"), kind == 1 ? 2 : 0);
        EXPECT_EQ(wrapper::loadData("x2Score"), kind == 2 ? 1 : 0);
        // Hints show a double grant most plainly, as a second one would read 2. Lives would read 2
        // either way, so for them the empty call list and the log line carry the proof.
        EXPECT_EQ(wrapper::loadData("hints"), kind == 3 ? 1 : 0);
        EXPECT_TRUE(recording::calls().empty());
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.count("grants nothing"), 1);
    }
}

TEST_F(WrapperTest, AFailedVideoGrantsNothingSaysSoAndAsksTheKitAgain) {
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        for (const char* key : {"extraLives", "x2Score", "hints"})
            wrapper::saveData(0, key);
        nativeReturnPop(kind);
        // Removes the showVideoAC call of the acceptance. The count of video questions must start
        // again here too, since each round expects exactly 1.
        recording::clearCalls();
        recording::setVideoAvailable(false);
        nativeAdFailed();
        EXPECT_EQ(wrapper::getCurrency(), 0);
        EXPECT_EQ(recording::calls(), (Calls{std::string("showDonePopUp|") + wrapper::kVideoFailedText}));
        // Checked before videoAvailable is called, so the one question can only have come from the
        // failure itself.
        EXPECT_EQ(recording::videoQuestions(), 1);
        EXPECT_FALSE(wrapper::videoAvailable()) << "the answer asked after the failure is kept";
        // A success reported late for the failed video finds nothing pending.
        nativeAdSuccess();
        for (const char* key : {"extraLives", "x2Score", "hints"})
            EXPECT_EQ(wrapper::loadData(key), 0) << key;
    }
    // A failure with nothing pending tells nobody anything.
    recording::clearCalls();
    engine::LogCapture capture;
    // The last round left no kind pending, so this failure must send no message and only leave a
    // log line.
    nativeAdFailed();
    EXPECT_TRUE(recording::calls().empty());
    EXPECT_EQ(capture.count("a video failure with no reward pending changes nothing"), 1);
}

// The first read asks the host and keeps the answer. The second read, and the one after the host's
// answer changes, use the kept false; checkVideo asks again, which makes two questions in all.
TEST_F(WrapperTest, TheVideosAvailabilityIsAskedOnceUntilAskedAgain) {
    recording::setVideoAvailable(false);
    EXPECT_FALSE(wrapper::videoAvailable());
    EXPECT_FALSE(wrapper::videoAvailable());
    EXPECT_EQ(recording::videoQuestions(), 1);
    recording::setVideoAvailable(true);
    EXPECT_FALSE(wrapper::videoAvailable()) << "kept until asked again";
    wrapper::checkVideo();
    EXPECT_TRUE(wrapper::videoAvailable());
    EXPECT_EQ(recording::videoQuestions(), 2);
}

// --- Section: share text ---

TEST_F(WrapperTest, ShareTextGivesHighScoreForOneAndBestRowOtherwise) {
    EXPECT_EQ(nativeGetShareText(1), 0) << "nothing stored reads 0";
    EXPECT_EQ(nativeGetShareText(0), 0);
    wrapper::saveData(12345, "highScore");
    wrapper::saveData(17, "maxRow");
    // Only 1 selects the high score; 0, 2 and -1 all fall to the best row. The stored values
    // differ, so the number returned shows which key was read.
    for (const auto& [which, expected] : std::vector<std::pair<int, int>>{{1, 12345}, {0, 17}, {2, 17}, {-1, 17}}) {
        SCOPED_TRACE(which);
        EXPECT_EQ(nativeGetShareText(which), expected);
    }
}

} // namespace
