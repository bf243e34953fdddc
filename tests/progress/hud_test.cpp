// Tests of the score panel: its layout, the points of a completed question with the speed bonus,
// hints, slow answers and the doubled score, the pop-up and the count-up, the streak and the
// lives, and the end of a run with its stored values, submissions and interstitial.
#include "tests/support/run_fixture.h"

#include "engine/core/log.h"
#include "platform/services_kit.h"
#include "tests/support/fault_vfs.h"

#include <climits>

namespace {

using engine::Node;

class HUDTest : public RunFixture {
protected:
    // A panel on the running scene, as the game scene adds it.
    HUD* makePanel() {
        HUD* panel = HUD::create();
        harness->scene()->addChild(panel, 3);
        return panel;
    }
    static Node* popUp(HUD* panel) { return panel->getChildByName("scorePopUp"); }
    void frames(int count) { harness->advanceFrames(count); }
    // The run ends as it does in play: wrong answers until no life is left.
    static void loseAllLives(HUD* panel) {
        while (!panel->isGameOver())
            panel->wrongAnswer();
    }
};

TEST_F(HUDTest, LayoutAtBothScreenSizes) {
    for (const engine::Size frame : {engine::Size(1536.0f, 2048.0f), engine::Size(1080.0f, 1920.0f)}) {
        SCOPED_TRACE(frame.width);
        startHarness(frame);
        HUD* panel = makePanel();
        const float f = factor();
        const float m = 25.0f / f;
        EXPECT_EQ(panel->topBar->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
        EXPECT_NEAR(panel->topBar->getPositionX(), frame.width / 2.0f, 1e-3f);
        EXPECT_NEAR(panel->topBar->getPositionY(), frame.height + 255.0f / f, 1e-3f);
        EXPECT_NEAR(panel->getMainPos(), panel->topBar->getBoundingBox().getMinY(), 1e-3f);

        struct Expected {
            engine::Label* label;
            engine::Vec2 anchor;
            engine::Vec2 position;
            std::string text;
        };
        const std::vector<Expected> labels = {
            {panel->scoreLabel, {0.5f, 1.0f}, {frame.width / 2.0f, frame.height - m}, "Score: 0"},
            {panel->livesLabel, {0.0f, 1.0f}, {m, frame.height - m}, "Lives 3"},
            {panel->rowLabel, {1.0f, 1.0f}, {frame.width - m, frame.height - m}, "Row: 0"},
        };
        for (const Expected& each : labels) {
            SCOPED_TRACE(each.text);
            EXPECT_EQ(each.label->getString(), each.text);
            EXPECT_EQ(each.label->getAnchorPoint(), each.anchor);
            EXPECT_NEAR(each.label->getPositionX(), each.position.x, 1e-3f);
            EXPECT_NEAR(each.label->getPositionY(), each.position.y, 1e-3f);
            EXPECT_FLOAT_EQ(each.label->getFontSize(), 60.0f / f);
            EXPECT_EQ(each.label->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
        }
        // The hint count sits over the left half of the quiz layer's hint button.
        engine::Sprite* hint = engine::Sprite::createWithSpriteFrameName("hint.png");
        const float hintHeight = hint->getBoundingBox().size.height;
        EXPECT_NEAR(panel->hintCountLabel->getPositionX(), frame.width - m - 60.0f / f, 1e-3f);
        EXPECT_NEAR(panel->hintCountLabel->getPositionY(), panel->getMainPos() - m - hintHeight / 2.0f, 1e-3f);
        EXPECT_EQ(panel->hintCountLabel->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_EQ(panel->hintCountLabel->getLocalZOrder(), 10);

        // The labels fade in over half a second; the bar shows at once.
        EXPECT_EQ(panel->scoreLabel->getOpacity(), 0);
        EXPECT_EQ(panel->topBar->getOpacity(), 255);
        frames(30);
        for (engine::Label* label : {panel->scoreLabel, panel->livesLabel, panel->rowLabel, panel->hintCountLabel})
            EXPECT_EQ(label->getOpacity(), 255);
    }
}

TEST_F(HUDTest, PendingExtraLivesAreTakenByTheNextPanelOnly) {
    wrapper::saveData(2, "extraLives");
    wrapper::saveData(4, "hints");
    HUD* first = makePanel();
    EXPECT_EQ(first->lives, 5);
    EXPECT_EQ(first->livesLabel->getString(), "Lives 5");
    EXPECT_EQ(first->hintCountLabel->getString(), "4");
    EXPECT_EQ(wrapper::loadData("extraLives"), 0);
    EXPECT_EQ(makePanel()->lives, 3);
}

TEST_F(HUDTest, PointsOfACompletedQuestion) {
    struct Case {
        int kind;
        float seconds;
        int hinted;
        int doubled;
        int gained;
        const char* popUp;
    };
    const std::vector<Case> cases = {
        {1, 1.0f, 0, 0, 600, "+600"},
        {1, 0.5f, 0, 0, 1200, "+1200"},
        {1, 1.0f, 1, 0, 300, "+300"},
        // Not below the bonus time: the base less the seconds.
        {1, 2.0f, 0, 0, 298, "+298"},
        {2, 10.5f, 0, 0, 989, "+989"},
        {3, 0.3f, 0, 0, 6666, "+6666"},
        // The doubled sum keeps the fraction until it is truncated: one more than twice the shown points.
        {3, 0.3f, 0, 1, 13333, "+6666 x 2"},
        {2, 4.0f, 0, 1, 4000, "+2000 x 2"},
        // Before the stopwatch's first tick the answer counts as one tick.
        {1, 0.0f, 0, 0, 6000, "+6000"},
        // Slower than the base in seconds: nothing, never a loss, hinted or doubled alike.
        {1, 401.0f, 1, 0, 0, "+0"},
        {2, 1000.0f, 0, 0, 0, "+0"},
        {3, 5000.0f, 0, 1, 0, "+0 x 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.seconds << " " << c.popUp);
        wrapper::saveData(c.doubled, "x2Score");
        HUD* panel = makePanel();
        panel->score = 100;
        panel->didScore(c.kind, c.seconds, c.hinted);
        EXPECT_EQ(panel->score, 100 + c.gained);
        Node* label = popUp(panel);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(dynamic_cast<engine::Label*>(label)->getString(), c.popUp);
        panel->removeFromParent();
    }
}

TEST_F(HUDTest, ScoreSaturatesInsteadOfWrapping) {
    HUD* panel = makePanel();
    panel->score = INT_MAX - 10;
    panel->didScore(3, 0.1f, 0);
    EXPECT_EQ(panel->score, INT_MAX);
    panel->didScore(2, 0.1f, 0);
    EXPECT_EQ(panel->score, INT_MAX);
}

// The points show just under the top bar, the same picture pixels below it on every screen (in
// design units they would land on a small screen's slot bracket).
TEST_F(HUDTest, PopUpSitsUnderTheTopBarAtEverySize) {
    std::vector<float> below;
    for (const engine::Size frame : {engine::Size(1536.0f, 2048.0f), engine::Size(540.0f, 960.0f),
                                     engine::Size(1080.0f, 2400.0f), engine::Size(800.0f, 800.0f)}) {
        SCOPED_TRACE(frame.width);
        startHarness(frame);
        HUD* panel = makePanel();
        panel->didScore(1, 1.0f, 0);
        const Node* label = popUp(panel);
        ASSERT_NE(label, nullptr);
        EXPECT_LT(label->getPositionY(), panel->getMainPos());
        below.push_back((panel->getMainPos() - label->getPositionY()) * factor());
    }
    for (const float pixels : below)
        EXPECT_NEAR(pixels, below.front(), 0.01f);
}

TEST_F(HUDTest, PopUpCountUpAndPulse) {
    HUD* panel = makePanel();
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    panel->didScore(1, 1.0f, 0);
    auto* label = dynamic_cast<engine::Label*>(popUp(panel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), 0);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    EXPECT_FLOAT_EQ(label->getFontSize(), 80.0f / factor());
    EXPECT_GE(label->getPositionX(), visible.width / 20.0f);
    EXPECT_LE(label->getPositionX(), 4.0f * visible.width / 20.0f);
    EXPECT_FLOAT_EQ(label->getPositionY(), visible.height - 200.0f / factor());
    EXPECT_EQ(label->getRotation(), std::round(label->getRotation()));
    EXPECT_GE(label->getRotation(), -30.0f);
    EXPECT_LE(label->getRotation(), 30.0f);
    EXPECT_EQ(label->getOpacity(), 0);

    // Half way through the count-up the label shows part of the total; the pulse is at its peak.
    frames(6);
    EXPECT_GT(panel->scoreLabel->getScale(), 1.1f);
    frames(9);
    const std::string midway = panel->scoreLabel->getString();
    EXPECT_NE(midway, "Score: 0");
    EXPECT_NE(midway, "Score: 600");
    frames(15);
    EXPECT_EQ(panel->scoreLabel->getString(), "Score: 600");
    EXPECT_FLOAT_EQ(panel->scoreLabel->getScale(), 1.0f);
    EXPECT_EQ(label->getOpacity(), 255);
    // Faded out and gone one second after it appeared.
    frames(31);
    EXPECT_EQ(popUp(panel), nullptr);
}

TEST_F(HUDTest, StreakLabelShowsOneLessThanTheRow) {
    HUD* panel = makePanel();
    const std::vector<std::string> shown = {"Row: 0", "Row: 1", "Rows: 2"};
    for (const std::string& text : shown) {
        panel->didScore(1, 1.0f, 0);
        EXPECT_EQ(panel->rowLabel->getString(), text);
    }
    panel->wrongAnswer();
    EXPECT_EQ(panel->rowLabel->getString(), "Rows: 0");
    EXPECT_EQ(panel->row, 0);
    EXPECT_EQ(panel->maxRow, 3);
    panel->didScore(1, 1.0f, 0);
    EXPECT_EQ(panel->maxRow, 3);
}

TEST_F(HUDTest, TheThirdWrongAnswerEndsTheRunOnce) {
    engine::LogCapture log;
    HUD* panel = makePanel();
    panel->wrongAnswer();
    panel->wrongAnswer();
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 0);
    panel->wrongAnswer();
    EXPECT_EQ(panel->livesLabel->getString(), "Lives 0");
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(log.count("init!!!!!!"), 1);
    ASSERT_NE(panel->getChildByName("GameOver"), nullptr);
    EXPECT_EQ(panel->getChildByName("GameOver")->getLocalZOrder(), 1);
    panel->gameOver();
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    // The figures fade out; the bar stays.
    frames(15);
    EXPECT_EQ(panel->scoreLabel->getOpacity(), 0);
    EXPECT_EQ(panel->hintCountLabel->getOpacity(), 0);
    EXPECT_EQ(panel->topBar->getOpacity(), 255);
}

TEST_F(HUDTest, EndOfRunFeedsExperienceBelowLevelThirtyAndLpAtIt) {
    struct Case {
        int exp;
        int lp;
        int score;
        int expAfter;
        std::string lpAfter; // the stored text, "" when never written
    };
    // Level 12 begins at 330000 experience; level 30 at 2175000.
    const std::vector<Case> cases = {
        {340000, 0, 34000, 374000, ""},
        {PointSystem::kExpCap, 0, 4999, PointSystem::kExpCap, "1"},
        {PointSystem::kExpCap, 0, 2499, PointSystem::kExpCap, ""},
        {PointSystem::kExpCap, 40, 25000, PointSystem::kExpCap, "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        store().close();
        ASSERT_TRUE(std::filesystem::remove(path));
        ASSERT_TRUE(store().open(path));
        PointSystem::resetForTests();
        wrapper::saveData(c.exp, "exp");
        if (c.lp != 0) wrapper::saveData(c.lp, "lp");
        PointSystem::loadData();
        HUD* panel = makePanel();
        panel->score = c.score;
        loseAllLives(panel);
        EXPECT_EQ(wrapper::loadData("exp"), c.expAfter);
        if (c.lpAfter.empty())
            EXPECT_EQ(store().getString("lp"), "");
        else
            EXPECT_EQ(wrapper::loadData("lp"), std::stoi(c.lpAfter));
        EXPECT_EQ(PointSystem::getCurrentVariable(0), c.score);
    }
}

// A run that ends while the labels are still fading in: their fade-out stops the fade-in, so no
// label is left over the results. A run that ends later fades them out on the same figure.
TEST_F(HUDTest, ARunEndedWhileTheLabelsFadeInLeavesNoneOverTheResults) {
    for (const int framesBeforeTheEnd : {0, 1, 6, 18, 29, 40}) {
        SCOPED_TRACE(framesBeforeTheEnd);
        startHarness(engine::Size(1536.0f, 2048.0f));
        HUD* panel = makePanel();
        frames(framesBeforeTheEnd);
        loseAllLives(panel);
        const std::vector<engine::Label*> labels = {panel->scoreLabel, panel->livesLabel, panel->rowLabel,
                                                    panel->hintCountLabel};
        std::vector<int> atTheEnd;
        for (engine::Label* label : labels)
            atTheEnd.push_back(label->getOpacity());
        frames(7);
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_LE(labels[i]->getOpacity(), atTheEnd[i]) << labels[i]->getName();
        // The fade-out takes its quarter of a second from wherever the fade-in had got to.
        frames(8);
        for (engine::Label* label : labels)
            EXPECT_EQ(label->getOpacity(), 0) << label->getName();
        frames(60);
        for (engine::Label* label : labels)
            EXPECT_EQ(label->getOpacity(), 0) << label->getName();
        EXPECT_NE(panel->getChildByName("GameOver"), nullptr);
    }
}

TEST_F(HUDTest, OnlyNewBestsAreStoredAndSubmitted) {
    struct Case {
        int score;
        int maxRow;
        std::vector<std::string> submitted;
    };
    const std::vector<Case> cases = {
        {5000, 2, {}},
        {5001, 2, {std::string("submitScore|") + kLeaderboardHighScore + "|5001"}},
        {4000, 3, {std::string("submitScore|") + kLeaderboardMaxRow + "|3"}},
        {7000,
         4,
         {std::string("submitScore|") + kLeaderboardMaxRow + "|4",
          std::string("submitScore|") + kLeaderboardHighScore + "|7000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        wrapper::saveData(5000, "highScore");
        wrapper::saveData(2, "maxRow");
        HUD* panel = makePanel();
        panel->score = c.score;
        panel->maxRow = c.maxRow;
        recording::clearCalls();
        loseAllLives(panel);
        std::vector<std::string> submitted;
        for (const std::string& call : recording::calls())
            if (call.rfind("submitScore", 0) == 0) submitted.push_back(call);
        EXPECT_EQ(submitted, c.submitted);
        EXPECT_EQ(wrapper::loadData("highScore"), std::max(5000, c.score));
        EXPECT_EQ(wrapper::loadData("maxRow"), std::max(2, c.maxRow));
    }
}

// The disk is full at the first write of the end of the run, and SQLite rolls that transaction
// back by itself; room comes back at once. Nothing of the run may be kept then, not the bests alone.
TEST_F(HUDTest, AnEndOfRunThatCannotBeStoredKeepsNoneOfIt) {
    faultvfs::FaultVfs faults;
    store().close();
    ASSERT_TRUE(store().open(path));
    wrapper::saveData(1000, "exp");
    wrapper::saveData(2, "maxRow");
    wrapper::saveData(5000, "highScore");
    wrapper::saveData(1, "x2Score");
    HUD* panel = makePanel();
    panel->score = 7000;
    panel->maxRow = 4;
    recording::clearCalls();
    engine::LogCapture capture;
    faultvfs::FaultVfs::failWrites(1, SQLITE_FULL);
    loseAllLives(panel);
    EXPECT_EQ(faultvfs::FaultVfs::failedWrites(), 1);
    EXPECT_EQ(capture.count("none of them is kept"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), 1000);
    EXPECT_EQ(wrapper::loadData("maxRow"), 2);
    EXPECT_EQ(wrapper::loadData("highScore"), 5000);
    EXPECT_EQ(wrapper::loadData("x2Score"), 1);
    // A best that was not kept is not posted either.
    EXPECT_EQ(countCalls("submitScore"), 0);
    store().close();
}

TEST_F(HUDTest, InterstitialOnlyAboveNineThousandNineHundredNinetyNine) {
    for (const int score : {9999, 10000}) {
        SCOPED_TRACE(score);
        HUD* panel = makePanel();
        panel->score = score;
        recording::clearCalls();
        loseAllLives(panel);
        EXPECT_EQ(countCalls("showFullscreenAd"), score > 9999 ? 1 : 0);
    }
}

TEST_F(HUDTest, DoubledScoreLastsOneRun) {
    wrapper::saveData(1, "x2Score");
    HUD* panel = makePanel();
    panel->didScore(1, 1.0f, 0);
    EXPECT_EQ(panel->score, 1200);
    loseAllLives(panel);
    EXPECT_EQ(wrapper::loadData("x2Score"), 0);
    HUD* next = makePanel();
    next->didScore(1, 1.0f, 0);
    EXPECT_EQ(next->score, 600);
}

TEST_F(HUDTest, HintCountFollowsTheStore) {
    HUD* panel = makePanel();
    EXPECT_EQ(panel->hintCountLabel->getString(), "0");
    wrapper::saveData(7, "hints");
    panel->getHint(panel);
    EXPECT_EQ(panel->hints, 7);
    EXPECT_EQ(panel->hintCountLabel->getString(), "7");
}

TEST_F(HUDTest, ARegisteredPanelIsReleasedWhenItDies) {
    {
        engine::RefPtr<HUD> panel(HUD::create());
        wrapper::setHUD(panel.get());
        EXPECT_EQ(wrapper::getHUD(), panel.get());
        harness->advanceFrames(1);
    }
    EXPECT_EQ(wrapper::getHUD(), nullptr);
}

} // namespace
