// The free-stuff panel: its layout, the fade in and out, the grey of rewards held, the offers
// without a video to show, and the offers' callback.
#include "scenes/free_stuff.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "scenes/gui_utils.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
// A reward already held: the button keeps working, it only looks spent. With no video to show, the
// buttons look the same and take no tap.
constexpr engine::Color3B kHeldTint{120, 120, 120};
constexpr const char* kFont = "fonts/Marker Felt.ttf";

// A button shows its tint through its picture: the engine does not pass colour down to children.
void tint(engine::ImageButton* button, const engine::Color3B& color) {
    button->setColor(color);
    button->getNormalImage()->setColor(color);
}

} // namespace

FreeStuff* FreeStuff::create() { return engine::createInitialised<FreeStuff>(); }

FreeStuff::~FreeStuff() { wrapper::releaseFS(this); }

bool FreeStuff::init() {
    if (!Layer::init()) return false;
    setName("FreeStuff");
    engine::log("init!!!!!!");
    return true;
}

void FreeStuff::layout() {
    // A layout that follows moveOut() within its half second must not be wiped by that removal.
    stopAllActions();
    clearContent();

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const float scale = director.getContentScaleFactor();
    const float unit = visible.height / 7.0f;

    livesBar = engine::Sprite::createWithSpriteFrameName("get2lives.png");
    livesBar->setName("livesBar");
    livesBar->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    // Both bars and both buttons line up on the right edge of the lives bar.
    const float right = visible.width / 2.0f + livesBar->getBoundingBox().size.width / 2.0f;
    livesBar->setPosition(right, 5.0f * unit);
    addChild(livesBar, 1);

    doubleScoreBar = engine::Sprite::createWithSpriteFrameName("get2xscore.png");
    doubleScoreBar->setName("doubleScoreBar");
    doubleScoreBar->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    doubleScoreBar->setPosition(right, 4.0f * unit);
    addChild(doubleScoreBar, 1);

    livesButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("watchAd.png"), nullptr,
                                              [this](engine::Ref* sender) { watchAdFor(sender, 1); });
    livesButton->setName("livesButton");
    livesButton->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    livesButton->setPosition(right - 30.0f / scale, livesBar->getPositionY());

    doubleScoreButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("watchAd.png"), nullptr,
                                                    [this](engine::Ref* sender) { watchAdFor(sender, 2); });
    doubleScoreButton->setName("doubleScoreButton");
    doubleScoreButton->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    doubleScoreButton->setPosition(right - 30.0f / scale, doubleScoreBar->getPositionY());

    engine::Menu* menu = engine::Menu::create();
    menu->setName("menu");
    menu->setPosition(0.0f, 0.0f);
    menu->addChild(livesButton);
    menu->addChild(doubleScoreButton);
    addChild(menu, 2);

    for (engine::Node* node :
         {static_cast<engine::Node*>(livesBar), static_cast<engine::Node*>(doubleScoreBar),
          static_cast<engine::Node*>(livesButton), static_cast<engine::Node*>(doubleScoreButton)}) {
        node->setOpacity(0);
        node->runAction(engine::FadeIn::create(kFadeSeconds));
    }
    GuiUtils::centreInSafeArea(this);
    clickable();
}

void FreeStuff::watchAdFor(engine::Ref*, int kind) {
    // The buttons take no tap without a video; one pressed by other means offers none either.
    if (!wrapper::videoAvailable()) return wrapper::tellNoVideo();
    wrapper::showPopUp(kind);
}

void FreeStuff::clickable() {
    const bool video = wrapper::videoAvailable();
    showNoVideo(!video);
    for (engine::ImageButton* button : {livesButton, doubleScoreButton}) {
        if (button == nullptr) continue;
        button->setEnabled(video);
        if (!video) tint(button, kHeldTint);
    }
    if (!video) return;
    if (doubleScoreButton != nullptr)
        tint(doubleScoreButton, wrapper::loadData("x2Score") == 1 ? kHeldTint : engine::Color3B::White);
    if (livesButton != nullptr)
        tint(livesButton, wrapper::loadData("extraLives") > 0 ? kHeldTint : engine::Color3B::White);
}

void FreeStuff::showNoVideo(bool shown) {
    if (!shown) {
        if (noVideoLabel != nullptr) noVideoLabel->removeFromParent();
        noVideoLabel = nullptr;
        return;
    }
    // Only over offers that are there, below them, fading in as they do.
    if (noVideoLabel != nullptr || livesBar == nullptr || doubleScoreBar == nullptr) return;
    engine::Director& director = engine::Director::getInstance();
    const float unit = director.getVisibleSize().height / 7.0f;
    noVideoLabel = engine::Label::createWithTTF(wrapper::kNoVideoText, kFont, 70.0f / director.getContentScaleFactor());
    if (noVideoLabel == nullptr) return;
    noVideoLabel->setName("noVideoLabel");
    // Dark on the menu's white, as the figures of the top bar's colour.
    noVideoLabel->setTextColor(engine::Color4B{24, 32, 72, 255});
    noVideoLabel->setPosition(director.getVisibleSize().width / 2.0f, 3.2f * unit);
    noVideoLabel->setOpacity(0);
    noVideoLabel->runAction(engine::FadeIn::create(kFadeSeconds));
    addChild(noVideoLabel, 1);
}

void FreeStuff::moveOut() {
    for (engine::Node* node : {static_cast<engine::Node*>(livesBar), static_cast<engine::Node*>(doubleScoreBar),
                               static_cast<engine::Node*>(livesButton), static_cast<engine::Node*>(doubleScoreButton),
                               static_cast<engine::Node*>(noVideoLabel)})
        if (node != nullptr) node->runAction(engine::FadeOut::create(kFadeSeconds));
    runAction(engine::Sequence::create(
        {engine::Delay::create(kFadeSeconds), engine::CallBack::create([this] { clearContent(); })}));
    engine::log("fs removed");
}

void FreeStuff::clearContent() {
    removeAllChildren();
    livesBar = nullptr;
    doubleScoreBar = nullptr;
    doubleScoreButton = nullptr;
    livesButton = nullptr;
    noVideoLabel = nullptr;
}
