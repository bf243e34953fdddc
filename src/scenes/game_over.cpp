// The game-over panel: builds its pictures, labels and buttons from the run's results and the
// stored progress, counts the figures up and fades itself in. Every node it makes is its own
// child; it keeps no pointer to any of them after layout().
#include "scenes/game_over.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "progress/point_system.h"
#include "progress/sound_effects.h"
#include "scenes/game_over_extras.h"
#include "scenes/gui_utils.h"
#include "scenes/hello_world.h"

namespace {

using engine::Vec2;

constexpr const char* kFont = "fonts/Marker Felt.ttf";
// Font sizes and the margin in picture pixels; divided by the content scale factor.
constexpr float kFiguresFontSize = 60.0f;
constexpr float kLevelFontSize = 50.0f;
constexpr float kMargin = 20.0f;
constexpr engine::Color3B kPressedTint{160, 160, 160};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr float kFadeInSeconds = 0.25f;
constexpr float kCountUpSeconds = 1.0f;
// LP within the current hundred: tiers start at 100, 200, ... 800.
constexpr int kLpTierSize = 100;
constexpr int kLpTiers = 8;

std::string scoreText(int value) { return "Score: " + std::to_string(value); }
std::string rowText(int value) { return "Current Max Row: " + std::to_string(value); }
std::string lpText(int value) { return "LP: " + std::to_string(value) + "/100"; }

// The LP within the current tier. Every tier step runs and logs, as the figure has always been
// worked out. Only a damaged store can hold 900 or more (a load caps it at 700); no tier matches
// then, and the figure is kept within the hundred rather than shown whole.
int shownLp(int storedLp) {
    if (storedLp < kLpTierSize) return storedLp;
    int shown = storedLp % kLpTierSize;
    for (int i = 1; i <= kLpTiers; ++i) {
        engine::log("lp for: i: %d", i);
        if (kLpTierSize * i <= storedLp && storedLp < kLpTierSize * i + kLpTierSize) shown = storedLp - kLpTierSize * i;
    }
    return shown;
}

// One step of a count-up from 0 to the target, truncated toward zero. A float cannot hold every
// int, so the step never passes the target and the last step shows the target exactly.
int countUpValue(float value, float end, int target) {
    if (value == end) return target;
    const double low = std::min(0.0, static_cast<double>(target));
    const double high = std::max(0.0, static_cast<double>(target));
    return static_cast<int>(std::trunc(std::clamp(static_cast<double>(value), low, high)));
}

// A tween on the panel that rewrites the label with each step's figure.
engine::Action* countUp(engine::Label* label, int target, std::string (*format)(int)) {
    const engine::RefPtr<engine::Label> keep(label);
    const float end = static_cast<float>(target);
    return engine::FloatTween::create(kCountUpSeconds, 0.0f, end, [keep, end, target, format](float value) {
        keep->setString(format(countUpValue(value, end, target)));
    });
}

engine::Label* makeLabel(const std::string& text, float fontSize) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, fontSize);
    if (label != nullptr) label->setTextColor(kWhite);
    return label;
}

// An image button whose pressed picture is the same frame tinted grey.
engine::ImageButton* makeImageButton(const std::string& frame, engine::ImageButton::Callback callback) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    if (normal == nullptr || pressed == nullptr) return nullptr;
    pressed->setColor(kPressedTint);
    return engine::ImageButton::create(normal, pressed, std::move(callback));
}

float width(const engine::Node* node) { return node->getBoundingBox().size.width; }
float height(const engine::Node* node) { return node->getBoundingBox().size.height; }

} // namespace

GameOver* GameOver::create() { return engine::createInitialised<GameOver>(); }

bool GameOver::init() {
    if (!Layer::init()) return false;
    // Named after its class so that a tree dump reads like the code.
    setName("GameOver");
    engine::log("init!!!!!!");
    return true;
}

// --- Section: layout ---

void GameOver::layout() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float scale = director.getContentScaleFactor();
    const float m = kMargin / scale;

    // Only an allocation failure leaves a node null; the panel then stops where it is.
    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    if (box == nullptr) return;
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(box, 1, "box");
    const float boxLeft = box->getPositionX() - width(box) / 2.0f;
    const float boxRight = box->getPositionX() + width(box) / 2.0f;
    const float boxTop = box->getPositionY() + height(box) / 2.0f;
    const float boxBottom = box->getPositionY() - height(box) / 2.0f;

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("gameOverText.png");
    if (title == nullptr) return;
    title->setAnchorPoint(Vec2(0.5f, 0.0f));
    title->setPosition(visible.width / 2.0f, boxTop + 2.0f * m);
    addChild(title, 1, "title");

    engine::ImageButton* homeButton =
        makeImageButton("home.png", [this](engine::Ref* sender) { homeCallback(sender); });
    if (homeButton == nullptr) return;
    homeButton->setName("homeButton");
    homeButton->setAnchorPoint(Vec2(0.0f, 0.0f));
    homeButton->setPosition(boxLeft + 2.0f * m, boxBottom + m);

    engine::ImageButton* retryButton =
        makeImageButton("retry.png", [this](engine::Ref* sender) { retryCallback(sender); });
    if (retryButton == nullptr) return;
    retryButton->setName("retryButton");
    retryButton->setAnchorPoint(Vec2(1.0f, 0.0f));
    retryButton->setPosition(boxRight - 1.5f * m, boxBottom + m);

    engine::Menu* buttonMenu = engine::Menu::create();
    if (buttonMenu == nullptr) return;
    buttonMenu->addChild(homeButton);
    buttonMenu->addChild(retryButton);
    buttonMenu->setPosition(0.0f, 0.0f);
    addChild(buttonMenu, 2, "buttonMenu");

    engine::Sprite* lowerPlate = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    if (lowerPlate == nullptr) return;
    lowerPlate->setAnchorPoint(Vec2(0.5f, 0.5f));
    lowerPlate->setPosition(origin.x + visible.width / 2.0f,
                            origin.y + homeButton->getPositionY() + 2.0f * height(homeButton));
    addChild(lowerPlate, 1, "lowerPlate");

    engine::Sprite* upperPlate = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    if (upperPlate == nullptr) return;
    upperPlate->setAnchorPoint(Vec2(0.5f, 0.5f));
    upperPlate->setPosition(origin.x + visible.width / 2.0f,
                            origin.y + lowerPlate->getPositionY() + 1.5f * height(lowerPlate));
    addChild(upperPlate, 1, "upperPlate");

    const int score = PointSystem::getCurrentVariable(0);
    const int maxRow = PointSystem::getCurrentVariable(1);

    engine::Label* scoreLabel = makeLabel(scoreText(score), kFiguresFontSize / scale);
    if (scoreLabel == nullptr) return;
    scoreLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    scoreLabel->setPosition(upperPlate->getPositionX() - width(upperPlate) / 2.0f + m + origin.x,
                            upperPlate->getPositionY() + origin.y);
    addChild(scoreLabel, 2, "scoreLabel");

    engine::Label* rowLabel = makeLabel(rowText(maxRow), kFiguresFontSize / scale);
    if (rowLabel == nullptr) return;
    rowLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    rowLabel->setPosition(lowerPlate->getPositionX() - width(lowerPlate) / 2.0f + m + origin.x,
                          lowerPlate->getPositionY() + origin.y);
    addChild(rowLabel, 2, "rowLabel");

    engine::Sprite* barBorder = engine::Sprite::createWithSpriteFrameName("LevelBarBorder.png");
    if (barBorder == nullptr) return;
    barBorder->setAnchorPoint(Vec2(0.0f, 1.0f));
    barBorder->setPosition(boxLeft + m, boxTop - m);
    addChild(barBorder, 1, "barBorder");

    engine::Sprite* barPicture = engine::Sprite::createWithSpriteFrameName("LevelBarProgress.png");
    engine::ProgressBar* levelBar = barPicture != nullptr ? engine::ProgressBar::create(barPicture) : nullptr;
    if (levelBar == nullptr) return;
    levelBar->setBarChangeRate(Vec2(1.0f, 0.0f));
    levelBar->setMidpoint(Vec2(0.0f, 0.1f));
    levelBar->setPercentage(0.0f);
    levelBar->setPosition(barBorder->getPositionX() + width(barBorder) / 2.0f,
                          barBorder->getPositionY() - height(barBorder) / 2.0f);
    addChild(levelBar, 2, "levelBar");

    engine::Label* levelLabel = makeLabel("", kLevelFontSize / scale);
    if (levelLabel == nullptr) return;
    levelLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    levelLabel->setPosition(levelBar->getPositionX() + origin.x, levelBar->getPositionY() + origin.y);
    addChild(levelLabel, 3, "levelLabel");
    PointSystem::setPercentage(levelBar, levelLabel);

    engine::Sprite* rankBadge = engine::Sprite::createWithSpriteFrameName(PointSystem::getRankBadgde());
    if (rankBadge == nullptr) return;
    rankBadge->setScale(1.5f);
    rankBadge->setAnchorPoint(Vec2(1.0f, 1.0f));
    rankBadge->setPosition(barBorder->getPositionX() + 3.5f * width(barBorder) / 2.0f, boxTop - m);
    addChild(rankBadge, 1, "rankBadge");

    const int lp = shownLp(wrapper::loadData("lp"));
    engine::Label* lpLabel = makeLabel(lpText(lp), kLevelFontSize / scale);
    if (lpLabel == nullptr) return;
    lpLabel->setAnchorPoint(Vec2(0.5f, 1.0f));
    lpLabel->setPosition(levelLabel->getPositionX(), barBorder->getPositionY() - height(barBorder) - m);
    addChild(lpLabel, 2, "lpLabel");

    GameOverExtras::add(this);
    // Tall, between the top bar and the banner: the nearer of the two keeps the more of its gap.
    GuiUtils::centreInSafeArea(this, nullptr, GuiUtils::shareAboveBanner(this));

    // --- Entry animation: the whole panel fades in while its figures count up ---
    GuiUtils::enableCascadeOpacityRecursively(this, true);
    setOpacity(0);
    // The panel opens on the tap that took the last life, and the player may still be tapping:
    // its buttons take touches only once it is shown, so that no tap lands on one unseen.
    homeButton->setEnabled(false);
    retryButton->setEnabled(false);
    const engine::RefPtr<engine::ImageButton> home(homeButton);
    const engine::RefPtr<engine::ImageButton> retry(retryButton);
    runAction(engine::Sequence::create({engine::FadeIn::create(kFadeInSeconds), engine::CallBack::create([home, retry] {
                                            home->setEnabled(true);
                                            retry->setEnabled(true);
                                        })}));
    runAction(countUp(scoreLabel, score, scoreText));
    runAction(countUp(rowLabel, maxRow, rowText));
    runAction(countUp(lpLabel, lp, lpText));
    // Heard with the count-up the player sees: an action, so that behind an interstitial (the game
    // in the background, its actions standing still) it waits for the figures to move.
    runAction(engine::CallBack::create([] { SoundEffects::play(SoundEffects::kCountUp); }));
    // A record is celebrated once its figure has counted up; the panel gone, so is the fanfare.
    if (PointSystem::isNewBest())
        runAction(engine::Sequence::create({engine::Delay::create(kCountUpSeconds), engine::CallBack::create([] {
                                                SoundEffects::play(SoundEffects::kRecord);
                                            })}));

    // The main menu plays its entrance once a run has ended in this process.
    if (!PointSystem::getFirstScene()) PointSystem::setFirstScene(true);
}

// --- Section: buttons ---

void GameOver::homeCallback(engine::Ref*) {
    engine::Director::getInstance().replaceScene(HelloWorld::createScene());
    AdMob::hideBannerAd();
}

void GameOver::retryCallback(engine::Ref*) { engine::Director::getInstance().replaceScene(GameScene::createScene()); }
