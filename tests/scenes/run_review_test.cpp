// The game-over panel's additions: the new-best line, shown only when the run beat a stored record
// (and saying which), and the review, which lists the run's questions with their captions,
// pictures, right answers, times and verdicts, scrolls with a drag and closes again.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "progress/point_system.h"
#include "scenes/run_review.h"
#include "tests/support/bare_screens.h"
#include "tests/support/feel_fixture.h"
#include "tests/support/recording_sound.h"

namespace {

class RunReviewTest : public FeelFixture {
protected:
    std::string newBestLine() const {
        auto* label = dynamic_cast<engine::Label*>(named("newBestLabel"));
        return label != nullptr ? label->getString() : "";
    }
    static std::string text(engine::Node* row, const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(engine::testing::Harness::findByName(row, name));
        return label != nullptr ? label->getString() : "";
    }
    RunReview* review() const { return dynamic_cast<RunReview*>(named("RunReview")); }
};

TEST_F(RunReviewTest, TheNewBestLineShowsOnlyWhenAStoredRecordFell) {
    struct Case {
        const char* name;
        int storedHighScore; // -1: the run's own score, so it is equalled, not beaten
        int storedBestRow;
        const char* line;
    } cases[] = {
        {"a first run beats both", 0, 0, "New high score and max row!"},
        {"a better score only", 0, 50, "New high score!"},
        {"a longer row only", 99999999, 0, "New max row!"},
        {"neither", 99999999, 50, ""},
        {"an equalled score is no record", -1, 50, ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        startRun();
        answerRight(1.0f);
        wrapper::saveData(each.storedHighScore < 0 ? hud()->score : each.storedHighScore, "highScore");
        wrapper::saveData(each.storedBestRow, "maxRow");
        endRunFromPause();
        EXPECT_EQ(newBestLine(), each.line);
    }
}

TEST_F(RunReviewTest, TheReviewListsTheRunsQuestionsAndHowEachWent) {
    wrapper::saveData(10, "hints");
    startRun();
    // 1: right after about a second; 2: a wrong tap first; 3: hinted to its end; 4 to 7: right;
    // 8: left open.
    answerRight(1.0f);
    tapOption(wrongPosition());
    answerRight(0.5f);
    for (int hint = 0; hint < 5 && RunRecord::questions().size() == 3; ++hint)
        tapHint();
    for (int question = 4; question <= 7; ++question)
        answerRight(0.3f);
    ASSERT_EQ(RunRecord::questions().size(), 8u);
    const std::vector<ReviewedQuestion> asked = RunRecord::questions();
    endRunFromPause();

    // The review button takes no tap while the panel fades in; then it opens the list over it.
    tapNode(named("reviewButton"));
    EXPECT_EQ(review(), nullptr);
    harness->advance(0.3f);
    tapNode(named("reviewButton"));
    ASSERT_NE(review(), nullptr);
    engine::ScrollView* list = review()->list;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getContainer()->getChildrenCount(), 8u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i + 1);
        engine::Node* row = list->getContainer()->getChildByName("reviewRow" + std::to_string(i + 1));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text(row, "reviewCaption"), asked[i].caption);
        auto* picture = dynamic_cast<engine::Sprite*>(row->getChildByName("reviewPicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getSpriteFrameName(), asked[i].picture);
        std::vector<std::string> answers;
        for (engine::Node* child : row->getChildren())
            if (child->getName() == "reviewAnswer")
                answers.push_back(dynamic_cast<engine::Sprite*>(child)->getSpriteFrameName());
        EXPECT_EQ(answers, asked[i].answers);
        EXPECT_EQ(answers.size(), asked[i].kind == 2 ? 5u : asked[i].kind == 3 ? 2u : 1u);
    }
    auto verdict = [&](int row) {
        return text(list->getContainer()->getChildByName("reviewRow" + std::to_string(row)), "reviewVerdict");
    };
    auto time = [&](int row) {
        return text(list->getContainer()->getChildByName("reviewRow" + std::to_string(row)), "reviewTime");
    };
    EXPECT_EQ(verdict(1), "right");
    EXPECT_EQ(time(1), "1.0 s");
    EXPECT_EQ(verdict(2), "right after 1 wrong tap");
    EXPECT_EQ(verdict(3), "hinted");
    EXPECT_EQ(verdict(4), "right");
    EXPECT_EQ(verdict(8), "not answered");
    EXPECT_EQ(time(8), "open");
    // The question's own caption is what the first row shows.
    EXPECT_FALSE(asked[0].caption.empty());
}

TEST_F(RunReviewTest, TheListScrollsWithADragAndTheReviewCloses) {
    startRun();
    for (int question = 1; question <= 9; ++question)
        answerRight(0.3f);
    endRunFromPause();
    harness->advance(0.3f);
    tapNode(named("reviewButton"));
    ASSERT_NE(review(), nullptr);
    engine::ScrollView* list = review()->list;
    ASSERT_GT(list->maxScroll(), 0.0f) << "ten rows do not fit";
    // Nothing of the results panel shows beside or through it, and a bar says there is more.
    engine::Node* shade = named("reviewShade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getDisplayedOpacity(), 255);
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    EXPECT_TRUE(shade->getWorldBoundingBox().containsPoint(engine::Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(shade->getWorldBoundingBox().containsPoint(engine::Vec2(screen.width, screen.height)));
    ASSERT_NE(list->getScrollBar(), nullptr);
    EXPECT_TRUE(list->getScrollBar()->isVisible());
    engine::Node* first = list->getContainer()->getChildByName("reviewRow1");
    const float before = first->getWorldBoundingBox().getMinY();

    const engine::Rect box = list->getWorldBoundingBox();
    harness->touchDown(box.getMidX(), box.getMinY() + 100.0f);
    harness->touchMove(box.getMidX(), box.getMinY() + 300.0f);
    harness->touchMove(box.getMidX(), box.getMinY() + 500.0f);
    harness->touchUp(box.getMidX(), box.getMinY() + 500.0f);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 400.0f);
    EXPECT_FLOAT_EQ(first->getWorldBoundingBox().getMinY(), before + 400.0f);
    // A long drag stops at the list's end.
    harness->touchDown(box.getMidX(), box.getMinY() + 10.0f);
    harness->touchMove(box.getMidX(), box.getMaxY() + 5000.0f);
    harness->touchUp(box.getMidX(), box.getMaxY() + 5000.0f);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), list->maxScroll());

    // The panel's own buttons sit under the review and take no tap while it is up.
    tapNode(named("retryButton"));
    harness->advanceFrames(1);
    EXPECT_NE(review(), nullptr);
    tapNode(named("closeReviewButton"));
    EXPECT_EQ(review(), nullptr);
    ASSERT_NE(named("GameOver"), nullptr);
}

TEST_F(RunReviewTest, ALongRunListsItsFirstQuestionsAndItsLastAndSaysHowManyItLeftOut) {
    startRun();
    answerRight(0.3f);
    endRunFromPause();
    std::vector<ReviewedQuestion> questions(RunRecord::kMaxQuestions, RunRecord::questions().front());
    questions.back().caption = "the last";
    ASSERT_NE(RunReview::open(named("GameOver"), questions, 57), nullptr);
    auto* title = dynamic_cast<engine::Label*>(named("reviewTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Your run: " + std::to_string(RunRecord::kMaxQuestions + 57) + " questions");
    engine::Node* container = review()->list->getContainer();
    auto* gap = dynamic_cast<engine::Label*>(container->getChildByName("reviewLeftOut"));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->getString(), "57 questions left out of this list");
    // The line sits between the last but one row and the last, which is the run's last question.
    engine::Node* lastButOne = container->getChildByName("reviewRow" + std::to_string(RunRecord::kMaxQuestions - 1));
    engine::Node* last = container->getChildByName("reviewRow" + std::to_string(RunRecord::kMaxQuestions));
    ASSERT_NE(lastButOne, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(text(last, "reviewCaption"), "the last");
    EXPECT_LT(gap->getBoundingBox().getMaxY(), lastButOne->getBoundingBox().getMinY() + 0.01f);
    EXPECT_GT(gap->getBoundingBox().getMinY(), last->getBoundingBox().getMaxY() - 0.01f);
    // The list holds every row and the line, from its top to its foot.
    EXPECT_FLOAT_EQ(container->getChildByName("reviewRow1")->getBoundingBox().getMaxY(),
                    review()->list->getContentHeight());
    EXPECT_NEAR(last->getBoundingBox().getMinY(), 0.0f, 0.01f);
}

TEST_F(RunReviewTest, EachRowSaysWhatHappenedToItsQuestion) {
    startRun();
    answerRight(0.3f);
    endRunFromPause();
    struct Case {
        int wrongTaps;
        bool hinted;
        bool completed;
        const char* verdict;
    };
    const Case cases[] = {
        {0, false, true, "right"},
        {0, true, true, "hinted"},
        {1, false, true, "right after 1 wrong tap"},
        {2, true, true, "right after 2 wrong taps, hinted"},
        {0, false, false, "not answered"},
        {3, false, false, "not answered, 3 wrong taps"},
        {0, true, false, "not answered, hinted"},
    };
    std::vector<ReviewedQuestion> questions;
    for (const Case& test : cases) {
        ReviewedQuestion question = RunRecord::questions().front();
        question.wrongTaps = test.wrongTaps;
        question.hinted = test.hinted;
        question.completed = test.completed;
        questions.push_back(question);
    }
    ASSERT_NE(RunReview::open(named("GameOver"), questions, 0), nullptr);
    engine::Node* container = review()->list->getContainer();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].verdict);
        engine::Node* row = container->getChildByName("reviewRow" + std::to_string(i + 1));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text(row, "reviewVerdict"), cases[i].verdict);
        // Within its half of the row, clear of the caption.
        engine::Node* label = row->getChildByName("reviewVerdict");
        EXPECT_LE(label->getBoundingBox().size.width, 0.5f * row->getContentSize().width + 0.01f);
    }
}

TEST_F(RunReviewTest, ARunThatRaisesTheLevelOrTheRankSaysSoWithItsSound) {
    struct Case {
        const char* name;
        int exp;
        int lp;
        int answered;
        const char* line; // empty: none
        const char* badge;
    };
    // Level 1 a few points short of level 2; level 30 a point short of the second tier; a run
    // that raises neither.
    const Case cases[] = {
        {"a level gained", 4990, 0, 1, "Level 2!", ""},
        {"a rank gained", 2200000, 199, 6, "Silver rank!", "SilverBage.png"},
        {"nothing gained", 0, 0, 0, "", ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        wrapper::saveData(each.exp, "exp");
        wrapper::saveData(each.lp, "lp");
        // As the menu before the run loads them: the score panel stores LP only from level 30 on.
        PointSystem::resetForTests();
        PointSystem::loadData();
        PointSystem::getLevel();
        RecordingSound sound;
        startRun();
        for (int question = 0; question < each.answered; ++question)
            answerRight(0.1f);
        const int score = hud()->score;
        endRunFromPause();
        SCOPED_TRACE("score " + std::to_string(score));
        auto* line = dynamic_cast<engine::Label*>(named("levelUpLabel"));
        if (*each.line == '\0') {
            EXPECT_EQ(line, nullptr);
        } else {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->getString(), each.line);
        }
        auto* badge = dynamic_cast<engine::Sprite*>(named("levelUpBadge"));
        EXPECT_EQ(badge != nullptr ? badge->getSpriteFrameName() : std::string(), each.badge);
        // Heard once the figures have counted up and the record's fanfare is over.
        (void)sound.take();
        harness->advance(3.0f);
        const std::vector<std::string> heard = sound.take();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string("levelup")), *each.line == '\0' ? 0 : 1);
    }
}

TEST_F(RunReviewTest, WithTheSwitchOffThePanelIsBare) {
    BareScreens bare;
    startRun();
    answerRight(1.0f);
    while (!hud()->isGameOver())
        tapOption(wrongPosition());
    EXPECT_EQ(named("newBestLabel"), nullptr);
    EXPECT_EQ(named("reviewButton"), nullptr);
}

} // namespace
