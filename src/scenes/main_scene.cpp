// The main menu: its layout from the stored values and PointSystem, the entry animation, the
// handlers of its buttons and touches, and the input guard that the first-run introduction holds.
// Owns `disableListener`, which outlives every menu.
#include "scenes/main_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/progress_bar.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "progress/daily_challenge.h"
#include "progress/game_feel.h"
#include "progress/point_system.h"
#include "progress/sound_effects.h"
#include "scenes/bests_panel.h"
#include "scenes/daily_panel.h"
#include "scenes/first_time_scene.h"
#include "scenes/free_stuff.h"
#include "scenes/gui_utils.h"
#include "scenes/more_games.h"
#include "scenes/resume_panel.h"
#include "scenes/stats_panel.h"
#include "scenes/text_button.h"

namespace {

// While true every button only pulses the introduction's start button and plain touches do nothing.
bool disableListener = false;

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color3B kFigureColour{206, 167, 112};
constexpr engine::Color3B kPressedTint{160, 160, 160};
// How far the top banner sits above the screen before the entry, and goes when leaving, in picture pixels.
constexpr float kTopBannerTravel = 255.0f;
constexpr float kStep = 0.5f;
// A button that fades takes touches from half its full opacity: what the player cannot see does
// not answer him.
constexpr std::uint8_t kSeenOpacity = 128;
// The two steps of a panel opening that run later, so that back can stop them. An opening needs
// the small buttons, which only back enables again, so at most one of each is ever pending.
constexpr int kPanelLayoutTag = 4201;
constexpr int kBackFadeInTag = 4202;
// The steps of a closing that bring the main state back, so that a panel opened meanwhile can stop
// them: on the layer, the pending start of the fade-ins; on each button, the fade-in itself.
constexpr int kMainStateShowTag = 4203;
constexpr int kButtonFadeInTag = 4204;

// "High Score: %d" and the like, written out.
std::string withNumber(const char* before, int value, const char* after = "") {
    return before + std::to_string(value) + after;
}

engine::Label* figureLabel(const std::string& text, float size, const engine::Color3B& colour, const char* name) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setColor(colour);
    label->setName(name);
    return label;
}

// A button of one frame, with a tinted copy of it as the pressed picture.
engine::ImageButton* tintedButton(const char* frame, engine::ImageButton::Callback callback, const char* name) {
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    pressed->setColor(kPressedTint);
    engine::ImageButton* button =
        engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName(frame), pressed, std::move(callback));
    button->setName(name);
    return button;
}

// The mute button's side and its inset from the top banner's corner, in picture pixels.
constexpr float kMuteSide = 130.0f;
constexpr float kMuteInset = 10.0f;
constexpr engine::Color4F kIconColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color4F kPressedIconColour{160.0f / 255.0f, 160.0f / 255.0f, 160.0f / 255.0f, 1.0f};

// A loudspeaker in a square of the given side: sound waves beside it, or a cross when muted. Drawn
// rather than taken from the sheets, so that any art pack shows it.
void drawSpeaker(engine::DrawNode* icon, float side, bool muted, const engine::Color4F& colour) {
    icon->clear();
    icon->setContentSize(engine::Size(side, side));
    const float u = side / 10.0f;
    const auto line = [icon, u, &colour](float x1, float y1, float x2, float y2, float radius) {
        icon->drawSegment(engine::Vec2(x1 * u, y1 * u), engine::Vec2(x2 * u, y2 * u), radius * u, colour);
    };
    // The box and the cone, filled with thick strokes.
    line(1.5f, 5.0f, 3.0f, 5.0f, 1.3f);
    line(3.2f, 5.0f, 5.2f, 7.6f, 0.5f);
    line(3.2f, 5.0f, 5.2f, 2.4f, 0.5f);
    line(5.2f, 2.4f, 5.2f, 7.6f, 0.5f);
    line(4.2f, 4.0f, 4.2f, 6.0f, 0.8f);
    if (muted) {
        line(6.6f, 3.8f, 9.0f, 6.2f, 0.5f);
        line(6.6f, 6.2f, 9.0f, 3.8f, 0.5f);
        return;
    }
    // Two arcs of a quarter turn around the cone's mouth, each in six strokes.
    constexpr int kSteps = 6;
    for (const float radius : {1.8f, 3.4f}) {
        for (int step = 0; step < kSteps; ++step) {
            const float from = -0.7854f + 1.5708f * static_cast<float>(step) / kSteps;
            const float to = -0.7854f + 1.5708f * static_cast<float>(step + 1) / kSteps;
            line(5.4f + radius * std::cos(from), 5.0f + radius * std::sin(from), 5.4f + radius * std::cos(to),
                 5.0f + radius * std::sin(to), 0.4f);
        }
    }
}

// The LP within the current hundred; the stored value is capped at 700 before it is read here.
int shownLp(int lp) {
    if (lp <= 99) return lp;
    for (int i = 1; i <= 8; ++i)
        if (100 * i <= lp && lp < 100 * i + 100) return lp - 100 * i;
    return lp;
}

// What a panel hides fades out, and a fade-in that a closing left under way is stopped rather than
// overtaken, so that the button stays hidden while the panel is open.
void hideForPanel(engine::Node* node) {
    node->stopActionByTag(kButtonFadeInTag);
    node->runAction(engine::FadeOut::create(kStep));
}

void showAgain(engine::Node* node) {
    engine::Action* fadeIn = engine::FadeIn::create(kStep);
    fadeIn->setTag(kButtonFadeInTag);
    node->runAction(fadeIn);
}

} // namespace

MainScene* MainScene::create() { return engine::createInitialised<MainScene>(); }

MainScene::~MainScene() { wrapper::releaseMS(this); }

bool MainScene::isListenerDisabled() { return disableListener; }

void MainScene::setListenerDisabled(bool disabled) { disableListener = disabled; }

void MainScene::resetForTesting() { disableListener = false; }

// --- Section: layout ---

bool MainScene::init() {
    if (!Layer::init()) return false;
    setName("MainScene");
    // Whether the free stuff can offer a video, asked again each time the menu opens.
    wrapper::checkVideo();
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float W = visible.width;
    const float s = director.getContentScaleFactor();
    // The banners reach the screen's edges; what is on them, and every button, keeps within the
    // part no system bar or cut-out covers, which is the whole screen when nothing does.
    const engine::Rect safe = GuiUtils::safeArea();

    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    director.getTouchDispatcher().addListener(listener, this);

    moreGames = MoreGames::create();
    if (moreGames != nullptr) addChild(moreGames, 0);
    freeStuff = FreeStuff::create();
    if (freeStuff != nullptr) addChild(freeStuff, 0);
    wrapper::setFS(freeStuff);
    wrapper::setMS(this);

    // The first menu of the process loads the point data before anything reads the level.
    if (PointSystem::getFirstRun() == 0) PointSystem::loadData();

    mainBot = engine::Sprite::createWithSpriteFrameName("MainBot.png");
    mainBot->setName("mainBot");
    mainBot->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    mainBot->setPosition(origin.x + W / 2.0f, safe.getMinY());
    GuiUtils::spanWidth(mainBot, W);
    addChild(mainBot, 1);

    mainTop = engine::Sprite::createWithSpriteFrameName("MainTop.png");
    mainTop->setName("mainTop");
    mainTop->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    mainTop->setPosition(origin.x + W / 2.0f, safe.getMaxY());
    GuiUtils::spanWidth(mainTop, W);
    addChild(mainTop, 1);

    const float m = 10.0f / s;
    const float u = safe.size.width / 5.0f;
    const float topY = mainTop->getPositionY();
    const float topHeight = mainTop->getBoundingBox().size.height;

    highScoreLabel = figureLabel(withNumber("High Score: ", wrapper::loadData("highScore")), 80.0f / s, kFigureColour,
                                 "highScoreLabel");
    highScoreLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    highScoreLabel->setPosition(safe.getMinX() + 1.5f * u, topY - topHeight + m + origin.y);
    GuiUtils::keepInSafeArea(highScoreLabel, engine::kSafeCentre, engine::kSafeEnd);
    addChild(highScoreLabel, 2);

    maxRowLabel =
        figureLabel(withNumber("Max Row: ", wrapper::loadData("maxRow")), 80.0f / s, kFigureColour, "maxRowLabel");
    maxRowLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    maxRowLabel->setPosition(safe.getMinX() + 3.5f * u, topY - topHeight + m + origin.y);
    GuiUtils::keepInSafeArea(maxRowLabel, engine::kSafeCentre, engine::kSafeEnd);
    addChild(maxRowLabel, 2);
    fitFigures(m);

    // The buttons add no visible origin. Their places across are eighths of the safe width.
    const float buttonY = safe.getMinY() + 38.0f / s;
    const auto across = [&safe](float eighths) { return safe.getMinX() + eighths * safe.size.width / 8.0f; };
    shareButton = tintedButton(
        "Share.png", [this](engine::Ref* sender) { shareCallback(sender); }, "shareButton");
    shareButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    shareButton->setPosition(across(1.0f), buttonY);
    giftsButton = tintedButton(
        "free_stuff.png", [this](engine::Ref* sender) { giftsCallback(sender); }, "giftsButton");
    giftsButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    giftsButton->setPosition(across(3.0f), buttonY);
    scoresButton = tintedButton(
        "scores.png", [this](engine::Ref* sender) { scoresCallback(sender); }, "scoresButton");
    scoresButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    scoresButton->setPosition(across(5.0f), buttonY);
    moreGamesButton = tintedButton(
        "more_games.png", [this](engine::Ref* sender) { moreGamesCallback(sender); }, "moreGamesButton");
    moreGamesButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    moreGamesButton->setPosition(across(7.0f), buttonY);
    // In the share button's place, hidden until a panel opens.
    backButton = tintedButton(
        "back.png", [this](engine::Ref* sender) { backCallback(sender); }, "backButton");
    backButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    backButton->setPosition(across(1.0f), buttonY);
    backButton->setOpacity(0);
    backButton->setEnabled(false);
    tapButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("TAPtext.png"), nullptr,
                                            [this](engine::Ref* sender) { tapCallback(sender); });
    tapButton->setName("tapButton");
    // Faded out under an open panel, the tap picture takes none of the panel's touches.
    if (GameFeel::enabled()) tapButton->setTouchOpacity(kSeenOpacity);
    tapButton->setPosition(safe.getMidX(), safe.getMidY());
    GuiUtils::keepInSafeArea(tapButton, engine::kSafeCentre, engine::kSafeCentre);
    tapButton->setRotation(static_cast<float>(engine::randomInt(10, 30)));

    buttonMenu = engine::Menu::create();
    buttonMenu->setName("buttonMenu");
    buttonMenu->setPosition(0.0f, 0.0f);
    for (engine::ImageButton* button : {shareButton, giftsButton, scoresButton, moreGamesButton, backButton})
        GuiUtils::keepInSafeArea(button, engine::kSafeCentre, engine::kSafeStart);
    for (engine::ImageButton* button : {shareButton, giftsButton, scoresButton, moreGamesButton, tapButton, backButton})
        buttonMenu->addChild(button);

    // Reading "firstTime" marks the first launch as done, so an introduction killed before its
    // start button never comes back. The mark and the starting hints are kept together or not at
    // all: a kill between them would leave a player with neither an introduction nor hints.
    bool firstLaunch = false;
    wrapper::saveAsOne([&firstLaunch] {
        firstLaunch = wrapper::loadData("firstTime") == 0;
        if (firstLaunch) wrapper::saveData(5, "hints");
    });
    if (firstLaunch) {
        firstTimeScene = FirstTimeScene::create();
        if (firstTimeScene != nullptr) {
            addChild(firstTimeScene, 20);
            firstTimeScene->setOpacity(0);
            firstTimeScene->runAction(engine::FadeIn::create(0.25f));
            // Only an introduction that is up can lift the guard again.
            disableListener = true;
        }
    } else if (const std::optional<SavedRun> unfinished = SavedRunStore::load()) {
        // A run the game was ended in: offered before anything else, under the same guard, which
        // the offer raises while it is on screen (a menu built and replaced in one frame must not
        // leave it up for the next one).
        if (ResumePanel* offer = ResumePanel::create(*unfinished)) addChild(offer, 20);
    }

    addChild(buttonMenu, 2);

    levelBarBorder = engine::Sprite::createWithSpriteFrameName("LevelBarBorder.png");
    levelBarBorder->setName("levelBarBorder");
    levelBarBorder->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    levelBarBorder->setPosition(safe.getMinX() + m, safe.getMaxY() - m);
    addChild(levelBarBorder, 1);
    const engine::Rect border = levelBarBorder->getBoundingBox();
    const engine::Vec2 borderCentre(levelBarBorder->getPositionX() + border.size.width / 2.0f,
                                    levelBarBorder->getPositionY() - border.size.height / 2.0f);

    levelBar = engine::ProgressBar::create(engine::Sprite::createWithSpriteFrameName("LevelBarProgress.png"));
    levelBar->setName("levelBar");
    levelBar->setPosition(borderCentre);
    // Fills horizontally, from the left.
    levelBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    levelBar->setMidpoint(engine::Vec2(0.0f, 0.1f));
    levelBar->setPercentage(0.0f);
    addChild(levelBar, 2);

    levelLabel =
        figureLabel(withNumber("Level ", PointSystem::getLevel()), 50.0f / s, engine::Color3B::White, "levelLabel");
    levelLabel->setPosition(borderCentre);
    addChild(levelLabel, 2);

    levelBar->setPercentage(static_cast<float>(PointSystem::getPercentage()));
    if (PointSystem::getLevel() > 29) levelBar->setPercentage(100.0f);

    // Fills the rank table at level 30 and caps the stored LP at 700.
    PointSystem::loadData();

    rankBadge = engine::Sprite::createWithSpriteFrameName(PointSystem::getRankBadgde());
    rankBadge->setName("rankBadge");
    rankBadge->setScale(1.5f);
    rankBadge->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    rankBadge->setPosition(safe.getMidX(), safe.getMaxY());
    addChild(rankBadge, 1);

    lpLabel = figureLabel(withNumber("LP: ", shownLp(wrapper::loadData("lp")), "/100"), 50.0f / s,
                          engine::Color3B::White, "lpLabel");
    lpLabel->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    lpLabel->setPosition(levelLabel->getPositionX(), levelBarBorder->getPositionY() - border.size.height - m);
    addChild(lpLabel, 2);
    for (engine::Node* node : {static_cast<engine::Node*>(levelBarBorder), static_cast<engine::Node*>(levelBar),
                               static_cast<engine::Node*>(levelLabel), static_cast<engine::Node*>(lpLabel)})
        GuiUtils::keepInSafeArea(node, engine::kSafeStart, engine::kSafeEnd);
    GuiUtils::keepInSafeArea(rankBadge, engine::kSafeCentre, engine::kSafeEnd);

    if (GameFeel::enabled()) addMuteButton();
    if (GameFeel::enabled()) addDailyButton();
    // Stretched once what sits on the top banner is on it, which then keeps its size and its
    // place above the banner's lower edge.
    GuiUtils::reachScreenEdge(mainTop, engine::SafeEdge::End);
    GuiUtils::reachScreenEdge(mainBot, engine::SafeEdge::Start);
    if (PointSystem::getFirstScene()) moveIn();
    return true;
}

void MainScene::addMuteButton() {
    const float s = engine::Director::getInstance().getContentScaleFactor();
    muteIcon = engine::DrawNode::create();
    mutePressedIcon = engine::DrawNode::create();
    muteButton =
        engine::ImageButton::create(muteIcon, mutePressedIcon, [this](engine::Ref* sender) { muteCallback(sender); });
    muteButton->setName("muteButton");
    showMuted(SoundEffects::isMuted());
    // In the top banner's empty corner, right of the rank badge and above the figures; a child of
    // the banner, so that it slides in and out with it.
    muteButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
    // Short of a cut-out at the right, in the banner's own units.
    const engine::Size banner = mainTop->getContentSize();
    // The banner is stretched across screens wider than its picture; the loudspeaker is not, so
    // it stays square, and its inset is the same across as down.
    const float across = mainTop->getScaleX() != 0.0f ? mainTop->getScaleY() / mainTop->getScaleX() : 1.0f;
    muteButton->setScale(across, 1.0f);
    const engine::Director& director = engine::Director::getInstance();
    const float rightInset =
        director.getVisibleOrigin().x + director.getVisibleSize().width - GuiUtils::safeArea().getMaxX();
    const float rightInsetInBanner = mainTop->getScaleX() != 0.0f ? rightInset / mainTop->getScaleX() : 0.0f;
    muteButton->setPosition(banner.width - across * kMuteInset / s - rightInsetInBanner,
                            banner.height - kMuteInset / s);
    engine::Menu* muteMenu = engine::Menu::create();
    muteMenu->setName("muteMenu");
    muteMenu->setPosition(0.0f, 0.0f);
    muteMenu->addChild(muteButton);
    mainTop->addChild(muteMenu, 1);
    // The banner carries it up and down; across, it keeps clear of the right edge's cut-out.
    GuiUtils::keepInSafeArea(muteMenu, engine::kSafeEnd, engine::kSafeFree);
}

void MainScene::addDailyButton() {
    engine::Director& director = engine::Director::getInstance();
    const float s = director.getContentScaleFactor();
    const engine::Size size(440.0f / s, 180.0f / s);
    dailyButton = TextButton::create("Daily", size, 70.0f / s, [this](engine::Ref* sender) { dailyCallback(sender); });
    if (dailyButton == nullptr) return;
    dailyButton->setName("dailyButton");
    statsButton = TextButton::create("Stats", size, 70.0f / s, [this](engine::Ref* sender) { statsCallback(sender); });
    if (statsButton == nullptr) return;
    statsButton->setName("statsButton");
    // A third of their height above the bottom banner's top: clear of the small buttons below and
    // of the tap picture, which turns about the screen's middle. Across, shares of the safe width.
    // On a short screen they stand higher, so that their targets stay a finger's gap above the
    // small buttons' targets.
    const engine::Rect safe = GuiUtils::safeArea();
    const float bannerTop = mainBot->getBoundingBox().getMaxY();
    const float clear = shareButton->getTouchBox().getMaxY() + GuiUtils::fingerGap() +
                        std::max(size.height, GuiUtils::fingerTarget()) / 2.0f;
    const float y = std::max(bannerTop + 0.8f * size.height, clear);
    dailyButton->setPosition(safe.getMinX() + 0.3f * safe.size.width, y);
    statsButton->setPosition(safe.getMinX() + 0.7f * safe.size.width, y);
    GuiUtils::keepInSafeArea(dailyButton, 0.3f, engine::kSafeStart);
    GuiUtils::keepInSafeArea(statsButton, 0.7f, engine::kSafeStart);
    // A menu of its own, beside the button menu, whose buttons are the bare menu's.
    engine::Menu* dailyMenu = engine::Menu::create();
    if (dailyMenu == nullptr) return;
    dailyMenu->setName("dailyMenu");
    dailyMenu->setPosition(0.0f, 0.0f);
    dailyMenu->addChild(dailyButton);
    dailyMenu->addChild(statsButton);
    addChild(dailyMenu, 2);
}

std::vector<engine::ImageButton*> MainScene::comeBackButtons() const {
    std::vector<engine::ImageButton*> buttons;
    for (engine::ImageButton* button : {dailyButton, statsButton})
        if (button != nullptr) buttons.push_back(button);
    return buttons;
}

void MainScene::showDailyButton(bool shown) {
    for (engine::ImageButton* button : comeBackButtons()) {
        button->setEnabled(shown);
        if (shown)
            showAgain(button);
        else
            hideForPanel(button);
    }
}

void MainScene::statsCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    const engine::RefPtr<MainScene> menu(this);
    if (StatsPanel::open(getParent(), [menu] { menu->showDailyButton(true); })) showDailyButton(false);
}

void MainScene::dailyCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    if (DailyChallenge::startedToday()) {
        // The panel's box would stand over these two buttons; they come back when it closes. The
        // menu lives as long as its scene, the panel too.
        const engine::RefPtr<MainScene> menu(this);
        if (DailyPanel::open(getParent(), [menu] { menu->showDailyButton(true); })) showDailyButton(false);
        return;
    }
    // Only a menu still here starts the day's run: one already on its way out starts its own.
    if (!tapButton->isEnabled()) return;
    DailyChallenge::requestRun();
    tapCallback(this);
}

void MainScene::showMuted(bool muted) {
    const float side = kMuteSide / engine::Director::getInstance().getContentScaleFactor();
    drawSpeaker(muteIcon, side, muted, kIconColour);
    drawSpeaker(mutePressedIcon, side, muted, kPressedIconColour);
    muteButton->setContentSize(engine::Size(side, side));
}

void MainScene::fitFigures(float m) {
    // The two figures stand 2u apart, centre to centre, each 1.5u from its side of the screen
    // (u a fifth of its width). They keep their size while they stay apart and on the screen, a margin from each other
    // and from the sides; a figure long enough to run into the other or off the screen makes both shrink alike, so that
    // they read as a pair, until neither does.
    engine::Director& director = engine::Director::getInstance();
    const float left = director.getVisibleOrigin().x + m;
    const float right = director.getVisibleOrigin().x + director.getVisibleSize().width - m;
    const auto overrun = [this, m, left, right] {
        const float high = highScoreLabel->getContentSize().width / 2.0f;
        const float best = maxRowLabel->getContentSize().width / 2.0f;
        const float highX = highScoreLabel->getPositionX();
        const float bestX = maxRowLabel->getPositionX();
        // The room each way as a share of what the figures take: below 1 where they do not fit.
        const float between = high + best > 0.0f ? (bestX - highX - m) / (high + best) : 1.0f;
        const float outerLeft = high > 0.0f ? (highX - left) / high : 1.0f;
        const float outerRight = best > 0.0f ? (right - bestX) / best : 1.0f;
        return std::min({between, outerLeft, outerRight});
    };
    float size = highScoreLabel->getFontSize();
    const float ratio = overrun();
    if (ratio >= 1.0f) return;
    // Text grows about in proportion to its size: one guess, then whole pixels down until it fits.
    size = std::max(1.0f, std::floor(size * std::max(0.0f, ratio)));
    highScoreLabel->setFontSize(size);
    maxRowLabel->setFontSize(size);
    for (int step = 0; step < 64 && overrun() < 1.0f && size > 1.0f; ++step) {
        size = std::max(1.0f, size - 1.0f);
        highScoreLabel->setFontSize(size);
        maxRowLabel->setFontSize(size);
    }
}

void MainScene::moveIn() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float s = director.getContentScaleFactor();

    // The banners start off screen and slide in during the first half second.
    const float bottomHeight = mainBot->getBoundingBox().size.height;
    mainBot->setPosition(mainBot->getPositionX(), 0.0f - bottomHeight);
    mainTop->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height + kTopBannerTravel / s);
    mainBot->runAction(
        engine::MoveTo::create(kStep, engine::Vec2(mainBot->getPositionX(), mainBot->getPositionY() + bottomHeight)));
    mainTop->runAction(engine::MoveTo::create(kStep, engine::Vec2(mainTop->getPositionX(), origin.y + visible.height)));

    const std::array<engine::Node*, 9> faded = {buttonMenu, highScoreLabel, maxRowLabel, levelBarBorder, levelBar,
                                                lpLabel,    levelLabel,     rankBadge,   tapButton};
    for (engine::Node* node : faded)
        node->setOpacity(0);
    tapButton->runAction(engine::FadeIn::create(kStep));
    for (engine::ImageButton* button : comeBackButtons()) {
        button->setOpacity(0);
        showAgain(button);
    }
    // The menu of the bottom buttons does not pass its opacity on, so its fade showed them whole
    // from the first frame: with the game feel they fade in with the rest, each on its own.
    const std::array<engine::ImageButton*, 4> bottom = {shareButton, giftsButton, scoresButton, moreGamesButton};
    if (GameFeel::enabled())
        for (engine::ImageButton* button : bottom)
            button->setOpacity(0);
    // The rest fades in during the second half.
    runAction(engine::Sequence::create(
        {engine::Delay::create(kStep), engine::CallBack::create([this, bottom] {
             if (GameFeel::enabled())
                 for (engine::ImageButton* button : bottom)
                     button->runAction(engine::FadeIn::create(kStep));
             for (engine::Node* node :
                  {static_cast<engine::Node*>(buttonMenu), static_cast<engine::Node*>(highScoreLabel),
                   static_cast<engine::Node*>(maxRowLabel), static_cast<engine::Node*>(levelBarBorder),
                   static_cast<engine::Node*>(levelLabel), static_cast<engine::Node*>(levelBar),
                   static_cast<engine::Node*>(lpLabel), static_cast<engine::Node*>(rankBadge)})
                 node->runAction(engine::FadeIn::create(kStep));
         })}));
}

// --- Section: actions ---

bool MainScene::onTouchBegan(engine::Touch* touch) {
    // An open panel takes the touches that fall on it: a tap between its buttons starts no run
    // under it. Anywhere else a tap starts a run from a panel state too.
    if (GameFeel::enabled() && (GuiUtils::panelCovers(freeStuff, touch->getLocation()) ||
                                GuiUtils::panelCovers(moreGames, touch->getLocation())))
        return true;
    if (!disableListener) tapCallback(this);
    return true;
}

void MainScene::tapCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    // Already leaving: a second tap (or a second finger) must not restart the exit or build a
    // second game scene, whose score panel would take the pending extra lives with it.
    if (!tapButton->isEnabled()) return;
    tapButton->setEnabled(false);

    const float s = engine::Director::getInstance().getContentScaleFactor();
    const float bottomY = mainBot->getPositionY();
    const float bottomHeight = mainBot->getBoundingBox().size.height;
    const float topY = mainTop->getPositionY();
    const float topHeight = mainTop->getBoundingBox().size.height;
    const auto moveY = [](engine::Node* node, float seconds, float y) {
        node->runAction(engine::MoveTo::create(seconds, engine::Vec2(node->getPositionX(), y)));
    };

    moveY(mainBot, kStep, bottomY - bottomHeight);
    moveY(mainTop, kStep, topY + kTopBannerTravel / s);
    for (engine::ImageButton* button : smallButtons())
        moveY(button, kStep, bottomY - bottomHeight);
    for (engine::Node* node : {static_cast<engine::Node*>(levelBarBorder), static_cast<engine::Node*>(levelBar),
                               static_cast<engine::Node*>(levelLabel)})
        moveY(node, kStep, topY + topHeight);
    for (engine::Label* label : {highScoreLabel, maxRowLabel}) {
        label->runAction(engine::FadeOut::create(0.2f));
        moveY(label, 1.2f, topY + topHeight);
    }
    lpLabel->runAction(engine::FadeOut::create(0.2f));
    moveY(lpLabel, 0.75f, topY + topHeight);
    showDailyButton(false);
    moveY(rankBadge, kStep, topY + topHeight);
    tapButton->runAction(engine::FadeOut::create(kStep));

    // The scene change ends whatever is still moving.
    runAction(engine::Sequence::create({engine::Delay::create(kStep), engine::CallBack::create([] {
                                            engine::Director::getInstance().replaceScene(GameScene::createScene());
                                        })}));
}

void MainScene::giftsCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    backButton->setEnabled(true);
    wrapper::hideBanner();
    stopActionByTag(kMainStateShowTag);
    hideForPanel(tapButton);
    engine::Action* layout = engine::Sequence::create({engine::Delay::create(kStep), engine::CallBack::create([this] {
                                                           if (freeStuff != nullptr) freeStuff->layout();
                                                       })});
    layout->setTag(kPanelLayoutTag);
    runAction(layout);
    for (engine::ImageButton* button : smallButtons()) {
        button->setEnabled(false);
        hideForPanel(button);
    }
    showDailyButton(false);
    engine::Action* showBack = engine::Sequence::create(
        {engine::Delay::create(kStep), engine::TargetedAction::create(backButton, engine::FadeIn::create(kStep))});
    showBack->setTag(kBackFadeInTag);
    runAction(showBack);
    openPanel = "FS";
}

void MainScene::moreGamesCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    backButton->setEnabled(true);
    stopActionByTag(kMainStateShowTag);
    hideForPanel(tapButton);
    for (engine::ImageButton* button : smallButtons()) {
        button->setEnabled(false);
        hideForPanel(button);
    }
    showDailyButton(false);
    engine::Action* layout = engine::Sequence::create({engine::Delay::create(kStep), engine::CallBack::create([this] {
                                                           if (moreGames != nullptr) moreGames->layout();
                                                       })});
    layout->setTag(kPanelLayoutTag);
    runAction(layout);
    engine::Action* showBack = engine::Sequence::create(
        {engine::Delay::create(kStep), engine::TargetedAction::create(backButton, engine::FadeIn::create(kStep))});
    showBack->setTag(kBackFadeInTag);
    runAction(showBack);
    openPanel = "MG";
}

void MainScene::backCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    // Back within the first half second of an opening: the panel must not arrive after it closed.
    cancelPanelOpening();
    backButton->setEnabled(false);
    for (engine::ImageButton* button : smallButtons())
        button->setEnabled(true);
    for (engine::ImageButton* button : comeBackButtons())
        button->setEnabled(true);
    // Back fades out while the panel goes; half a second on, the small buttons and the tap picture
    // fade in, unless a panel opened meanwhile has stopped that step.
    runAction(engine::TargetedAction::create(backButton, engine::FadeOut::create(kStep)));
    if (openPanel == "MG") {
        if (moreGames != nullptr) moreGames->moveOut();
    } else if (freeStuff != nullptr) {
        freeStuff->moveOut();
    }
    engine::Action* showMainState =
        engine::Sequence::create({engine::Delay::create(kStep), engine::CallBack::create([this] {
                                      for (engine::ImageButton* button : smallButtons())
                                          showAgain(button);
                                      for (engine::ImageButton* button : comeBackButtons())
                                          showAgain(button);
                                      showAgain(tapButton);
                                  })});
    showMainState->setTag(kMainStateShowTag);
    runAction(showMainState);
}

void MainScene::shareCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    wrapper::wrapShare();
}

void MainScene::scoresCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    // With no game service (a phone today) the game's own table of bests, kept in the store.
    if (!GooglePlayServices::hasGameService()) {
        BestsPanel::open(this);
        return;
    }
    GooglePlayServices::showLeaderboards();
}

void MainScene::muteCallback(engine::Ref*) {
    if (disableListener) {
        if (firstTimeScene != nullptr) firstTimeScene->clickMe();
        return;
    }
    const bool muted = !SoundEffects::isMuted();
    SoundEffects::setMuted(muted);
    showMuted(muted);
    // The button's own tap came before the switch, so it is heard only when muting; turned back
    // on, the sound confirms itself with one.
    if (!muted) SoundEffects::play(SoundEffects::kTap);
}

void MainScene::startButton() {
    disableListener = false;
    // The introduction removes itself once faded; the menu never needs it again.
    firstTimeScene = nullptr;
}

void MainScene::cancelPanelOpening() {
    stopActionByTag(kPanelLayoutTag);
    stopActionByTag(kBackFadeInTag);
}
