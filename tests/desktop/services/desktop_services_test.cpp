// The desktop stand-ins in the headless harness: each panel appears, takes its touches (and only
// its touches) and goes away; the reward road from the pop-up through the video to the stored
// reward and the award toast; the leaderboards' best values; the share text; the store pages.
#include "desktop/services/desktop_services.h"

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/store.h"
#include "engine/testing/harness.h"
#include "platform/host_callbacks.h"
#include "platform/host_calls.h"
#include "platform/leaderboard_table.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::testing::Harness;

// The store, the wrapper and DesktopServices are process-wide, so each test starts them again: a
// new database in the scratch directory and both resets in SetUp. The tests then raise panels
// through the game's calls, look them up by name in the director's overlay, tap them and move time
// on with the harness.
class DesktopServicesTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp and gtest skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        ASSERT_TRUE(engine::Store::getInstance().open(scratch.path("store.db")));
        wrapper::resetForTesting();
        DesktopServices::getInstance().resetForTesting();
    }
    void TearDown() override {
        DesktopServices::getInstance().resetForTesting();
        engine::Store::getInstance().close();
    }

    // Gives null when the overlay holds no such node, which is how the tests tell that a panel has
    // closed or never came.
    static Node* overlayNode(const std::string& name) {
        return Harness::findByName(Director::getInstance().getOverlay(), name);
    }

    // A missing node and a node that is no label both give a marker with the name in it, so a
    // comparison fails with a readable message instead of following a null pointer.
    static std::string text(const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(overlayNode(name));
        return label != nullptr ? label->getString() : "<no label " + name + ">";
    }

    // A tap at the centre of the overlay node of that name; false when there is none.
    bool tapOverlay(const std::string& name) {
        // The box is read before the tap, and the node is not touched after it, because the tap
        // may close the panel the node belongs to. True means only that a tap was sent, not that
        // anything answered it.
        Node* node = overlayNode(name);
        if (node == nullptr) return false;
        const engine::Rect box = node->getWorldBoundingBox();
        harness.tap(box.getMidX(), box.getMidY());
        return true;
    }

    // A button of the running scene covering the given rectangle that counts its presses.
    void addSceneButton(const engine::Rect& area) {
        engine::ColorLayer* picture = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 255});
        picture->setContentSize(area.size);
        engine::ImageButton* button =
            engine::ImageButton::create(picture, nullptr, [this](engine::Ref*) { ++scenePresses; });
        // Placed by its centre: the area 0, 800, 540, 160 puts the button at 270, 880, the very
        // point the modal test taps.
        button->setPosition(area.getMidX(), area.getMidY());
        engine::Menu* menu = engine::Menu::create();
        menu->addChild(button);
        harness.scene()->addChild(menu);
    }

    // Taps and boxes in these tests are in the units of this 540 by 960 frame, with y counted from
    // the bottom edge.
    Harness harness{engine::Size(540.0f, 960.0f)};
    hosttest::TempDirectory scratch;
    engine::LogCapture log;
    int scenePresses = 0;
};

// --- Section: the reward road ---

TEST_F(DesktopServicesTest, AnAcceptedPopUpPlaysTheVideoAndItsEndGrantsTheReward) {
    // The stored value under key goes from before to after. The hint starts at 4 to show that the
    // reward is added to what is held, not written over it.
    struct Case {
        int kind;
        const char* words;
        const char* key;
        int before;
        int after;
        const char* award;
    };
    const Case cases[] = {
        {1, "for 2 extra lives", "extraLives", 0, 2, "You have been awarded 2 extra lives"},
        {2, "for x2 score", "x2Score", 0, 1, "You have been awarded x2 score"},
        {3, "for 1 hint", "hints", 4, 5, "You have been awarded 1 hint"},
    };
    // The rounds share one store, so the doubled score is offered while the two lives of the first
    // round are still held, and the hint while both are.
    for (const Case& reward : cases) {
        SCOPED_TRACE(reward.kind);
        wrapper::saveData(reward.before, reward.key);
        wrapper::showPopUp(reward.kind);
        ASSERT_NE(overlayNode("rewardPopUp"), nullptr);
        EXPECT_EQ(text("rewardWhat"), reward.words);

        ASSERT_TRUE(tapOverlay("acceptButton"));
        EXPECT_EQ(overlayNode("rewardPopUp"), nullptr);
        // Accepting leaves the kind with the wrapper before the video has finished.
        EXPECT_EQ(wrapper::getCurrency(), reward.kind);
        ASSERT_NE(overlayNode("rewardedVideo"), nullptr);
        EXPECT_EQ(text("countdownLabel"), "3");

        // The extra tenth keeps each reading clear of the moment the number changes: the checks
        // fall at 1.1, 2.1 and 3.1 seconds of a countdown that starts at 3.
        harness.advance(1.1f);
        EXPECT_EQ(text("countdownLabel"), "2");
        harness.advance(1.0f);
        EXPECT_EQ(text("countdownLabel"), "1");
        // Nothing is granted before the video ends.
        EXPECT_EQ(wrapper::loadData(reward.key), reward.before);

        harness.advance(1.0f);
        EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
        EXPECT_EQ(wrapper::loadData(reward.key), reward.after);
        EXPECT_EQ(text("toastText"), reward.award);

        // Half a second past the toast's time, so the next round starts without the old toast and
        // cannot read its text.
        harness.advance(DesktopServices::kToastSeconds + 0.5f);
        EXPECT_EQ(overlayNode("toast"), nullptr);
    }
}

// The arguments of host::showPopUp are the kind, the stored doubled score and the stored extra
// lives, in that order.
TEST_F(DesktopServicesTest, TheStoredValuesTheGamePassesAreShownInThePopUp) {
    // The lives already held are the pop-up's own subject, said above; the doubled score waits too.
    host::showPopUp(1, 1, 2);
    EXPECT_EQ(text("rewardWaiting"), "Waiting for your next run: x2 score");
    host::showPopUp(2, 0, 0);
    // The second offer replaces the first and has nothing waiting to mention.
    EXPECT_EQ(text("rewardWhat"), "for x2 score");
    // With nothing waiting the label is not created at all, rather than left blank.
    EXPECT_EQ(overlayNode("rewardWaiting"), nullptr);
}

// A reward already waiting gains nothing from a second video, so none is offered: the pop-up
// says what is held and its one button closes it, as a decline does.
TEST_F(DesktopServicesTest, ARewardAlreadyWaitingIsOfferedNoVideo) {
    // The middle two numbers are passed to the pop-up as the stored values. In each case the one
    // that belongs to the kind is already above zero, which is what turns the offer into a notice.
    struct Case {
        int kind;
        int x2Score;
        int extraLives;
        const char* what;
        const char* waiting;
    };
    const Case cases[] = {
        {1, 0, 2, "2 extra lives", ""},
        {1, 1, 2, "2 extra lives", "Waiting for your next run: x2 score"},
        {2, 1, 0, "x2 score", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kind 1 comes twice in the table, so without this the second round would count two log
        // lines where one is expected.
        log.clear();
        host::showPopUp(c.kind, c.x2Score, c.extraLives);
        ASSERT_NE(overlayNode("rewardPopUp"), nullptr);
        // The held reward is said once: what waits besides it, if anything, on the line below.
        EXPECT_EQ(text("rewardText"), "Already waiting for your next run:");
        EXPECT_EQ(text("rewardWhat"), c.what);
        // A case with no waiting text expects the label to be absent, not blank.
        if (*c.waiting == '\0')
            EXPECT_EQ(overlayNode("rewardWaiting"), nullptr);
        else
            EXPECT_EQ(text("rewardWaiting"), c.waiting);
        // Holds in both branches: when the label is absent, text() returns its marker, which does
        // not contain the reward's words either.
        EXPECT_EQ(text("rewardWaiting").find(c.what), std::string::npos);
        EXPECT_EQ(overlayNode("acceptButton"), nullptr);
        EXPECT_EQ(log.count("no video offered for the kind " + std::to_string(c.kind)), 1);
        ASSERT_TRUE(tapOverlay("declineButton"));
        EXPECT_EQ(overlayNode("rewardPopUp"), nullptr);
        harness.advance(4.0f);
        EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
        // Four seconds outlast the three-second video, so one started by the tap could have come
        // and gone by now. The log shows that none was asked for.
        EXPECT_EQ(log.count("Show rew video"), 0);
    }
    // A reward not yet held is offered whatever else waits.
    host::showPopUp(2, 0, 2);
    // Two lives are held here but the doubled score is not, and only the reward's own stored value
    // decides whether a video is offered.
    EXPECT_NE(overlayNode("acceptButton"), nullptr);
    EXPECT_EQ(text("rewardText"), "Watch a short video");
}

// The hint is asked for during a run, when a doubled score counts in that very run.
TEST_F(DesktopServicesTest, DuringARunTheDoubledScoreIsSaidToCountNow) {
    // The same stored doubled score that reads as waiting for the next run under kind 1 is worded
    // differently under the hint's kind.
    host::showPopUp(3, 1, 0);
    EXPECT_EQ(text("rewardWhat"), "for 1 hint");
    EXPECT_EQ(text("rewardWaiting"), "x2 score counts in this run");
    EXPECT_NE(overlayNode("acceptButton"), nullptr);
    host::showPopUp(3, 0, 0);
    EXPECT_EQ(overlayNode("rewardWaiting"), nullptr);
}

TEST_F(DesktopServicesTest, ADeclinedPopUpAsksForNoVideo) {
    host::showPopUp(2, 0, 0);
    ASSERT_TRUE(tapOverlay("declineButton"));
    harness.advance(4.0f);
    EXPECT_EQ(overlayNode("rewardPopUp"), nullptr);
    EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
    // The log is checked as well as the overlay, since after four seconds a video that had played
    // would have left the overlay again.
    EXPECT_FALSE(log.contains("Show rew video"));
    EXPECT_EQ(wrapper::loadData("x2Score"), 0);
}

// Kinds 1 to 3 have offers; another number leaves the overlay without a pop-up and a line in the
// log.
TEST_F(DesktopServicesTest, AnUnknownRewardKindGetsNoPopUp) {
    host::showPopUp(9, 0, 0);
    EXPECT_EQ(overlayNode("rewardPopUp"), nullptr);
    EXPECT_TRUE(log.contains("unknown kind 9"));
}

TEST_F(DesktopServicesTest, AVideoClosedEarlyGrantsNothing) {
    // Goes straight to the video for kind 2, without a pop-up to accept first.
    nativeReturnPop(2);
    harness.advance(1.5f);
    ASSERT_TRUE(tapOverlay("closeButton"));
    EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
    // 1.5 and 3.0 seconds make 4.5, well past the video's natural end, so a countdown that
    // outlived the close would show itself by granting the score or raising a toast.
    harness.advance(3.0f);
    EXPECT_EQ(wrapper::loadData("x2Score"), 0);
    EXPECT_EQ(overlayNode("toast"), nullptr);
    EXPECT_FALSE(log.contains("watched through"));
}

// The first video ends at about 3 seconds. After 2.0 and 1.1 it is over, while one restarted by
// the second request would still have 1.9 seconds to go.
TEST_F(DesktopServicesTest, ASecondVideoRequestWhilePlayingDoesNotRestartIt) {
    AdColony::showVideoAC(false, false);
    harness.advance(2.0f);
    AdColony::showVideoAC(false, false);
    harness.advance(1.1f);
    EXPECT_EQ(overlayNode("rewardedVideo"), nullptr);
    EXPECT_EQ(log.count("watched through"), 1);
}

// --- Section: panels and touches ---

TEST_F(DesktopServicesTest, AModalPanelKeepsTouchesFromTheGameUntilClosed) {
    // The button fills the strip from y 800 to 960, and the taps below land in its middle.
    addSceneButton(engine::Rect(0.0f, 800.0f, 540.0f, 160.0f));
    AdMob::showFullscreenAd();
    ASSERT_NE(overlayNode("interstitial"), nullptr);
    harness.tap(270.0f, 880.0f);
    EXPECT_EQ(scenePresses, 0);
    EXPECT_NE(overlayNode("interstitial"), nullptr);

    ASSERT_TRUE(tapOverlay("closeButton"));
    EXPECT_EQ(overlayNode("interstitial"), nullptr);
    // The same tap as before now counts, which shows that the panel, and not a badly placed
    // button, kept the first one away.
    harness.tap(270.0f, 880.0f);
    EXPECT_EQ(scenePresses, 1);
}

TEST_F(DesktopServicesTest, TheBannerSitsAtTheBottomAndTakesOnlyItsOwnTouches) {
    // The button covers the whole frame, also beneath the banner, so a tap that is not counted
    // must have been taken by the banner.
    addSceneButton(engine::Rect(0.0f, 0.0f, 540.0f, 960.0f));
    AdMob::showBannerAd(0);
    AdMob::showBannerAd(0);
    Node* overlay = Director::getInstance().getOverlay();
    int banners = 0;
    // Counted over the overlay's children because a search by name would stop at the first banner
    // and not notice a second one.
    for (Node* child : overlay->getChildren())
        banners += child->getName() == "banner" ? 1 : 0;
    EXPECT_EQ(banners, 1);
    const engine::Rect strip = overlayNode("bannerBox")->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(strip.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(strip.size.width, 540.0f);
    EXPECT_FLOAT_EQ(strip.size.height, 960.0f * DesktopServices::kBannerHeightShare);

    // Near the bottom edge, inside the strip; the tap at y 500 is far above it and goes through to
    // the scene.
    harness.tap(270.0f, 20.0f);
    EXPECT_EQ(scenePresses, 0);
    harness.tap(270.0f, 500.0f);
    EXPECT_EQ(scenePresses, 1);

    wrapper::hideBanner();
    EXPECT_EQ(overlayNode("banner"), nullptr);
    // The point the banner took before reaches the button once the banner is hidden, bringing the
    // count from 1 to 2.
    harness.tap(270.0f, 20.0f);
    EXPECT_EQ(scenePresses, 2);
}

// A plain TEST, because each frame size needs a harness of its own where the fixture has one fixed
// size. It therefore resets the services itself, before and after every round.
TEST(DesktopServicesText, SizedFromBothSidesOfTheScreenAndKeptInsideItsBox) {
    // The expected size is 0.022 of the smaller of the frame's height and 16/9 of its width. 1080
    // by 2520 gives 1920, so 42.24; 960 by 540 is limited by its height and gives 11.88.
    struct Case {
        engine::Size frame;
        float bannerTextSize; // 0: only fitted, not a given size
    };
    // The 9:16 screen the panels were laid out on keeps its sizes; a tall narrow one takes them
    // from its width; at 64 by 4096 even the smallest text is too wide and shrinks further.
    for (const Case& c :
         {Case{engine::Size(540, 960), 960.0f * 0.022f}, Case{engine::Size(1080, 2520), 1920.0f * 0.022f},
          Case{engine::Size(960, 540), 540.0f * 0.022f}, Case{engine::Size(64, 4096), 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height);
        Harness harness(c.frame);
        DesktopServices::getInstance().resetForTesting();
        AdMob::showBannerAd(0);
        DesktopServices::getInstance().showRewardPopUp(1, 1, 2);
        auto* bannerText =
            dynamic_cast<engine::Label*>(Harness::findByName(Director::getInstance().getOverlay(), "bannerText"));
        ASSERT_NE(bannerText, nullptr);
        if (c.bannerTextSize > 0.0f) {
            EXPECT_FLOAT_EQ(bannerText->getFontSize(), c.bannerTextSize);
        }
        // Each panel's frame node is named after the panel with Box added, so bannerBox and
        // rewardPopUpBox.
        for (const char* panel : {"banner", "rewardPopUp"}) {
            Node* root = Harness::findByName(Director::getInstance().getOverlay(), panel);
            ASSERT_NE(root, nullptr);
            const engine::Rect box = Harness::findByName(root, std::string(panel) + "Box")->getWorldBoundingBox();
            // Used as a walk over the whole panel: the callback returns false for every node, so
            // the search does not stop early and its result is of no interest. Only the left and
            // right edges of the labels are compared.
            Harness::findFirst(root, [&](Node* node) {
                if (dynamic_cast<engine::Label*>(node) == nullptr) return false;
                const engine::Rect text = node->getWorldBoundingBox();
                EXPECT_GE(text.getMinX(), box.getMinX()) << node->getName();
                EXPECT_LE(text.getMaxX(), box.getMaxX()) << node->getName();
                return false;
            });
        }
        // Done while this round's harness still exists, since it is destroyed at the end of the
        // loop body.
        DesktopServices::getInstance().resetForTesting();
    }
}

// --- Section: leaderboards ---

TEST_F(DesktopServicesTest, EachBoardKeepsItsBestValueAcrossReopening) {
    // The two boards get their values in opposite orders, the higher first on one and last on the
    // other, so keeping simply the first or the last value would fail.
    GooglePlayServices::submitScore(kLeaderboardHighScore, 1200);
    GooglePlayServices::submitScore(kLeaderboardHighScore, 800);
    GooglePlayServices::submitScore(kLeaderboardMaxRow, 7);
    GooglePlayServices::submitScore(kLeaderboardMaxRow, 9);
    // Opening the same file again makes the checks below read what was written to disk.
    ASSERT_TRUE(engine::Store::getInstance().open(scratch.path("store.db")));

    LeaderboardTable table(engine::Store::getInstance());
    EXPECT_EQ(table.best(kLeaderboardHighScore), 1200);
    EXPECT_EQ(table.best(kLeaderboardMaxRow), 9);
    // A board without a value gives no value at all, which is distinct from a best of 0.
    EXPECT_EQ(table.best("no such board"), std::nullopt);
    // The store's own values live beside the table, untouched by it.
    wrapper::saveData(5, "hints");
    EXPECT_EQ(wrapper::loadData("hints"), 5);

    GooglePlayServices::showLeaderboards();
    EXPECT_EQ(text("highScoreBest"), "High Score: 1200");
    EXPECT_EQ(text("bestRowBest"), "Max Row: 9");
    ASSERT_TRUE(tapOverlay("closeButton"));
    EXPECT_EQ(overlayNode("leaderboards"), nullptr);
}

TEST_F(DesktopServicesTest, ABoardNameIsDataNotSql) {
    LeaderboardTable table(engine::Store::getInstance());
    // If the name were pasted into the statement, its quote would end the literal and the rest
    // would drop the table. It has to be stored as it stands, and the second board's value shows
    // that the table is still there.
    const std::string hostile = "x', 1); DROP TABLE leaderboard; --";
    ASSERT_TRUE(table.submit(hostile, 3));
    ASSERT_TRUE(table.submit(kLeaderboardMaxRow, 4));
    EXPECT_EQ(table.best(hostile), 3);
    EXPECT_EQ(table.best(kLeaderboardMaxRow), 4);
}

// Another program wrote a best that is no integer. SQLite ranks text above every number, so
// such a row would keep every later best out while "posted" is logged.
TEST_F(DesktopServicesTest, ADamagedBestIsIgnoredAndReplacedByTheNextOne) {
    // The type is SQLite's name for how the value is stored, and the log messages are expected to
    // repeat it.
    struct Case {
        const char* type;
        const char* insert;
    };
    // None of these can become an integer on the way in: the text is no number, 1e300 is beyond 64
    // bits and a blob is not converted.
    const Case cases[] = {
        {"text", "INSERT OR REPLACE INTO leaderboard VALUES ('" VANTREL_LEADERBOARD_HIGH_SCORE "', 'a lot')"},
        {"real", "INSERT OR REPLACE INTO leaderboard VALUES ('" VANTREL_LEADERBOARD_HIGH_SCORE "', 1e300)"},
        {"blob", "INSERT OR REPLACE INTO leaderboard VALUES ('" VANTREL_LEADERBOARD_HIGH_SCORE "', x'ff')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LeaderboardTable table(engine::Store::getInstance());
        // Gives the raw insert a row to replace. From the second round on the board already holds
        // 900, and this 1 leaves it alone.
        ASSERT_TRUE(table.submit(kLeaderboardHighScore, 1));
        ASSERT_TRUE(engine::Store::getInstance().execute(c.insert));
        log.clear();
        // Reading reports the damaged row but does not mend it; the submit below still finds it
        // there.
        EXPECT_EQ(table.best(kLeaderboardHighScore), std::nullopt);
        EXPECT_EQ(log.count(std::string("holds a damaged best (a ") + c.type + " value)"), 1);

        GooglePlayServices::submitScore(kLeaderboardHighScore, 900);
        EXPECT_EQ(log.count(std::string("held a damaged best (a ") + c.type + " value); 900 replaces it"), 1);
        // Ordinary comparison is back once an integer is stored, so the lower 800 does not
        // displace 900.
        GooglePlayServices::submitScore(kLeaderboardHighScore, 800);
        EXPECT_EQ(table.best(kLeaderboardHighScore), 900);
        GooglePlayServices::showLeaderboards();
        EXPECT_EQ(text("highScoreBest"), "High Score: 900");
        // Closed so that the next round's text is read from a panel built after its own insert.
        ASSERT_TRUE(tapOverlay("closeButton"));
    }
}

TEST_F(DesktopServicesTest, AnEmptyBoardShowsNoneYet) {
    GooglePlayServices::showLeaderboards();
    EXPECT_EQ(text("highScoreBest"), "High Score: none yet");
}

// --- Section: sharing ---

TEST_F(DesktopServicesTest, ShareCopiesTheBestsToTheClipboard) {
    std::vector<std::string> copied;
    // The writer's result tells the services whether the copy worked. It refers to the local list,
    // so it must not be called once this test has returned; the second writer below takes its
    // place before then.
    DesktopServices::getInstance().setClipboardWriter([&copied](const std::string& value) {
        copied.push_back(value);
        return true;
    });
    wrapper::saveData(4200, "highScore");
    wrapper::saveData(17, "maxRow");
    wrapper::wrapShare();
    ASSERT_EQ(copied.size(), 1U);
    EXPECT_EQ(copied[0], "My high score in Vantrel is 4200 and my best row is 17. Can you beat that?");
    EXPECT_EQ(text("toastText"), "Share text copied to the clipboard");

    // A writer that returns false stands for a desktop without a clipboard: the toast changes and
    // the text goes to the log instead of being lost.
    DesktopServices::getInstance().setClipboardWriter([](const std::string&) { return false; });
    wrapper::wrapShare();
    EXPECT_EQ(text("toastText"), "No clipboard here to share to");
    EXPECT_TRUE(log.contains("the text was: My high score in Vantrel is 4200"));
}

// --- Section: store pages ---

TEST_F(DesktopServicesTest, OnlyHttpAndHttpsAddressesAreOpenable) {
    // An address needs http or https in either case, directly followed by :// and a host, and no
    // blank or line break anywhere. Shell characters are allowed because the address is handed
    // over as an argument. A leading dash is refused, as a program could take it for an option.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/app?id=1", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://example.com/a;b&c|d$(e)'f\"", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"-https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--option", false},
        {" https://example.com", false},
    };
    for (const auto& [url, openable] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(UrlOpener::isOpenable(url), openable);
    }
}

// Points the opener's environment variable at a small script, so the tests can read back what was
// passed and no browser is started.
class StorePageTest : public DesktopServicesTest {
protected:
    void SetUp() override {
        DesktopServicesTest::SetUp();
        record = scratch.path("arguments.txt");
        // Writes its argument count, then each argument on a line of its own.
        const std::string opener = scratch.path("opener.sh");
        // The count is written with > and the arguments with >>, so each run starts the record
        // afresh. One address gives 1, then the address, each on its own line.
        hosttest::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" > \"" + record +
                                        "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record + "\"; done\n");
        ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);
        ASSERT_EQ(::setenv("VANTREL_URL_OPENER", opener.c_str(), 1), 0);
    }
    void TearDown() override {
        ::unsetenv("VANTREL_URL_OPENER");
        DesktopServicesTest::TearDown();
    }

    // Waits for the one opener this test started.
    static void waitForOpener() {
        // Waiting for any child is enough because the test has a single one at a time. Once it has
        // ended, the record is complete and can be read.
        int status = 0;
        ASSERT_GT(::waitpid(-1, &status, 0), 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::string record;
};

TEST_F(StorePageTest, TheAddressReachesTheOpenerAsItsOneArgument) {
    // Every character a shell would act on, which must reach the opener untouched.
    const std::string url = "https://example.com/app?id=1;touch${IFS}x&q=$(id)'`x`\"|cat";
    // A value here means that the opener was started; how it ended is known only after the wait.
    ASSERT_TRUE(DesktopServices::getInstance().urlOpener().open(url).has_value());
    waitForOpener();
    EXPECT_EQ(hosttest::readFile(record), "1\n" + url + "\n");
}

TEST_F(StorePageTest, OpenUrlOpensEachPromotedGamesPage) {
    // A number other than 0 and 1 is tried too: 7 gets the same page as 1.
    const std::pair<int, const char*> cases[] = {
        {0, VANTREL_BRISKO_URL}, {1, VANTREL_FENNICK_URL}, {7, VANTREL_FENNICK_URL}};
    for (const auto& [which, url] : cases) {
        SCOPED_TRACE(which);
        wrapper::openURL(which);
        // Each round waits before reading, so the record holds this address and not the previous
        // one.
        waitForOpener();
        EXPECT_EQ(hosttest::readFile(record), std::string("1\n") + url + "\n");
        EXPECT_EQ(text("toastText"), "Opening the store page");
    }
}

TEST_F(StorePageTest, ARefusedAddressStartsNothing) {
    host::AccesBrowerPopUp("file:///etc/passwd");
    EXPECT_EQ(text("toastText"), "The store page cannot be opened");
    EXPECT_TRUE(log.contains("only http and https addresses are opened"));
    int status = 0;
    // With no child at all waitpid returns -1; it would return 0 for one still running, so this
    // shows that nothing was started.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

// In a window the opener is not waited for; its failure, seen when it ends, replaces the toast.
TEST_F(StorePageTest, AnOpenerThatFailsAfterItStartedIsReportedWhenItEnds) {
    const std::string failing = scratch.path("failing.sh");
    hosttest::writeFile(failing, "#!/bin/sh\nexit 3\n");
    ASSERT_EQ(::chmod(failing.c_str(), 0700), 0);
    ASSERT_EQ(::setenv("VANTREL_URL_OPENER", failing.c_str(), 1), 0);
    host::AccesBrowerPopUp("https://example.com/app");
    // The script could be started, so at first the toast says the page is opening; its exit status
    // is not yet known.
    EXPECT_EQ(text("toastText"), "Opening the store page");
    // Allows the script time to end, then collects it and swaps the toast for the failure.
    EXPECT_TRUE(DesktopServices::getInstance().collectOpeners(10.0));
    EXPECT_EQ(text("toastText"), "The store page cannot be opened");
    EXPECT_TRUE(log.contains("vantrel: the URL opener did not open https://example.com/app: it exited with status 3"));
    // Collected: nothing is left to wait for, and nothing is reported twice.
    EXPECT_FALSE(DesktopServices::getInstance().collectOpeners());
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(StorePageTest, AMissingOpenerIsReported) {
    // Unlike the failing script, a file that does not exist cannot be started, so open itself
    // returns no value and there is no child to collect.
    ASSERT_EQ(::setenv("VANTREL_URL_OPENER", scratch.path("no-such-opener").c_str(), 1), 0);
    EXPECT_FALSE(DesktopServices::getInstance().urlOpener().open("https://example.com").has_value());
    EXPECT_TRUE(log.contains("cannot start the URL opener"));
}

} // namespace
