// The new-best line over the game-over panel's title and the review button between its home and
// retry buttons.
#include "scenes/game_over_extras.h"

#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "progress/game_feel.h"
#include "progress/run_record.h"
#include "scenes/daily_panel.h"
#include "scenes/run_review.h"
#include "scenes/text_button.h"

namespace GameOverExtras {

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color4B kGold{255, 205, 40, 255};
// The game-over panel fades in over this long.
constexpr float kPanelFadeIn = 0.25f;

// What fell, or empty when nothing did, named as the menu names the two figures.
std::string newBestText() {
    const bool score = RunRecord::beatHighScore();
    const bool row = RunRecord::beatBestRow();
    if (score && row) return "New high score and max row!";
    if (score) return "New high score!";
    if (row) return "New max row!";
    return "";
}

void addNewBestLine(engine::Node* panel, float factor) {
    const std::string text = newBestText();
    engine::Node* title = panel->getChildByName("title");
    if (text.empty() || title == nullptr) return;
    engine::Label* line = engine::Label::createWithTTF(text, kFont, 70.0f / factor);
    if (line == nullptr) return;
    line->setName("newBestLabel");
    line->setTextColor(kGold);
    line->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const engine::Rect titleBounds = title->getBoundingBox();
    line->setPosition(titleBounds.getMidX(), titleBounds.getMaxY() + 20.0f / factor);
    panel->addChild(line, 2);
    // Once the figures have counted up, the line pulses.
    line->runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f), engine::ScaleTo::create(0.15f, 1.25f), engine::ScaleTo::create(0.15f, 1.0f)}));
}

void addReviewButton(engine::Node* panel, float factor) {
    engine::Node* menu = panel->getChildByName("buttonMenu");
    engine::Node* home = menu != nullptr ? menu->getChildByName("homeButton") : nullptr;
    engine::Node* retry = menu != nullptr ? menu->getChildByName("retryButton") : nullptr;
    if (home == nullptr || retry == nullptr) return;
    const engine::Rect homeBounds = home->getBoundingBox();
    const engine::Rect retryBounds = retry->getBoundingBox();
    const float gap = 20.0f / factor;
    const float width = retryBounds.getMinX() - homeBounds.getMaxX() - 2.0f * gap;
    if (width <= 0.0f) return;
    const engine::Size size(width, 0.8f * homeBounds.size.height);
    // The panel lives until its scene is replaced, and the review with it: `panel` outlives the button.
    engine::ImageButton* button = TextButton::create("Review", size, 55.0f / factor, [panel](engine::Ref*) {
        if (panel->getChildByName("RunReview") == nullptr)
            RunReview::open(panel, RunRecord::questions(), RunRecord::leftOut());
    });
    if (button == nullptr) return;
    button->setName("reviewButton");
    // Like the panel's own buttons it takes touches once the panel has faded in, so that a tap
    // still meant for the last question never opens it unseen.
    button->setEnabled(false);
    button->runAction(engine::Sequence::create(
        {engine::Delay::create(kPanelFadeIn), engine::CallBack::create([button] { button->setEnabled(true); })}));
    button->setPosition((homeBounds.getMaxX() + retryBounds.getMinX()) / 2.0f, homeBounds.getMidY());
    menu->addChild(button);
}

} // namespace

void add(engine::Node* panel) {
    if (!GameFeel::enabled() || panel == nullptr) return;
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    addNewBestLine(panel, factor);
    addReviewButton(panel, factor);
    DailyPanel::addToResults(panel);
}

} // namespace GameOverExtras
