// The offer of an unfinished run: its layout over the menu and the two ways out of it.
#include "scenes/resume_panel.h"

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "scenes/gui_utils.h"
#include "scenes/main_scene.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color3B kPressedTint{160, 160, 160};

// A button of a plate picture stretched to `size`, with its word on it (shrunk only where the plate
// is too small for it); pressed, the plate is tinted grey.
engine::ImageButton* wordButton(const std::string& word, float fontSize, const engine::Size& size,
                                engine::ImageButton::Callback callback, const char* name) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    if (normal == nullptr || pressed == nullptr) return nullptr;
    const engine::Size plate = normal->getContentSize();
    if (plate.width <= 0.0f || plate.height <= 0.0f) return nullptr;
    pressed->setColor(kPressedTint);
    for (engine::Sprite* picture : {normal, pressed}) {
        picture->setScaleX(size.width / plate.width);
        picture->setScaleY(size.height / plate.height);
    }
    engine::ImageButton* button = engine::ImageButton::create(normal, pressed, std::move(callback));
    if (button == nullptr) return nullptr;
    // The target is the plate as drawn, not as the sheet holds it.
    button->setContentSize(size);
    button->setName(name);
    engine::Label* label = engine::Label::createWithTTF(word, kFont, fontSize);
    if (label != nullptr) {
        label->setName(std::string(name) + "Label");
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        label->setPosition(size.width / 2.0f, size.height / 2.0f);
        const engine::Size text = label->getContentSize();
        float scale = 1.0f;
        if (text.width > 0.0f) scale = std::min(scale, 0.9f * size.width / text.width);
        if (text.height > 0.0f) scale = std::min(scale, 0.8f * size.height / text.height);
        label->setScale(scale);
        button->addChild(label, 1);
    }
    return button;
}

} // namespace

ResumePanel* ResumePanel::create(const SavedRun& kept) {
    ResumePanel* panel = engine::createInitialised<ResumePanel>();
    if (panel != nullptr) panel->run = kept;
    if (panel != nullptr && panel->resumeFigures != nullptr)
        panel->resumeFigures->setString("Score: " + std::to_string(kept.score) + "   Lives " +
                                        std::to_string(kept.lives));
    return panel;
}

bool ResumePanel::init() {
    if (!Layer::init()) return false;
    setName("ResumePanel");
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float inset = 40.0f / factor;

    // The menu behind the offer is dimmed, as behind every panel: the offer is what answers now.
    if (engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 140})) {
        shade->setName("resumeShade");
        shade->setPosition(origin);
        addChild(shade, 0);
    }
    resumeBox = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    if (resumeBox == nullptr) return false;
    resumeBox->setName("resumeBox");
    resumeBox->setScaleY(0.6f);
    // Narrow screens: the box fits their width less a margin.
    const float boxWidth = resumeBox->getBoundingBox().size.width;
    if (boxWidth > visible.width - 2.0f * inset && boxWidth > 0.0f)
        resumeBox->setScale((visible.width - 2.0f * inset) / resumeBox->getContentSize().width);
    resumeBox->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(resumeBox, 1);
    const engine::Rect box = resumeBox->getBoundingBox();
    const float top = box.origin.y + box.size.height;
    const float fontSize = std::min(80.0f / factor, box.size.width / 12.0f);

    resumeTitle = engine::Label::createWithTTF("Your last run is waiting", kFont, fontSize);
    resumeFigures = engine::Label::createWithTTF(" ", kFont, fontSize);
    if (resumeTitle == nullptr || resumeFigures == nullptr) return false;
    resumeTitle->setName("resumeTitle");
    resumeFigures->setName("resumeFigures");
    for (engine::Label* label : {resumeTitle, resumeFigures}) {
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    }
    resumeTitle->setPosition(box.origin.x + box.size.width / 2.0f, top - inset);
    resumeFigures->setPosition(box.origin.x + box.size.width / 2.0f, top - 2.0f * inset - fontSize);
    addChild(resumeTitle, 2);
    addChild(resumeFigures, 2);

    // Side by side at the foot of the box, each a third of its width and a finger's height.
    const engine::Size buttonSize(box.size.width / 3.0f, std::min(2.4f * fontSize, box.size.height / 4.0f));
    continueButton = wordButton(
        "Continue", fontSize, buttonSize, [this](engine::Ref* sender) { continueAction(sender); }, "continueButton");
    giveUpButton = wordButton(
        "Give up", fontSize, buttonSize, [this](engine::Ref* sender) { giveUpAction(sender); }, "giveUpButton");
    if (continueButton == nullptr || giveUpButton == nullptr) return false;
    for (engine::ImageButton* button : {continueButton, giveUpButton})
        button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    const float buttonY = box.origin.y + inset;
    continueButton->setPosition(box.origin.x + box.size.width / 4.0f, buttonY);
    giveUpButton->setPosition(box.origin.x + 3.0f * box.size.width / 4.0f, buttonY);

    resumeMenu = engine::Menu::create();
    resumeMenu->setName("resumeMenu");
    resumeMenu->setPosition(0.0f, 0.0f);
    resumeMenu->addChild(continueButton);
    resumeMenu->addChild(giveUpButton);
    addChild(resumeMenu, 3);
    GuiUtils::centreInSafeArea(this);
    return true;
}

void ResumePanel::onEnter() {
    Layer::onEnter();
    if (!answered) MainScene::setListenerDisabled(true);
}

void ResumePanel::onExit() {
    Layer::onExit();
    // Replaced unanswered (another scene won the same frame): the next menu starts unguarded.
    if (!answered) MainScene::setListenerDisabled(false);
}

void ResumePanel::continueAction(engine::Ref*) { leave(false); }

void ResumePanel::giveUpAction(engine::Ref*) { leave(true); }

void ResumePanel::leave(bool giveUp) {
    // A second press before the scene changes must not build a second run.
    if (answered) return;
    // The offer is taken as the store has it now: the run may have ended and been counted since
    // the menu read it (the game it was kept by ended it in the same frame), and a run counted is
    // not played again. The menu then shows as usual.
    const std::optional<SavedRun> now = SavedRunStore::load();
    if (!now || now->identity != run.identity) {
        engine::log("Saved run no longer waiting: it ended since it was offered");
        removeFromParent();
        return;
    }
    run = *now;
    answered = true;
    continueButton->setEnabled(false);
    giveUpButton->setEnabled(false);
    // The menu's guard goes down with the menu: the next one answers as usual.
    wrapper::MSstart();
    SavedRunStore::setPending(run, giveUp);
    engine::Director::getInstance().replaceScene(GameScene::createScene());
}
