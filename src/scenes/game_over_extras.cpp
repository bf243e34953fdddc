// The new-best line over the game-over panel's title and the review button between its home and
// retry buttons.
#include "scenes/game_over_extras.h"

#include <algorithm>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "progress/game_feel.h"
#include "progress/point_system.h"
#include "progress/run_record.h"
#include "progress/sound_effects.h"
#include "scenes/daily_panel.h"
#include "scenes/gui_utils.h"
#include "scenes/run_review.h"
#include "scenes/text_button.h"

namespace GameOverExtras {

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color4B kGold{255, 205, 40, 255};
// The game-over panel fades in over this long, and counts its figures up over a second; the
// record's fanfare that follows lasts about a second.
constexpr float kPanelFadeIn = 0.25f;
constexpr float kCountUpSeconds = 1.0f;
constexpr float kFanfareSeconds = 1.0f;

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

// A level gained ("Level 7!") or, from level 30 on, a new rank badge: what the stored progress
// stands for now against what it stood for when the run started. Empty when neither rose.
std::string levelUpText(std::string& badge) {
    const int level = PointSystem::levelFor(wrapper::loadData("exp"));
    if (level > RunRecord::levelAtStart()) return "Level " + std::to_string(level) + "!";
    badge = PointSystem::rankBadgeFor(level, wrapper::loadData("lp"));
    const std::string name = PointSystem::rankName(badge);
    if (badge == RunRecord::badgeAtStart() || name.empty()) return "";
    return name + " rank!";
}

// Above the new-best line (or the title): the level or badge the run reached, with its sound once
// the figures have counted up, after the record's fanfare if there is one.
void addLevelUpLine(engine::Node* panel, float factor) {
    std::string badge;
    const std::string text = levelUpText(badge);
    engine::Node* below = panel->getChildByName("newBestLabel");
    if (below == nullptr) below = panel->getChildByName("title");
    if (text.empty() || below == nullptr) return;
    engine::Label* line = engine::Label::createWithTTF(text, kFont, 80.0f / factor);
    if (line == nullptr) return;
    line->setName("levelUpLabel");
    line->setTextColor(kGold);
    line->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const engine::Rect belowBounds = below->getBoundingBox();
    line->setPosition(belowBounds.getMidX(), belowBounds.getMaxY() + 20.0f / factor);
    panel->addChild(line, 2);
    // The new badge itself, beside its name.
    if (!badge.empty()) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(badge)) {
            picture->setName("levelUpBadge");
            const float side = line->getContentSize().height;
            const float own = std::max(picture->getContentSize().width, picture->getContentSize().height);
            if (own > 0.0f) picture->setScale(side / own);
            picture->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
            picture->setPosition(line->getBoundingBox().getMinX() - 10.0f / factor, line->getPositionY());
            panel->addChild(picture, 2);
        }
    }
    const float after = kCountUpSeconds + (PointSystem::isNewBest() ? kFanfareSeconds : 0.0f);
    line->runAction(engine::Sequence::create(
        {engine::Delay::create(after), engine::CallBack::create([] { SoundEffects::play(SoundEffects::kLevelUp); }),
         engine::ScaleTo::create(0.15f, 1.25f), engine::ScaleTo::create(0.15f, 1.0f)}));
}

void addReviewButton(engine::Node* panel, float factor) {
    engine::Node* menu = panel->getChildByName("buttonMenu");
    engine::Node* home = menu != nullptr ? menu->getChildByName("homeButton") : nullptr;
    engine::Node* retry = menu != nullptr ? menu->getChildByName("retryButton") : nullptr;
    if (home == nullptr || retry == nullptr) return;
    const engine::Rect homeBounds = home->getBoundingBox();
    const engine::Rect retryBounds = retry->getBoundingBox();
    // Its target stands a finger's gap clear of theirs on either side.
    const float gap = std::max(20.0f / factor, GuiUtils::fingerGap());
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
    addLevelUpLine(panel, factor);
    addReviewButton(panel, factor);
    DailyPanel::addToResults(panel);
}

} // namespace GameOverExtras
