// The score panel: its top strip, the points of each completed question with their pop-up, the
// lives and the streak, and the end of a run. Owns nothing outside its own child tree; the
// wrapper's registration of it is cleared when it dies.
#include "progress/hud.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/quiz_events.h"
#include "progress/point_system.h"
#include "progress/practice_run.h"
#include "progress/run_record.h"
#include "progress/saved_run.h"
#include "progress/sound_effects.h"
#include "scenes/game_over.h"
#include "scenes/gui_utils.h"
#include "scenes/practice_done.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";

// The stopwatch ticks every 0.1 s; an answer reported before its first tick counts as one tick,
// so the speed bonus stays bounded.
constexpr float kShortestAnswer = 0.1f;

struct KindScoring {
    float base;
    float bonusTime;
};
// Base points and bonus time of question kinds 1 to 3.
constexpr KindScoring kScoring[3] = {{300.0f, 2.0f}, {1000.0f, 8.0f}, {500.0f, 4.0f}};

// The labels' fade-in at the start of a run, which the end of the run stops.
constexpr int kLabelFadeInTag = 3301;

// The panel's texts, each a number with its words around it ("Score: %d" and the like).
std::string withNumber(const char* before, int value, const char* after = "") {
    return before + std::to_string(value) + after;
}

// Truncates towards zero; values past the int range stay at its ends instead of wrapping.
int saturatingInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

int saturatingAdd(int a, int b) { return saturatingInt(static_cast<double>(a) + static_cast<double>(b)); }

void pulse(engine::Node* node) {
    node->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
}

engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& colour, const char* name) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (label == nullptr) return nullptr;
    label->setTextColor(colour);
    label->setName(name);
    return label;
}

constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

} // namespace

HUD* HUD::create() { return engine::createInitialised<HUD>(); }

HUD::~HUD() { wrapper::releaseHUD(this); }

// --- Section: initialisation ---

bool HUD::init() {
    if (!Layer::init()) return false;
    setName("HUD");

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float w = visible.width;
    const float margin = 25.0f / factor;
    // The bar reaches the screen's top; its figures keep below what the system draws there.
    const engine::Rect safe = GuiUtils::safeArea();

    topBar = engine::Sprite::createWithSpriteFrameName("MainTop.png");
    topBar->setName("topBar");
    topBar->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    topBar->setPosition(origin.x + w / 2.0f, safe.getMaxY() + 255.0f / factor);
    GuiUtils::spanWidth(topBar, w);
    addChild(topBar, 1);
    GuiUtils::reachScreenEdge(topBar, engine::SafeEdge::End);

    // Pending extra lives are taken by the first run that starts after the reward; a run continued
    // had its own and leaves them for the next.
    const int extraLives = SavedRunStore::pending() == nullptr ? wrapper::loadData("extraLives") : 0;
    if (extraLives > 0) {
        lives = saturatingAdd(lives, extraLives);
        wrapper::saveData(0, "extraLives");
    }

    scoreLabel = makeLabel(withNumber("Score: ", score), 60.0f / factor, kWhite, "scoreLabel");
    scoreLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    scoreLabel->setPosition(safe.getMidX(), safe.getMaxY() - margin);
    GuiUtils::keepInSafeArea(scoreLabel, engine::kSafeCentre, engine::kSafeEnd);
    scoreLabel->setOpacity(0);
    addChild(scoreLabel, 1);

    livesLabel = makeLabel(withNumber("Lives ", lives), 60.0f / factor, kWhite, "livesLabel");
    livesLabel->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    livesLabel->setPosition(safe.getMinX() + margin, safe.getMaxY() - margin);
    GuiUtils::keepInSafeArea(livesLabel, engine::kSafeStart, engine::kSafeEnd);
    livesLabel->setOpacity(0);
    addChild(livesLabel, 1);

    rowLabel = makeLabel(withNumber("Row: ", row), 60.0f / factor, kWhite, "rowLabel");
    rowLabel->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    rowLabel->setPosition(safe.getMaxX() - margin, safe.getMaxY() - margin);
    GuiUtils::keepInSafeArea(rowLabel, engine::kSafeEnd, engine::kSafeEnd);
    rowLabel->setOpacity(0);
    addChild(rowLabel, 1);

    hints = wrapper::loadData("hints");

    // The quiz layer puts its hint button here; the count sits over the button's left half.
    engine::Sprite* hintPicture = engine::Sprite::createWithSpriteFrameName("hint.png");
    hintPicture->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    hintPicture->setPosition(safe.getMaxX() - margin, getMainPos() - margin);

    hintCountLabel = makeLabel(withNumber("", hints), 60.0f / factor, kBlack, "hintCountLabel");
    hintCountLabel->setOpacity(0);
    hintCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hintCountLabel->setPosition(hintPicture->getPositionX() - 60.0f / factor,
                                hintPicture->getPositionY() - hintPicture->getBoundingBox().size.height / 2.0f);
    GuiUtils::keepInSafeArea(hintCountLabel, engine::kSafeEnd, engine::kSafeEnd);
    addChild(hintCountLabel, 10);

    for (engine::Label* label : {rowLabel, livesLabel, scoreLabel, hintCountLabel}) {
        engine::Action* fadeIn = engine::FadeIn::create(0.5f);
        fadeIn->setTag(kLabelFadeInTag);
        label->runAction(fadeIn);
    }
    return true;
}

float HUD::bonusTime(int kind) { return kind >= 1 && kind <= 3 ? kScoring[kind - 1].bonusTime : 0.0f; }

float HUD::getMainPos() const { return topBar->getPositionY() - topBar->getBoundingBox().size.height; }

// --- Section: scoring ---

void HUD::didScore(int kind, float seconds, int hinted) {
    // After the last life the run's figures are final: a late report changes nothing.
    if (ended || kind < 1 || kind > 3) return;
    SoundEffects::play(SoundEffects::kQuestion);

    row = saturatingAdd(row, 1);
    if (row > maxRow) maxRow = row;
    if (row >= 2) {
        rowLabel->setString(withNumber(row == 2 ? "Row: " : "Rows: ", row - 1));
        pulse(rowLabel);
    }

    // !(x > 0) also catches a NaN.
    if (!(seconds > 0.0f)) seconds = kShortestAnswer;
    const KindScoring& scoring = kScoring[kind - 1];
    float points = 0.0f;
    if (seconds < scoring.bonusTime)
        points = hinted == 1 ? scoring.base : scoring.base * (scoring.bonusTime / seconds);
    else
        // A slow answer still scores something or nothing, never less: no stored value goes negative.
        points = std::max(0.0f, scoring.base - seconds);
    const int shown = saturatingInt(points);

    // The sum is formed in float and truncated, so a doubled score can gain one point more than
    // twice the points shown.
    const bool doubled = wrapper::loadData("x2Score") == 1;
    const float sum = static_cast<float>(score) + (doubled ? 2.0f * points : points);
    score = saturatingInt(sum);

    const bool doubledNow = wrapper::loadData("x2Score") == 1;
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    engine::Label* popUp =
        makeLabel(withNumber("+", shown, doubledNow ? " x 2" : ""), 80.0f / factor, kBlack, "scorePopUp");
    popUp->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    const engine::Rect safe = GuiUtils::safeArea();
    const float x = safe.getMinX() + engine::randomReal(safe.size.width / 20.0f, 4.0f * safe.size.width / 20.0f);
    // 200 picture pixels below the top, like every other size here: in design units the points
    // would land on the slot bracket of a small screen, and above the top bar's figures on a large one.
    popUp->setPosition(x, safe.getMaxY() - 200.0f / factor);
    GuiUtils::keepInSafeArea(popUp, engine::kSafeStart, engine::kSafeEnd);
    popUp->setRotation(static_cast<float>(engine::randomInt(-30, 30)));
    popUp->setOpacity(0);
    addChild(popUp, 0);
    popUp->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));

    // The label counts up from 0 to the new total; the tween dies with the panel.
    engine::Label* label = scoreLabel;
    runAction(engine::FloatTween::create(0.5f, 0.0f, static_cast<float>(score), [label](float value) {
        label->setString(withNumber("Score: ", saturatingInt(value)));
    }));
    pulse(scoreLabel);
}

void HUD::wrongAnswer() {
    if (ended) return;
    SoundEffects::play(SoundEffects::kWrong);
    // The row's label now reads "Rows: 0" until the row reaches 2 again.
    missed = true;
    // A practice costs no life.
    if (!PracticeRun::active()) {
        lives -= 1;
        livesLabel->setString(withNumber("Lives ", lives));
        pulse(livesLabel);
    }

    row = 0;
    rowLabel->setString(withNumber("Rows: ", row));

    if (lives <= 0) gameOver();
}

// --- Section: end of the run ---

void HUD::gameOver() {
    // The results of a run are stored, submitted and shown once, however the end is reached.
    if (ended) return;
    ended = true;
    engine::log("In HUD GAMEOVER");
    if (PracticeRun::active()) {
        endPractice();
        return;
    }

    // The run's results go to the store as one: a kill at any instant keeps all of them or none.
    // The bests are submitted once they are kept.
    bool newBestRow = false;
    bool newHighScore = false;
    const bool kept = wrapper::saveAsOne([this, &newBestRow, &newHighScore] {
        // The run is counted here, so it can no longer be continued; a run this store counted
        // already (another game continued it too) adds nothing again.
        if (!SavedRunStore::countRun(runIdentity)) return;
        // The level is asked before the experience is stored, so the run that reaches level 30
        // still counts as experience.
        if (PointSystem::getLevel() <= 29) {
            wrapper::saveData(saturatingAdd(wrapper::loadData("exp"), score), "exp");
        } else {
            runLp = saturatingAdd(wrapper::loadData("lp"), score / 2500);
            if (runLp > 0) wrapper::saveData(runLp, "lp");
        }
        newBestRow = maxRow > wrapper::loadData("maxRow");
        if (newBestRow) wrapper::saveData(maxRow, "maxRow");
        newHighScore = score > wrapper::loadData("highScore");
        if (newHighScore) wrapper::saveData(score, "highScore");
        // A doubled score lasts exactly one run.
        if (wrapper::loadData("x2Score") == 1) wrapper::saveData(0, "x2Score");
        QuizEvents::runEnded(RunEnded{.score = score, .maxRow = maxRow, .lives = lives});
    });
    // A record only counts as fallen once the store kept it.
    RunRecord::noteRecords(kept && newHighScore, kept && newBestRow);
    if (kept && newBestRow) GooglePlayServices::submitScore(kLeaderboardMaxRow, maxRow);
    if (kept && newHighScore) GooglePlayServices::submitScore(kLeaderboardHighScore, score);

    PointSystem::loadData();
    PointSystem::setCurrentVariables(score, maxRow);
    PointSystem::setNewBest(newHighScore || newBestRow);

    // The fade-out stops the labels' fade-in: a run that ends in its first quarter second would
    // otherwise see that fade-in outlast the fade-out and leave the labels over the results.
    for (engine::Label* label : {scoreLabel, rowLabel, livesLabel, hintCountLabel}) {
        label->stopActionByTag(kLabelFadeInTag);
        label->runAction(engine::FadeOut::create(0.25f));
    }

    if (score > 9999) wrapper::showInterstitial();

    if (GameOver* panel = GameOver::create()) {
        addChild(panel, 1);
        panel->layout();
    }
}

void HUD::endPractice() {
    // Nothing of a practice counts: the kept run goes (only if it is still this run, and the run
    // is marked ended, so that no other game continues it), the listeners hear the end, and the
    // panel says what it cleared.
    wrapper::saveAsOne([this] {
        if (!SavedRunStore::countRun(runIdentity)) return;
        QuizEvents::runEnded(RunEnded{.score = score, .maxRow = maxRow, .lives = lives});
    });
    for (engine::Label* label : {scoreLabel, rowLabel, livesLabel, hintCountLabel}) {
        label->stopActionByTag(kLabelFadeInTag);
        label->runAction(engine::FadeOut::create(0.25f));
    }
    if (PracticeDone* panel = PracticeDone::create()) addChild(panel, 1);
}

void HUD::restoreFigures(int keptLives, int keptScore, int keptRow, int keptMaxRow, bool keptMissed) {
    lives = keptLives;
    score = keptScore;
    row = keptRow;
    maxRow = keptMaxRow;
    missed = keptMissed;
    livesLabel->setString(withNumber("Lives ", lives));
    scoreLabel->setString(withNumber("Score: ", score));
    // As the run left it: a row of 2 or more is counted from its second answer; below that the
    // label still reads as it started, "Row: 0", until a wrong answer made it "Rows: 0".
    if (row >= 2)
        rowLabel->setString(withNumber(row == 2 ? "Row: " : "Rows: ", row - 1));
    else
        rowLabel->setString(missed ? "Rows: 0" : "Row: 0");
}

void HUD::giveUp() {
    if (ended) return;
    lives = 0;
    livesLabel->setString(withNumber("Lives ", lives));
    gameOver();
}

void HUD::getHint(engine::Ref*) {
    hints = wrapper::loadData("hints");
    hintCountLabel->setString(withNumber("", hints));
}
