// The quiz layer: the building of each question screen, the judging of taps, the stopwatch and
// the hints. Owns the question state that outlives a screen (the kind, the answer slots, the
// grid positions of the right answers and the next slot to fill) at file level.
#include "play/quizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "bank/quiz_bank.h"
#include "bank/quiz_graphic.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/answer_feedback.h"
#include "play/quiz_events.h"
#include "progress/game_feel.h"
#include "progress/hud.h"
#include "progress/run_record.h"
#include "progress/saved_run.h"
#include "scenes/gui_utils.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr float kTick = 0.1f;
constexpr float kFade = 0.25f;
// An option takes taps once it shows at half its full opacity: a player aims at what he sees, and
// a tap on a picture still fading in from nothing would cost a life he could not have foreseen.
constexpr std::uint8_t kSeenOpacity = 128;
// A second tap within this of the tap (or hint) that completed a question belongs to that tap, not
// to the next question: 300 ms is the longest gap between the taps of a double tap that the phone's
// system counts as one, and no player reads a new question and picks one of nine that fast.
constexpr float kDoubleTapSeconds = 0.3f;

// The question state, written when a screen is built and read by taps and hints.
int state = 0;
// Heap-held and never destroyed, so no sprite is released during static destruction; the quiz
// layer empties it when it dies.
engine::RefVector<engine::Sprite>& boxes = *new engine::RefVector<engine::Sprite>();
std::vector<int> correctTags;
int PosReach = 1;
// Which answer slots (1 to 5) hold their answer; a hint fills the first that does not. And which
// of them a hint filled, whose answers carry the hint's mark.
std::array<bool, 6> slotFilled{};
std::array<bool, 6> slotHinted{};

// How many right answers a question of the kind has (kinds 2 and 3 fill that many slots).
int slotCount(int kind) { return kind == 2 ? 5 : kind == 3 ? 2 : 0; }

std::string optionName(int position) { return "option" + std::to_string(position); }

} // namespace

namespace quizer_state {
int& state() { return ::state; }
engine::RefVector<engine::Sprite>& boxes() { return ::boxes; }
std::vector<int>& correctTags() { return ::correctTags; }
int& PosReach() { return ::PosReach; }
void resetForTests() {
    ::state = 0;
    ::boxes.clear();
    ::correctTags.clear();
    ::PosReach = 1;
    ::slotFilled.fill(false);
    ::slotHinted.fill(false);
}
} // namespace quizer_state

Quizer* Quizer::create() { return engine::createInitialised<Quizer>(); }

Quizer::~Quizer() {
    // The slots are this layer's children; nothing else may keep them alive. A retry builds the
    // next run's first question before this layer goes, and those slots belong to the new layer.
    if (boxes.empty() || boxes[0]->getParent() == nullptr || boxes[0]->getParent() == this) boxes.clear();
}

bool Quizer::init() {
    if (!Layer::init()) return false;
    setName("Quizer");
    AdMob::showBannerAd(0);
    return true;
}

// --- Section: building a screen ---

void Quizer::getQuiz(HUD* hud) {
    schedule(&Quizer::UpdateTimer, kTick);

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float vh = visible.height;
    const float margin = 25.0f / factor;
    // Every text and everything that takes a tap keeps within the part of the screen no system
    // bar or cut-out covers; each keeps its place in it when that part changes while it shows.
    const engine::Rect safe = GuiUtils::safeArea();

    hintMenu = engine::Menu::create();
    hintMenu->setName("hintMenu");
    hintMenu->setPosition(0.0f, 0.0f);
    answerMenu = engine::Menu::create();
    answerMenu->setName("answerMenu");
    answerMenu->setPosition(0.0f, 0.0f);

    if (scorePanel == nullptr) scorePanel = hud;

    hintButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("hint.png"), nullptr,
                                             [this](engine::Ref* sender) { getHint(sender); });
    hintButton->setName("hintButton");
    hintButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    // Without a score panel there is no top bar to sit under: the top of the screen stands in.
    const float barBottom = scorePanel != nullptr ? scorePanel->getMainPos() : safe.getMaxY();
    hintButton->setPosition(safe.getMaxX() - margin, barBottom - margin);
    GuiUtils::keepInSafeArea(hintButton, engine::kSafeEnd, engine::kSafeEnd);
    hintMenu->addChild(hintButton);

    answerPanel = engine::Sprite::createWithSpriteFrameName("QuestionsBG.png");
    answerPanel->setName("answerPanel");
    // The grid stays clear of the banner at the bottom: on a screen whose panel would reach under
    // it, the panel stands on the banner's top edge instead.
    // The banner stands on the safe area's bottom edge.
    const float bannerTop = safe.getMinY() + vh * AdMob::kBannerHeightShare;
    const float onBanner = bannerTop + answerPanel->getBoundingBox().size.height / 2.0f;
    const float gridY = std::max(safe.getMinY() + safe.size.height / 7.5f + safe.size.height / 7.5f, onBanner);
    answerPanel->setPosition(safe.getMidX(), gridY);
    // The options go with the grid, which keeps its distance to the banner when the safe area
    // changes under it: the banner moves with the bottom edge, and the grid must never go under it.
    for (engine::Node* grid : {static_cast<engine::Node*>(answerPanel), static_cast<engine::Node*>(answerMenu)})
        GuiUtils::keepInSafeArea(grid, engine::kSafeCentre, engine::kSafeStart);

    addChild(hintMenu, 1);
    addChild(answerPanel, 1);
    addChild(answerMenu, 10, kAnswerMenuTag);

    bracketNode = nullptr;
    holding = false;
    placedCount = 0;
    boxes.clear();
    correctTags.clear();
    PosReach = 1;
    slotFilled.fill(false);
    slotHinted.fill(false);

    optionFrames.fill(std::string());
    // A listener may choose the question (a practice of what was missed); else it is drawn.
    const std::optional<QuestionChoice> choice =
        restoring == nullptr ? QuizEvents::questionDrawing() : std::optional<QuestionChoice>();
    std::string pictureFrame;
    if (restoring != nullptr) {
        state = restoring->kind;
        pictureFrame = restoring->picture;
    } else if (choice && !(pictureFrame = QuizGraphic::askAbout(choice->kind, choice->row)).empty()) {
        state = choice->kind;
    } else {
        state = QuizGraphic::getState();
        pictureFrame = QuizGraphic::getRandObj("quiz");
    }
    if (state == 1) engine::log("Ability question");

    // The question picture and its caption on the picture's top edge.
    questionPicture = engine::Sprite::createWithSpriteFrameName(pictureFrame);
    questionPicture->setName("questionPicture");
    questionPicture->setScale(state == 2 ? 1.5f : 2.8125f);
    // The picture, its caption, the bracket and the slots keep together at this share of the height.
    constexpr float kQuestionShare = 1.65f / 2.0f;
    questionPicture->setPosition(safe.getMidX(), safe.getMinY() + 1.65f * safe.size.height / 2.0f);
    GuiUtils::keepInSafeArea(questionPicture, engine::kSafeCentre, kQuestionShare);
    addChild(questionPicture, state == 3 ? 2 : 1);
    const engine::Rect picture = questionPicture->getBoundingBox();

    captionLabel = engine::Label::createWithTTF(
        restoring != nullptr ? restoring->caption : QuizGraphic::getRandObj("text"), kFont, 50.0f);
    captionLabel->setName("captionLabel");
    captionLabel->setTextColor(engine::Color4B{0, 0, 0, 255});
    captionLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    captionLabel->setPosition(safe.getMidX(), questionPicture->getPositionY() + picture.size.height / 2.0f);
    GuiUtils::keepInSafeArea(captionLabel, engine::kSafeCentre, kQuestionShare);
    fitCaption(barBottom, margin);
    addChild(captionLabel, 3);

    // The slot bracket: a bar with a stem down to each slot and one up to the picture.
    if (state == 2 || state == 3) {
        bracketNode = engine::DrawNode::create();
        bracketNode->setName("bracketNode");
        const engine::Color4F black{0.0f, 0.0f, 0.0f, 1.0f};
        auto segment = [this, &black](float x1, float y1, float x2, float y2) {
            bracketNode->drawSegment(engine::Vec2(x1, y1), engine::Vec2(x2, y2), 3.0f, black);
        };
        if (state == 2) {
            segment(0, 200, 1100, 200);
            segment(0, 200, 0, 100);
            segment(350, 200, 350, 100);
            segment(600, 200, 600, 300);
            segment(600, 200, 600, 100);
            segment(850, 200, 850, 100);
            segment(1100, 200, 1100, 100);
            bracketNode->setContentSize(engine::Size(1100.0f, 200.0f));
        } else {
            segment(0, 200, 700, 200);
            segment(0, 200, 0, 100);
            segment(700, 200, 700, 100);
            segment(350, 200, 350, 300);
            bracketNode->setContentSize(engine::Size(700.0f, 200.0f));
        }
        bracketNode->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        bracketNode->setScale(1.0f / factor);
        const float top = questionPicture->getPositionY() - picture.size.height;
        if (state == 2) {
            bracketNode->setPosition(safe.getMidX() - 50.0f / factor, top);
            addChild(bracketNode, 0);
        } else {
            bracketNode->setPosition(safe.getMidX(), origin.y + top);
            addChild(bracketNode, 1);
        }
        GuiUtils::keepInSafeArea(bracketNode, engine::kSafeCentre, kQuestionShare);

        // The slots hang from the lower ends of the downward stems.
        const engine::Rect bracket = bracketNode->getBoundingBox();
        const float slotY = origin.y + bracketNode->getPositionY() - bracket.size.height / 2.0f;
        float slotX = bracketNode->getPositionX() - bracket.size.width / 2.0f;
        const int slots = slotCount(state);
        for (int slot = 1; slot <= slots; ++slot) {
            if (slot == 2) slotX += (state == 2 ? 350.0f : 700.0f) / factor;
            if (slot > 2) slotX += 250.0f / factor;
            engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("littleBox.png");
            box->setName("box" + std::to_string(slot));
            box->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            box->setPosition(slotX, slotY);
            GuiUtils::keepInSafeArea(box, engine::kSafeCentre, kQuestionShare);
            boxes.pushBack(box);
            addChild(box, 1);
        }
    }

    // Where the right answers go: kind 1 draws one position, kinds 2 and 3 take distinct ones
    // from the pool 1..9 with the game's rand(), the engine's systemRandom().
    std::array<bool, 10> right{};
    if (restoring != nullptr) {
        for (const int tag : restoring->correctTags)
            right[static_cast<std::size_t>(tag)] = true;
    } else if (state == 1) {
        right[static_cast<std::size_t>(engine::randomInt(1, 9))] = true;
    } else {
        std::vector<int> pool = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int chosen = 0; chosen < slotCount(state); ++chosen) {
            const std::size_t index =
                static_cast<unsigned>(engine::systemRandom()) % static_cast<unsigned>(pool.size());
            right[static_cast<std::size_t>(pool[index])] = true;
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

    // The option buttons in grid order, the bottom row first.
    const engine::Rect panel = answerPanel->getBoundingBox();
    const engine::Vec2 panelCentre = answerPanel->getPosition();
    int rightSoFar = 0;
    for (int rowIndex = 1; rowIndex <= 3; ++rowIndex) {
        for (int column = 1; column <= 3; ++column) {
            const int position = 3 * (rowIndex - 1) + column;
            std::string frame;
            if (right[static_cast<std::size_t>(position)]) {
                ++rightSoFar;
                frame = QuizGraphic::getAnswer(state, state == 1 ? 0 : rightSoFar);
                correctTags.push_back(position);
            } else {
                frame = restoring != nullptr ? restoring->options[static_cast<std::size_t>(position)]
                                             : QuizGraphic::getRandObj("possibility");
            }
            // An option taken away before the run was kept stays away.
            if (restoring != nullptr && restoring->options[static_cast<std::size_t>(position)].empty()) continue;
            optionFrames[static_cast<std::size_t>(position)] = frame;
            engine::ImageButton* button = engine::ImageButton::create(
                engine::Sprite::createWithSpriteFrameName(frame),
                GameFeel::enabled() ? AnswerFeedback::pressedPicture(frame) : nullptr,
                [this, frame, position](engine::Ref* sender) { answerCallback(sender, frame, position); });
            button->setName(optionName(position));
            button->setTag(position);
            if (state == 2 || state == 3) button->setScale(1.875f);
            button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const engine::Size size = button->getBoundingBox().size;
            float x = panelCentre.x;
            if (column == 1) x = panelCentre.x - panel.size.width / 2.0f + 0.8f * size.width;
            if (column == 3) x = panelCentre.x + panel.size.width / 2.0f - 0.8f * size.width;
            float y = panelCentre.y;
            if (rowIndex == 1) y = panelCentre.y - panel.size.height / 2.0f + 0.8f * size.height;
            if (rowIndex == 3) y = panelCentre.y + panel.size.height / 2.0f - 0.8f * size.height;
            button->setPosition(origin.x + x, origin.y + y);
            button->setOpacity(0);
            if (GameFeel::enabled()) button->setTouchOpacity(kSeenOpacity);
            if (position == 1)
                button->runAction(engine::FadeIn::create(kFade));
            else
                button->runAction(engine::Sequence::create(
                    {engine::Delay::create(static_cast<float>(rowIndex) * kFade), engine::FadeIn::create(kFade)}));
            answerMenu->addChild(button);
        }
    }

    if (restoring != nullptr) {
        // The answers placed before, and the stopwatch where it stood.
        for (int slot = 1; slot <= slotCount(state); ++slot) {
            const auto at = static_cast<std::size_t>(slot);
            if (!restoring->slotFilled[at]) continue;
            engine::Sprite* answer = placeAnswer(slot);
            slotHinted[at] = restoring->slotHinted[at];
            if (slotHinted[at] && answer != nullptr && GameFeel::enabled()) AnswerFeedback::markHinted(answer);
        }
        PosReach = restoring->nextSlot;
        elapsed = static_cast<float>(restoring->elapsedMilliseconds) / 1000.0f;
    }
    setOptionHitAreas(panel);

    QuizEvents::questionShown(QuestionShown{.kind = state,
                                            .record = QuizGraphic::currentRow(),
                                            .caption = captionLabel->getString(),
                                            .picture = questionPicture->getSpriteFrameName(),
                                            .answers = rightAnswers(state),
                                            .continued = restoring != nullptr,
                                            .screen = this,
                                            .barBottom = barBottom,
                                            .stopwatch = [this] { return elapsed; }});
}

void Quizer::fitCaption(float barBottom, float margin) {
    // The caption's size is the same on every screen: a long one would run off a narrow screen,
    // over the hint button beside it, or up into the top bar. It keeps its size where it fits and
    // shrinks where it does not.
    const float width = GuiUtils::safeArea().size.width;
    const float bottom = captionLabel->getPositionY();
    captionLabel->shrinkToFit(engine::Size(width - 2.0f * margin, std::max(1.0f, barBottom - margin - bottom)));
    const engine::Rect hint = hintButton->getBoundingBox();
    const bool besideHint =
        bottom + captionLabel->getContentSize().height > hint.getMinY() - margin && bottom < hint.getMaxY() + margin;
    if (besideHint) {
        // Centred, so as far from the middle on the left as the hint button allows on the right.
        const float halfRoom = hint.getMinX() - margin - captionLabel->getPositionX();
        captionLabel->shrinkToFit(engine::Size(std::max(1.0f, 2.0f * halfRoom), captionLabel->getContentSize().height));
    }
}

void Quizer::setOptionHitAreas(const engine::Rect& panel) {
    // A finger needs a larger target than an option's picture: each option takes the touches of
    // its whole cell of the grid, out to the panel's rim and halfway to its neighbours. What is
    // drawn stays as it is. The menu sits at the layer's origin, so its coordinates are the panel's.
    // A continued run's screen lacks the options taken away before: a column's (or row's) place
    // is then read from any other option in it, else mirrored from the opposite one, else a third
    // of the panel. Options of one kind share a size, so these are the places the full grid had.
    // NaN stands for "no option there" (an optional here trips GCC's uninitialised-use warning).
    auto place = [this](int first, int step, bool across) {
        for (int i = 0; i < 3; ++i)
            if (engine::Node* button = answerMenu->getChildByTag(first + i * step))
                return across ? button->getPositionX() : button->getPositionY();
        return std::numeric_limits<float>::quiet_NaN();
    };
    auto line = [&place](int first, int step, bool across, float low, float high) {
        const std::array<float, 3> at = {place(first, step, across), place(first + (across ? 1 : 3), step, across),
                                         place(first + (across ? 2 : 6), step, across)};
        const auto known = [](float value) { return !std::isnan(value); };
        const float middle = (low + high) / 2.0f;
        const float third = (high - low) / 3.0f;
        const float lowPlace = known(at[0]) ? at[0] : known(at[2]) ? 2.0f * middle - at[2] : low + third / 2.0f;
        const float highPlace = known(at[2]) ? at[2] : known(at[0]) ? 2.0f * middle - at[0] : high - third / 2.0f;
        const float midPlace = known(at[1]) ? at[1] : middle;
        return std::array<float, 4>{low, (lowPlace + midPlace) / 2.0f, (midPlace + highPlace) / 2.0f, high};
    };
    const std::array<float, 4> columns = line(1, 3, true, panel.getMinX(), panel.getMaxX());
    const std::array<float, 4> rows = line(1, 1, false, panel.getMinY(), panel.getMaxY());
    for (int position = 1; position <= 9; ++position) {
        auto* button = dynamic_cast<engine::ImageButton*>(answerMenu->getChildByTag(position));
        if (button == nullptr) continue;
        const auto row = static_cast<std::size_t>((position - 1) / 3);
        const auto column = static_cast<std::size_t>((position - 1) % 3);
        const engine::Rect cell(columns[column], rows[row], columns[column + 1] - columns[column],
                                rows[row + 1] - rows[row]);
        button->setHitArea(button->getNodeToParentTransform().inverse().apply(cell));
    }
}

// --- Section: answers ---

void Quizer::answerCallback(engine::Ref*, std::string frame, int tag) {
    // Once the last life is gone this screen's buttons do nothing.
    if (runOver()) return;
    engine::Node* menu = getChildByTag(kAnswerMenuTag);
    // Kept alive for the steps after a completion, which act on the discarded screen.
    engine::RefPtr<engine::Node> button(menu != nullptr ? menu->getChildByTag(tag) : nullptr);

    if (state == 1) {
        if (frame == QuizGraphic::getAnswer(state, 0)) {
            QuizEvents::tapJudged(
                TapJudged{.kind = 1, .frame = frame, .position = tag, .right = true, .completes = true});
            completeQuestion(1, 0, button.get());
        } else {
            QuizEvents::tapJudged(TapJudged{.kind = 1, .frame = frame, .position = tag});
            if (scorePanel != nullptr) scorePanel->wrongAnswer();
            showWrong(button.get());
            retireButton(button.get());
        }
    } else if (state == 2) {
        bool found = false;
        bool placed = false;
        for (int j = 1; j <= 5; ++j) {
            if (frame != QuizGraphic::getAnswer(state, j)) continue;
            found = true;
            if (j == PosReach) {
                engine::Sprite* answer = placeAnswer(j);
                PosReach += 1;
                placed = true;
                QuizEvents::tapJudged(TapJudged{
                    .kind = 2, .frame = frame, .position = tag, .right = true, .completes = placedCount == 5});
                // The fifth slot is the last: nothing is left to compare.
                if (placedCount == 5) {
                    completeQuestion(2, 0, answer);
                    break;
                }
                showRight(answer, false);
            }
        }
        if (!found || !placed) {
            engine::log("1");
            QuizEvents::tapJudged(TapJudged{.kind = 2, .frame = frame, .position = tag});
            if (scorePanel != nullptr) scorePanel->wrongAnswer();
            showWrong(button.get());
        }
        if (placed || !found) {
            engine::log("2");
            retireButton(button.get());
        } else {
            engine::log("3");
            blinkButton(button.get());
        }
    } else if (state == 3) {
        bool found = false;
        bool completed = false;
        for (int i = 1; i <= 2 && !completed; ++i) {
            if (frame != QuizGraphic::getAnswer(state, i) || slotFilled[static_cast<std::size_t>(i)]) continue;
            // A component always goes to its own slot, whatever the order of taps.
            engine::Sprite* answer = placeAnswer(i);
            found = true;
            QuizEvents::tapJudged(
                TapJudged{.kind = 3, .frame = frame, .position = tag, .right = true, .completes = placedCount == 2});
            if (placedCount == 2) {
                completeQuestion(3, 0, answer);
                // The next screen's answers are not this tap's to compare with.
                completed = true;
            } else {
                showRight(answer, false);
            }
        }
        if (!found) QuizEvents::tapJudged(TapJudged{.kind = 3, .frame = frame, .position = tag});
        if (!found && scorePanel != nullptr) {
            scorePanel->wrongAnswer();
            showWrong(button.get());
        }
        if (!completed && placedCount < 2) retireButton(button.get());
    }

    endIfNoLivesLeft();
    // The run as this answer left it; an answer that ended it stored its results instead.
    if (!runOver()) saveRun();
}

void Quizer::completeQuestion(int kind, int hinted, engine::Node* rightAnswer) {
    // The right answer goes with its screen: a copy of it shows the tap's answer over the next one.
    const engine::RefPtr<engine::Sprite> copy(GameFeel::enabled() ? AnswerFeedback::copyOf(rightAnswer, this)
                                                                  : nullptr);
    unschedule(&Quizer::UpdateTimer);
    const bool lastQuestion =
        QuizEvents::questionCompleted(QuestionCompleted{.kind = kind, .seconds = elapsed, .hinted = hinted == 1});
    if (scorePanel != nullptr) scorePanel->didScore(kind, elapsed, hinted);
    elapsed = 0.0f;
    if (lastQuestion && scorePanel != nullptr) {
        // A run of a fixed length ends with its last question, lives left or not: the screen stays
        // as it was while it fades, and no next question is drawn.
        scorePanel->gameOver();
        endRun();
        return;
    }
    removeAllChildren();
    getQuiz(nullptr);
    if (GameFeel::enabled()) holdOptions();
    if (copy) AnswerFeedback::flashCopy(this, copy.get(), hinted == 1);
}

void Quizer::holdOptions() {
    holding = true;
    for (int position = 1; position <= 9; ++position)
        if (auto* button = dynamic_cast<engine::ImageButton*>(answerMenu->getChildByTag(position)))
            button->setEnabled(false);
    // Options taken away meanwhile (a hint's) stay disabled.
    answerMenu->runAction(engine::Sequence::create(
        {engine::Delay::create(kDoubleTapSeconds), engine::CallBack::create([this] {
             holding = false;
             for (int position = 1; position <= 9; ++position) {
                 auto* button = dynamic_cast<engine::ImageButton*>(answerMenu->getChildByTag(position));
                 if (button != nullptr && !optionFrames[static_cast<std::size_t>(position)].empty())
                     button->setEnabled(true);
             }
         })}));
}

engine::Sprite* Quizer::placeAnswer(int slot) {
    if (slot < 1 || static_cast<std::size_t>(slot) > boxes.size() || boxes.size() < 2) return nullptr;
    engine::Sprite* answer = engine::Sprite::createWithSpriteFrameName(QuizGraphic::getAnswer(state, slot));
    answer->setName("placed" + std::to_string(slot));
    // Exactly as wide as a slot; all slots have the size of the second.
    const float ownWidth = answer->getBoundingBox().size.width;
    if (ownWidth > 0.0f) answer->setScale(boxes[1]->getBoundingBox().size.width / ownWidth);
    answer->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    answer->setPosition(boxes[static_cast<std::size_t>(slot - 1)]->getPosition());
    answer->setOpacity(0);
    addChild(answer, 1);
    answer->runAction(engine::FadeIn::create(kFade));
    slotFilled[static_cast<std::size_t>(slot)] = true;
    placedCount += 1;
    return answer;
}

void Quizer::retireButton(engine::Node* button) {
    // A button of a discarded screen, or one already gone, is left alone.
    if (button == nullptr || button->getParent() != answerMenu) return;
    if (button->getTag() >= 1 && button->getTag() <= 9)
        optionFrames[static_cast<std::size_t>(button->getTag())].clear();
    if (auto* imageButton = dynamic_cast<engine::ImageButton*>(button)) imageButton->setEnabled(false);
    button->runAction(engine::FadeOut::create(kFade));
    button->runAction(engine::Sequence::create({engine::Delay::create(kFade), engine::RemoveSelf::create()}));
}

void Quizer::blinkButton(engine::Node* button) {
    if (button == nullptr || button->getParent() != answerMenu) return;
    // With the game's feedback the option flashes red under a cross instead: a fade out and back
    // reads as the option taken away, and it stays on the grid for later.
    if (GameFeel::enabled()) return;
    button->runAction(engine::Sequence::create({engine::FadeOut::create(kFade), engine::FadeIn::create(kFade)}));
}

bool Quizer::runEnded() const { return fadingOut || (scorePanel != nullptr && scorePanel->isGameOver()); }

bool Quizer::runOver() const {
    // While the run is paused its screen stands still, a touch held from before the pause included.
    return fadingOut || isPausedInTree() || (scorePanel != nullptr && scorePanel->isGameOver());
}

void Quizer::endIfNoLivesLeft() {
    if (fadingOut || scorePanel == nullptr || scorePanel->lives > 0) return;
    endRun();
}

void Quizer::endRun() {
    if (fadingOut) return;
    fadingOut = true;
    GuiUtils::enableCascadeOpacityRecursively(this, true);
    runAction(engine::FadeOut::create(kFade));
    if (bracketNode != nullptr) bracketNode->clear();
    runAction(engine::Sequence::create({engine::Delay::create(kFade), engine::CallBack::create([this] {
                                            removeAllChildren();
                                            boxes.clear();
                                            captionLabel = nullptr;
                                            bracketNode = nullptr;
                                            questionPicture = nullptr;
                                            hintButton = nullptr;
                                            answerPanel = nullptr;
                                            hintMenu = nullptr;
                                            answerMenu = nullptr;
                                        })}));
}

// --- Section: stopwatch and hints ---

void Quizer::UpdateTimer(float dt) { elapsed += dt; }

void Quizer::getHint(engine::Ref*) {
    if (runOver()) return;
    const int held = wrapper::loadData("hints");
    if (held < 1) {
        // A rewarded video may bring one; the question is not touched. With no video to show, a
        // pop-up would lead nowhere: the player is told so.
        if (!wrapper::videoAvailable()) return wrapper::tellNoVideo();
        wrapper::showPopUp(3);
        return;
    }
    // The hint spent and the run as it stands after it are kept as one.
    wrapper::saveAsOne([this, held] {
        spendHint(held);
        if (!runOver()) saveRun();
    });
}

void Quizer::spendHint(int held) {
    wrapper::saveData(held - 1, "hints");
    QuizEvents::hintSpent(HintSpent{.kind = state});
    if (scorePanel != nullptr) scorePanel->getHint(scorePanel);
    engine::Node* menu = getChildByTag(kAnswerMenuTag);

    if (state == 1) {
        engine::Node* right =
            menu != nullptr && !correctTags.empty() ? menu->getChildByTag(correctTags.front()) : nullptr;
        completeQuestion(1, 1, right);
        return;
    }
    if (state != 2 && state != 3) return;

    // The first slot still empty: in kind 2 that is always PosReach, in kind 3 a tap may have
    // filled the second slot first.
    int slot = 1;
    const int slots = slotCount(state);
    while (slot <= slots && slotFilled[static_cast<std::size_t>(slot)])
        ++slot;
    if (slot > slots) return;
    engine::Node* target = nullptr;
    if (menu != nullptr && static_cast<std::size_t>(slot) <= correctTags.size())
        target = menu->getChildByTag(correctTags[static_cast<std::size_t>(slot - 1)]);
    // Kept alive until retired, whatever completing the question does to the screen.
    engine::RefPtr<engine::Node> keep(target);

    engine::Sprite* answer = placeAnswer(slot);
    if (answer != nullptr) slotHinted[static_cast<std::size_t>(slot)] = true;
    PosReach = slot + 1;
    if (placedCount == slots) {
        completeQuestion(state, 1, answer);
    } else {
        showRight(answer, true);
        retireButton(target);
    }
}

// --- Section: what the game adds to the screen ---

std::vector<std::string> Quizer::rightAnswers(int kind) {
    std::vector<std::string> answers;
    if (kind == 1) answers.push_back(QuizGraphic::getAnswer(kind, 0));
    for (int n = 1; n <= slotCount(kind); ++n)
        answers.push_back(QuizGraphic::getAnswer(kind, n));
    return answers;
}

void Quizer::showRight(engine::Sprite* answer, bool hinted) {
    if (!GameFeel::enabled() || answer == nullptr) return;
    if (hinted) AnswerFeedback::markHinted(answer);
    AnswerFeedback::pulseRight(answer, hinted);
}

void Quizer::showWrong(engine::Node* option) {
    if (!GameFeel::enabled() || option == nullptr || option->getParent() != answerMenu) return;
    AnswerFeedback::flashWrong(option);
}

// --- Section: a run kept across the end of the process ---

bool Quizer::restoreQuiz(HUD* hud, const SavedRun& run) {
    // The launch checked it before offering it; a run handed over by other means is checked alike.
    std::string problem;
    if (!run.consistent(problem) || !run.fitsBank(problem)) {
        SavedRunStore::setAside(problem);
        return false;
    }
    std::vector<std::string> shown;
    for (int position = 1; position <= 9; ++position)
        if (!run.options[static_cast<std::size_t>(position)].empty())
            shown.push_back(run.options[static_cast<std::size_t>(position)]);
    if (QuizGraphic::restoreQuestion(run.kind, run.record, shown).empty() ||
        !QuizGraphic::restoreAskedQuestions(run.asked)) {
        SavedRunStore::setAside("its question is not one of the bank's");
        return false;
    }
    // The review goes on from the questions asked before, the one on screen with its wrong taps
    // and hints so far.
    if (GameFeel::enabled() && !run.review.empty()) {
        std::vector<ReviewedQuestion> questions;
        for (const SavedRun::Reviewed& kept : run.review) {
            const std::optional<QuizGraphic::Question> question = QuizGraphic::describeQuestion(kept.kind, kept.record);
            if (!question) continue;
            ReviewedQuestion entry;
            entry.kind = kept.kind;
            entry.record = kept.record;
            entry.caption = question->caption;
            entry.picture = question->picture;
            entry.answers = question->answers;
            entry.seconds = static_cast<float>(kept.milliseconds) / 1000.0f;
            entry.wrongTaps = kept.wrongTaps;
            entry.hinted = kept.hinted;
            entry.completed = kept.completed;
            questions.push_back(std::move(entry));
        }
        RunRecord::restoreRun(std::move(questions), static_cast<std::size_t>(run.reviewLeftOut));
    }
    restoring = &run;
    getQuiz(hud);
    restoring = nullptr;
    return true;
}

SavedRun Quizer::capture() const {
    SavedRun run;
    run.kind = state;
    run.record = QuizGraphic::currentRow();
    run.bank = QuizBank::fingerprint();
    run.picture = questionPicture != nullptr ? questionPicture->getSpriteFrameName() : std::string();
    run.caption = captionLabel != nullptr ? captionLabel->getString() : std::string();
    run.options = optionFrames;
    run.correctTags = correctTags;
    for (int slot = 1; slot <= 5; ++slot)
        run.slotFilled[static_cast<std::size_t>(slot)] = slotFilled[static_cast<std::size_t>(slot)];
    run.slotHinted = slotHinted;
    run.nextSlot = PosReach;
    // A stopwatch past what the saved run holds stops there; the bonus was long gone anyway.
    run.elapsedMilliseconds = static_cast<int>(std::min(elapsed, 86400.0f) * 1000.0f + 0.5f);
    if (scorePanel != nullptr) {
        run.identity = scorePanel->runIdentity;
        run.lives = scorePanel->lives;
        run.score = scorePanel->score;
        run.row = scorePanel->row;
        run.maxRow = scorePanel->maxRow;
        run.missed = scorePanel->missed;
    }
    run.asked = QuizGraphic::askedQuestions();
    for (const ReviewedQuestion& question : RunRecord::questions()) {
        SavedRun::Reviewed kept;
        kept.kind = question.kind;
        kept.record = question.record;
        kept.milliseconds = static_cast<int>(std::min(question.seconds, 86400.0f) * 1000.0f + 0.5f);
        kept.wrongTaps = question.wrongTaps;
        kept.hinted = question.hinted;
        kept.completed = question.completed;
        run.review.push_back(kept);
    }
    run.reviewLeftOut = static_cast<int>(std::min<std::size_t>(RunRecord::leftOut(), 2147483647u));
    QuizEvents::runKept(run);
    return run;
}

void Quizer::saveRun() {
    // A paused run is kept too (the background comes while it is paused); an ended one never.
    if (runEnded() || questionPicture == nullptr) return;
    const SavedRun run = capture();
    std::string problem;
    if (!run.consistent(problem)) {
        engine::log("Run not kept: %s", problem.c_str());
        return;
    }
    SavedRunStore::save(run);
}

void Quizer::giveUp() {
    if (runOver() || scorePanel == nullptr) return;
    scorePanel->giveUp();
    endIfNoLivesLeft();
}
