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

class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        ASSERT_TRUE(engine::Store::getInstance().open(directory + "/store.db"));
        wrapper::resetForTesting();
        recording::clearCalls();
    }
    void TearDown() override {
        engine::Store::getInstance().close();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string directory;
};

// --- Section: host calls ---

TEST_F(WrapperTest, EachRequestMakesItsOneHostCall) {
    const std::string brisko = std::string("AccesBrowerPopUp|") + VANTREL_BRISKO_URL;
    const std::string fennick = std::string("AccesBrowerPopUp|") + VANTREL_FENNICK_URL;
    ASSERT_NE(brisko, fennick);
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
        EXPECT_EQ(recording::calls(), Calls{expected});
    }
}

TEST_F(WrapperTest, StoreAddressesAreHttps) {
    for (const std::string address : {VANTREL_BRISKO_URL, VANTREL_FENNICK_URL}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(address.rfind("https://", 0), 0u);
    }
}

TEST_F(WrapperTest, PopUpCarriesKindThenStoredDoubledScoreThenExtraLives) {
    struct Case {
        int kind;
        int x2Score;
        int extraLives;
    };
    for (const Case& c : {Case{3, 1, 2}, Case{1, 0, 0}, Case{2, 0, 2}}) {
        SCOPED_TRACE(c.kind);
        recording::clearCalls();
        wrapper::saveData(c.x2Score, "x2Score");
        wrapper::saveData(c.extraLives, "extraLives");
        wrapper::showPopUp(c.kind);
        EXPECT_EQ(recording::calls(), Calls{"showPopUp|" + std::to_string(c.kind) + "|" + std::to_string(c.x2Score) +
                                            "|" + std::to_string(c.extraLives)});
    }
}

// --- Section: registry ---

// One registry slot seen through plain functions, so the three slots share one table of cases.
struct Slot {
    const char* name;
    std::function<void(void*)> set;
    std::function<void(void*)> release;
    std::function<void*()> get;
};

TEST_F(WrapperTest, ReleaseClearsOnlyTheScreenStillRegistered) {
    // Addresses that stand for two screens of each kind; the registry never looks through them.
    alignas(16) static char first[16];
    alignas(16) static char second[16];
    const std::vector<Slot> slots = {
        {"HUD", [](void* p) { wrapper::setHUD(static_cast<HUD*>(p)); },
         [](void* p) { wrapper::releaseHUD(static_cast<HUD*>(p)); },
         [] { return static_cast<void*>(wrapper::getHUD()); }},
        {"FreeStuff", [](void* p) { wrapper::setFS(static_cast<FreeStuff*>(p)); },
         [](void* p) { wrapper::releaseFS(static_cast<FreeStuff*>(p)); },
         [] { return static_cast<void*>(wrapper::getFS()); }},
        {"MainScene", [](void* p) { wrapper::setMS(static_cast<MainScene*>(p)); },
         [](void* p) { wrapper::releaseMS(static_cast<MainScene*>(p)); },
         [] { return static_cast<void*>(wrapper::getMS()); }},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ(slot.get(), nullptr) << "nothing is registered before the first screen";
        slot.set(first);
        // The next screen registers before the old one is destroyed (a scene replacement).
        slot.set(second);
        slot.release(first);
        EXPECT_EQ(slot.get(), second);
        slot.release(second);
        EXPECT_EQ(slot.get(), nullptr);
        slot.release(first);
        EXPECT_EQ(slot.get(), nullptr);
    }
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
        engine::LogCapture capture;
        nativeReturnPop(c.kind);
        EXPECT_EQ(wrapper::getCurrency(), c.kind);
        EXPECT_EQ(capture.count("Show rew video for the currency of " + std::to_string(c.kind)), 1);
        EXPECT_EQ(recording::calls(), Calls{"showVideoAC|0|0"});
        EXPECT_EQ(wrapper::loadData(c.key), c.before) << "nothing is granted before the video is watched";
        nativeAdSuccess();
        EXPECT_EQ(wrapper::loadData(c.key), c.after);
        EXPECT_EQ(recording::calls(), (Calls{"showVideoAC|0|0", std::string("showDonePopUp|") + c.message}));
    }
}

TEST_F(WrapperTest, UnknownPendingKindGrantsNothingAndSendsNoMessage) {
    const std::vector<const char*> keys = {"extraLives", "x2Score", "hints"};
    for (const int kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        recording::clearCalls();
        // Kind 0 is the state at load, before any pop-up was accepted.
        if (kind != 0) nativeReturnPop(kind);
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
        wrapper::saveData(0, "extraLives");
        wrapper::saveData(0, "x2Score");
        wrapper::saveData(0, "hints");
        nativeReturnPop(kind);
        nativeAdSuccess();
        EXPECT_EQ(wrapper::getCurrency(), 0);
        recording::clearCalls();
        engine::LogCapture capture;
        // The video network reports the same video again, or an earlier one late.
        nativeAdSuccess();
        EXPECT_EQ(wrapper::loadData("extraLives"), kind == 1 ? 2 : 0);
        EXPECT_EQ(wrapper::loadData("x2Score"), kind == 2 ? 1 : 0);
        EXPECT_EQ(wrapper::loadData("hints"), kind == 3 ? 1 : 0);
        EXPECT_TRUE(recording::calls().empty());
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.count("grants nothing"), 1);
    }
}

// --- Section: share text ---

TEST_F(WrapperTest, ShareTextGivesHighScoreForOneAndBestRowOtherwise) {
    EXPECT_EQ(nativeGetShareText(1), 0) << "nothing stored reads 0";
    EXPECT_EQ(nativeGetShareText(0), 0);
    wrapper::saveData(12345, "highScore");
    wrapper::saveData(17, "maxRow");
    for (const auto& [which, expected] : std::vector<std::pair<int, int>>{{1, 12345}, {0, 17}, {2, 17}, {-1, 17}}) {
        SCOPED_TRACE(which);
        EXPECT_EQ(nativeGetShareText(which), expected);
    }
}

} // namespace
