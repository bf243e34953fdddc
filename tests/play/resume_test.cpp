// Tests of a run kept across the end of the process: the screen a continued run rebuilds against
// the one left behind, for each kind of question with answers placed and options taken away; the
// figures and the stopwatch it comes back with; its results stored once when it ends, continued or
// given up; a saved run that is damaged, of another version or not of the bank set aside with a
// line while the menu shows as usual; the background keeping the run; a hint kept with the run.
#include "scenes/back_key.h"
#include "tests/support/run_fixture.h"

#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "progress/run_record.h"
#include "progress/saved_run.h"
#include "scenes/game_app.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"
#include "scenes/pause_panel.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using engine::Node;

class ResumeTest : public RunFixture {
protected:
    // What the question shows, one line a node of the quiz layer's tree, in a stable order.
    std::vector<std::string> questionTree() const {
        std::vector<std::string> lines;
        describe(quiz(), "", lines);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static void describe(Node* node, const std::string& path, std::vector<std::string>& lines) {
        if (node == nullptr) return;
        const std::string here =
            path + "/" + node->typeName() + ":" + node->getName() + "#" + std::to_string(node->getTag());
        char figures[160];
        std::snprintf(figures, sizeof figures, " at %.3f,%.3f scale %.4f,%.4f size %.2fx%.2f z %d opacity %d",
                      node->getPositionX(), node->getPositionY(), node->getScaleX(), node->getScaleY(),
                      node->getContentSize().width, node->getContentSize().height, node->getLocalZOrder(),
                      node->getOpacity());
        std::string line = here + figures + (node->isVisible() ? " shown" : " hidden");
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) line += " frame " + sprite->getSpriteFrameName();
        if (auto* button = dynamic_cast<engine::ImageButton*>(node)) {
            const engine::Rect& area = button->getHitArea();
            std::snprintf(figures, sizeof figures, " hit %.2f,%.2f %.2fx%.2f", area.origin.x, area.origin.y,
                          area.size.width, area.size.height);
            line += std::string(button->isEnabled() ? " enabled" : " disabled") + figures;
        }
        if (auto* label = dynamic_cast<engine::Label*>(node)) line += " text " + label->getString();
        lines.push_back(line);
        for (Node* child : node->getChildren())
            describe(child, here, lines);
    }

    // Taps every right answer of the question on screen, in order.
    void answerQuestion() {
        const int k = kind();
        for (int n = 1; n <= (k == 1 ? 1 : k == 2 ? 5 : 2); ++n)
            tapOption(rightPosition(n));
    }

    // The process ends here: what lives in memory is gone, the store stays. The next launch comes
    // to the menu, which offers the kept run.
    MainScene* relaunch() {
        harness->runScene(engine::Scene::create());
        harness->advanceFrames(1);
        QuizGraphic::resetForTests();
        quizer_state::resetForTests();
        PointSystem::resetForTests();
        wrapper::resetForTesting();
        MainScene::resetForTesting();
        wrapper::loadData("firstTime");
        harness->runScene(HelloWorld::createScene());
        harness->advanceFrames(70);
        return dynamic_cast<MainScene*>(named("MainScene"));
    }
    static int countPrefix(const engine::LogCapture& log, const std::string& prefix) {
        return static_cast<int>(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    std::optional<SavedRun> kept() {
        std::string problem;
        return SavedRun::decode(engine::Store::getInstance().getString(SavedRun::kKey), problem);
    }
    // The launch on a store that keeps `text`: it is set aside with one line before anything is
    // offered, and the menu is left to answer touches as usual.
    MainScene* expectSetAsideAtLaunch(const std::string& text) {
        engine::LogCapture log;
        MainScene* menu = relaunch();
        EXPECT_NE(menu, nullptr);
        EXPECT_EQ(named("ResumePanel"), nullptr);
        EXPECT_FALSE(MainScene::isListenerDisabled());
        EXPECT_EQ(countPrefix(log, "Saved run set aside: "), 1);
        EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), "");
        EXPECT_EQ(engine::Store::getInstance().getString("savedRunSetAside"), text.substr(0, SavedRun::kMaxText));
        return menu;
    }
    // The next launch, and Continue on its offer.
    void continueAfterRelaunch() {
        relaunch();
        tapNode(named("continueButton"));
        harness->advanceFrames(60);
        ASSERT_NE(hud(), nullptr);
        ASSERT_NE(quiz(), nullptr);
    }
    // Opens the pause and presses End run on it.
    void endFromPause() {
        ASSERT_TRUE(PausePanel::pauseRun());
        tapNode(named("endRunButton"));
    }
    // A run left on a question of the kind with its first right answer placed (kinds 2 and 3) and
    // one option taken away by a wrong answer.
    void playInto(int wanted) {
        startRun();
        askKind(wanted);
        harness->advanceFrames(90);
        // The question as redrawn is the one a first answer keeps.
        tapOption(wrongPosition());
        harness->advanceFrames(40);
        if (wanted != 1) tapOption(rightPosition(1));
        harness->advanceFrames(90);
    }
};

TEST_F(ResumeTest, ContinuingRebuildsTheSameScreenAndFiguresForEveryKind) {
    for (const int wanted : {1, 2, 3}) {
        SCOPED_TRACE("kind " + std::to_string(wanted));
        SavedRunStore::clear();
        playInto(wanted);
        ASSERT_EQ(kind(), wanted);
        const std::vector<std::string> before = questionTree();
        const int lives = hud()->lives;
        const int score = hud()->score;
        const int row = hud()->row;
        const int maxRow = hud()->maxRow;
        const std::string rowText = hud()->rowLabel->getString();
        const std::optional<SavedRun> run = kept();
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->lives, lives);
        EXPECT_EQ(lives, 2) << "the wrong answer took a life";
        // Index 0, the wrong option and, in kinds 2 and 3, the right one placed in its slot.
        EXPECT_EQ(std::count(run->options.begin(), run->options.end(), ""), wanted == 1 ? 2 : 3);

        MainScene* menu = relaunch();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(named("ResumePanel"), nullptr);
        EXPECT_TRUE(MainScene::isListenerDisabled());
        tapNode(named("continueButton"));
        harness->advanceFrames(2);
        ASSERT_NE(quiz(), nullptr);
        EXPECT_FALSE(MainScene::isListenerDisabled());
        EXPECT_NEAR(quiz()->elapsed, static_cast<float>(run->elapsedMilliseconds) / 1000.0f, 0.05f);
        harness->advanceFrames(90);
        EXPECT_EQ(kind(), wanted);
        EXPECT_EQ(questionTree(), before);
        EXPECT_EQ(hud()->lives, lives);
        EXPECT_EQ(hud()->score, score);
        EXPECT_EQ(hud()->row, row);
        EXPECT_EQ(hud()->maxRow, maxRow);
        EXPECT_EQ(hud()->rowLabel->getString(), rowText);
        EXPECT_EQ(hud()->livesLabel->getString(), "Lives 2");

        // The rest of the question answers as it would have: the right answers complete it.
        const int slots = wanted == 1 ? 1 : wanted == 2 ? 5 : 2;
        for (int n = wanted == 1 ? 1 : 2; n <= slots; ++n)
            tapOption(rightPosition(n));
        harness->advanceFrames(2);
        EXPECT_EQ(hud()->row, row + 1);
        EXPECT_GT(hud()->score, score);
    }
}

TEST_F(ResumeTest, AContinuedRunStoresItsResultsOnceWithTheScoreFromBeforeTheEnd) {
    engine::LogCapture log;
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    harness->advanceFrames(60);
    const int earned = hud()->score;
    ASSERT_GT(earned, 0);
    relaunch();
    tapNode(named("continueButton"));
    harness->advanceFrames(60);
    ASSERT_EQ(hud()->score, earned);
    for (int tries = 0; tries < 12 && hud()->lives > 0; ++tries) {
        harness->advanceFrames(30);
        tapOption(wrongPosition());
    }
    harness->advanceFrames(60);
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), earned);
    EXPECT_EQ(wrapper::loadData("highScore"), earned);
    EXPECT_EQ(wrapper::loadData("maxRow"), 1);
    EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), "");
    // Nothing is offered again, and the menu answers touches.
    relaunch();
    EXPECT_EQ(named("ResumePanel"), nullptr);
    EXPECT_FALSE(MainScene::isListenerDisabled());
    EXPECT_EQ(wrapper::loadData("exp"), earned);
}

TEST_F(ResumeTest, GivingUpStoresTheResultsOnceAndShowsTheGameOverPanel) {
    engine::LogCapture log;
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    harness->advanceFrames(60);
    const int earned = hud()->score;
    relaunch();
    tapNode(named("giveUpButton"));
    // A second press before the scene changes builds nothing more.
    tapNode(named("giveUpButton"));
    harness->advanceFrames(60);
    ASSERT_NE(named("GameOver"), nullptr);
    EXPECT_TRUE(hud()->isGameOver());
    EXPECT_EQ(hud()->lives, 0);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), earned);
    EXPECT_EQ(wrapper::loadData("highScore"), earned);
    EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), "");
    // Home: the menu as usual, no offer, no guard, and the figures as the end left them.
    harness->advanceFrames(60);
    tapNode(named("homeButton"));
    harness->advanceFrames(70);
    ASSERT_NE(named("MainScene"), nullptr);
    EXPECT_EQ(named("ResumePanel"), nullptr);
    EXPECT_FALSE(MainScene::isListenerDisabled());
    EXPECT_EQ(wrapper::loadData("exp"), earned);
}

// The offer dims the menu behind it, and waits for its answer: back takes nothing away (the run
// is still kept and offered) and tells the host it was taken, so the game is not left either.
TEST_F(ResumeTest, TheOfferDimsTheMenuAndBackKeepsIt) {
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    const std::string kept = engine::Store::getInstance().getString(SavedRun::kKey);
    ASSERT_NE(kept, "");
    relaunch();
    ASSERT_NE(named("ResumePanel"), nullptr);
    const Node* shade = named("resumeShade");
    ASSERT_NE(shade, nullptr);
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    EXPECT_GE(shade->getContentSize().width, visible.width);
    EXPECT_GE(shade->getContentSize().height, visible.height);
    EXPECT_GT(shade->getOpacity(), 0);
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(BackKey::press());
        harness->advanceFrames(30);
    }
    EXPECT_NE(named("ResumePanel"), nullptr);
    EXPECT_EQ(named("GameOver"), nullptr);
    EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), kept);
    // The choice still answers.
    tapNode(named("continueButton"));
    harness->advanceFrames(60);
    EXPECT_NE(named("GameScene"), nullptr);
}

TEST_F(ResumeTest, ASavedRunThatCannotBeReadIsSetAsideWithALineAndTheMenuShowsAsUsual) {
    startRun();
    harness->advanceFrames(30);
    const std::string good = engine::Store::getInstance().getString(SavedRun::kKey);
    ASSERT_FALSE(good.empty());
    std::string otherVersion = good;
    otherVersion.replace(0, otherVersion.find('\n'), "vantrel-run 2");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"damaged", good.substr(0, good.size() / 2) + "\x01\xff"},
        {"another version", otherVersion},
        {"too long", good + std::string(SavedRun::kMaxText, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::Store::getInstance().setString(SavedRun::kKey, c.text));
        MainScene* menu = expectSetAsideAtLaunch(c.text);
        ASSERT_NE(menu, nullptr);
        // The menu starts a run as always.
        tapNode(menu->tapButton);
        harness->advanceFrames(60);
        ASSERT_NE(hud(), nullptr);
        EXPECT_EQ(hud()->lives, 3);
    }
}

TEST_F(ResumeTest, ASavedRunNotOfTheBankIsSetAsideAtTheLaunchAndAFreshRunStarts) {
    startRun();
    harness->advanceFrames(30);
    std::optional<SavedRun> run = kept();
    ASSERT_TRUE(run.has_value());
    run->score = 4000;
    // A picture of another row of the bank: well formed, but not the question this row asks.
    run->picture = "MainBot.png";
    ASSERT_TRUE(SavedRunStore::save(*run));
    MainScene* menu = expectSetAsideAtLaunch(engine::Store::getInstance().getString(SavedRun::kKey));
    ASSERT_NE(menu, nullptr);
    tapNode(menu->tapButton);
    harness->advanceFrames(60);
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->score, 0);
    EXPECT_EQ(hud()->lives, 3);
    EXPECT_NE(quiz()->answerMenu, nullptr);
    // The fresh run is the one now kept.
    const std::optional<SavedRun> now = kept();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->score, 0);
}

// A kept run that lies about its question is set aside at the launch, before it is offered: no tap
// could answer what it would build, or it would show what its question does not.
TEST_F(ResumeTest, AKeptRunThatLiesIsSetAsideAtTheLaunchBeforeItIsOffered) {
    struct Case {
        const char* what;
        int kind;
        std::function<void(SavedRun&)> lie;
    };
    const auto otherRow = [](const SavedRun& run) { return run.record == 2 ? 3 : 2; };
    const auto aWrongOne = [](const SavedRun& run) {
        for (int position = 1; position <= 9; ++position)
            if (!run.options[static_cast<std::size_t>(position)].empty() &&
                std::find(run.correctTags.begin(), run.correctTags.end(), position) == run.correctTags.end())
                return static_cast<std::size_t>(position);
        return std::size_t{0};
    };
    const std::vector<Case> cases = {
        {"another champion's picture", 2,
         [&](SavedRun& run) { run.picture = ChampionBank::record(otherRow(run))[ChampionField::kPortraitFrame]; }},
        {"another champion's caption over its picture", 2,
         [&](SavedRun& run) { run.caption = ChampionBank::record(otherRow(run))[ChampionField::kName]; }},
        {"another item's caption", 3,
         [&](SavedRun& run) { run.caption = ItemBank::record(otherRow(run))[ItemField::kName]; }},
        {"an option of no picture", 1, [&](SavedRun& run) { run.options[aWrongOne(run)] = "nothing.png"; }},
        {"an option of another kind", 2,
         [&](SavedRun& run) {
             run.options[aWrongOne(run)] = ChampionBank::record(otherRow(run))[ChampionField::kPortraitFrame];
         }},
        {"a right answer neither on the grid nor in its slot", 2,
         [](SavedRun& run) { run.options[static_cast<std::size_t>(run.correctTags[2])] = ""; }},
        {"the ability's right answer gone", 1,
         [](SavedRun& run) { run.options[static_cast<std::size_t>(run.correctTags[0])] = ""; }},
        {"every slot filled with a slot still next", 2,
         [](SavedRun& run) {
             for (std::size_t slot = 1; slot <= 5; ++slot) {
                 run.slotFilled[slot] = true;
                 run.options[static_cast<std::size_t>(run.correctTags[slot - 1])] = "";
             }
             run.nextSlot = 5;
         }},
        {"a next slot past the last", 2, [](SavedRun& run) { run.nextSlot = 6; }},
        {"an item's next slot past its last", 3, [](SavedRun& run) { run.nextSlot = 3; }},
        {"all nine options empty", 1, [](SavedRun& run) { run.options.fill(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedRunStore::clear();
        playInto(c.kind);
        ASSERT_EQ(kind(), c.kind);
        std::optional<SavedRun> run = kept();
        ASSERT_TRUE(run.has_value());
        c.lie(*run);
        ASSERT_TRUE(SavedRunStore::save(*run));
        expectSetAsideAtLaunch(engine::Store::getInstance().getString(SavedRun::kKey));
    }
}

// Continue shows what was kept: the row's label as it read, the review of the questions before and
// of the one on screen with its wrong tap and hint (and the hint's mark), and the no-repeat list,
// so that no question asked before the end of the process is asked again.
TEST_F(ResumeTest, ContinueShowsTheRowLabelTheReviewTheHintMarkAndTheNoRepeatListAsKept) {
    // One right answer: the row is 1 and its label still reads as the run started.
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    harness->advanceFrames(60);
    ASSERT_EQ(hud()->row, 1);
    const std::string rowText = hud()->rowLabel->getString();
    EXPECT_EQ(rowText, "Row: 0");
    continueAfterRelaunch();
    EXPECT_EQ(hud()->rowLabel->getString(), rowText);

    // Three questions more, then on a champion or item question a wrong tap and a hint.
    wrapper::saveData(5, "hints");
    for (int question = 0; question < 30 && (RunRecord::questions().size() < 4 || kind() == 1); ++question) {
        harness->advanceFrames(30);
        answerQuestion();
    }
    harness->advanceFrames(60);
    ASSERT_NE(kind(), 1);
    tapOption(wrongPosition());
    harness->advanceFrames(30);
    tapHint();
    harness->advanceFrames(60);
    const std::vector<ReviewedQuestion> before = RunRecord::questions();
    ASSERT_GE(before.size(), 4u);
    EXPECT_EQ(before.back().wrongTaps, 1);
    EXPECT_TRUE(before.back().hinted);
    const std::vector<std::string> asked = QuizGraphic::askedListForTests();
    ASSERT_FALSE(asked.empty());
    const std::string rowBefore = hud()->rowLabel->getString();
    EXPECT_EQ(rowBefore, "Rows: 0");

    continueAfterRelaunch();
    EXPECT_EQ(hud()->rowLabel->getString(), rowBefore);
    const std::vector<ReviewedQuestion>& after = RunRecord::questions();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].caption, before[i].caption);
        EXPECT_EQ(after[i].picture, before[i].picture);
        EXPECT_EQ(after[i].answers, before[i].answers);
        EXPECT_EQ(after[i].wrongTaps, before[i].wrongTaps);
        EXPECT_EQ(after[i].hinted, before[i].hinted);
        EXPECT_EQ(after[i].completed, before[i].completed);
        EXPECT_NEAR(after[i].seconds, before[i].seconds, 0.001f);
    }
    // The hint's answer carries its mark again.
    engine::Node* placed = named("placed1");
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed->getChildByName("hintedMark"), nullptr);
    EXPECT_EQ(QuizGraphic::askedListForTests(), asked);
    // The next question is none of those asked before.
    for (int n = 2; n <= (kind() == 2 ? 5 : 2); ++n)
        tapOption(rightPosition(n));
    harness->advanceFrames(10);
    const std::vector<std::string>& now = QuizGraphic::askedListForTests();
    ASSERT_LT(asked.size(), QuizGraphic::kAskedListLimit);
    ASSERT_EQ(now.size(), asked.size() + 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), now.back()), 0);
}

// Two games on one store both offered the same kept run: whichever ends it first counts it, the
// other adds nothing, given up or continued and ended.
TEST_F(ResumeTest, AKeptRunOfferedToTwoGamesIsCountedOnce) {
    for (const bool giveUp : {true, false}) {
        SCOPED_TRACE(giveUp ? "give up in both" : "continue, then end the run, in both");
        engine::Store::getInstance().close();
        ASSERT_TRUE(engine::Store::getInstance().open(directory + (giveUp ? "/a.db" : "/b.db")));
        startRun();
        harness->advanceFrames(60);
        answerQuestion();
        harness->advanceFrames(60);
        const int earned = hud()->score;
        ASSERT_GT(earned, 0);
        // The second game read the offer at its launch.
        const std::optional<SavedRun> offeredToSecond = SavedRunStore::load();
        ASSERT_TRUE(offeredToSecond.has_value());

        relaunch();
        tapNode(named(giveUp ? "giveUpButton" : "continueButton"));
        harness->advanceFrames(60);
        if (!giveUp) endFromPause();
        harness->advanceFrames(60);
        ASSERT_NE(named("GameOver"), nullptr);
        EXPECT_EQ(wrapper::loadData("exp"), earned);

        // The second game answers the same offer.
        SavedRunStore::setPending(*offeredToSecond, giveUp);
        harness->runScene(GameScene::createScene());
        harness->advanceFrames(60);
        if (!giveUp) endFromPause();
        harness->advanceFrames(60);
        ASSERT_NE(named("GameOver"), nullptr);
        EXPECT_EQ(wrapper::loadData("exp"), earned);
        EXPECT_EQ(wrapper::loadData("highScore"), earned);
    }
}

// A kept run copied from another store is not this store's to offer; nor is one put back after its
// run was counted.
TEST_F(ResumeTest, AKeptRunCopiedFromAnotherStoreOrPutBackAfterItWasCountedIsNotOffered) {
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    harness->advanceFrames(60);
    const int earned = hud()->score;
    const std::string text = engine::Store::getInstance().getString(SavedRun::kKey);
    ASSERT_FALSE(text.empty());

    // Another store, which never kept it.
    engine::Store::getInstance().close();
    ASSERT_TRUE(engine::Store::getInstance().open(directory + "/other.db"));
    ASSERT_TRUE(engine::Store::getInstance().setString(SavedRun::kKey, text));
    expectSetAsideAtLaunch(text);
    EXPECT_EQ(wrapper::loadData("exp"), 0);

    // Its own store counts it once; put back afterwards, it is not offered again.
    engine::Store::getInstance().close();
    ASSERT_TRUE(engine::Store::getInstance().open(path));
    relaunch();
    tapNode(named("giveUpButton"));
    harness->advanceFrames(60);
    ASSERT_EQ(wrapper::loadData("exp"), earned);
    ASSERT_TRUE(engine::Store::getInstance().setString(SavedRun::kKey, text));
    expectSetAsideAtLaunch(text);
    EXPECT_EQ(wrapper::loadData("exp"), earned);
}

TEST_F(ResumeTest, GoingToTheBackgroundKeepsTheRunAsItStands) {
    startRun();
    harness->advanceFrames(60);
    const int before = kept()->elapsedMilliseconds;
    harness->advance(2.0f);
    GameApp app;
    app.applicationDidEnterBackground();
    const std::optional<SavedRun> run = kept();
    ASSERT_TRUE(run.has_value());
    EXPECT_GE(run->elapsedMilliseconds, before + 1900);
    EXPECT_NEAR(static_cast<float>(run->elapsedMilliseconds) / 1000.0f, quiz()->elapsed, 0.01f);
    app.applicationWillEnterForeground();
}

TEST_F(ResumeTest, AHintIsKeptWithTheRunItChanged) {
    wrapper::saveData(2, "hints");
    startRun();
    askKind(2);
    harness->advanceFrames(90);
    // The redrawn question is kept by the next answer; then the hint places the next slot.
    tapOption(rightPosition(1));
    harness->advanceFrames(40);
    tapHint();
    harness->advanceFrames(40);
    const std::optional<SavedRun> run = kept();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(wrapper::loadData("hints"), 1);
    EXPECT_TRUE(run->slotFilled[1]);
    EXPECT_TRUE(run->slotFilled[2]);
    EXPECT_EQ(run->nextSlot, 3);
    EXPECT_EQ(run->options[static_cast<std::size_t>(rightPosition(2))], "");
}

TEST_F(ResumeTest, APausedRunIsKeptOnGoingToTheBackgroundAndEndingItFromThePauseClearsIt) {
    engine::LogCapture log;
    startRun();
    harness->advanceFrames(60);
    answerQuestion();
    harness->advanceFrames(60);
    const int earned = hud()->score;
    ASSERT_TRUE(PausePanel::pauseRun());
    harness->advanceFrames(30);
    // The background comes while the pause is up: the run is kept as it stands.
    ASSERT_TRUE(SavedRunStore::clear());
    GameApp app;
    app.applicationDidEnterBackground();
    const std::optional<SavedRun> run = kept();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->score, earned);
    app.applicationWillEnterForeground();
    harness->advanceFrames(30);
    // Ending the run from the pause stores its results once and leaves nothing to continue.
    tapNode(named("endRunButton"));
    harness->advanceFrames(60);
    EXPECT_EQ(log.count("In HUD GAMEOVER"), 1);
    EXPECT_EQ(wrapper::loadData("exp"), earned);
    EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), "");
    app.applicationDidEnterBackground();
    EXPECT_EQ(engine::Store::getInstance().getString(SavedRun::kKey), "");
    relaunch();
    EXPECT_EQ(named("ResumePanel"), nullptr);
    EXPECT_FALSE(MainScene::isListenerDisabled());
}

} // namespace
