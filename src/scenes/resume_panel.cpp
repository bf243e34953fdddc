// The offer of an unfinished run: its layout over the menu and the two ways out of it.
#include "scenes/resume_panel.h"

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "scenes/main_scene.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color3B kPressedTint{160, 160, 160};

// A button of a plate picture with its word on it; pressed, the plate is tinted grey.
engine::ImageButton* wordButton(const std::string& word, float fontSize, engine::ImageButton::Callback callback,
                                const char* name) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("gameOverBoxEB.png");
    if (normal == nullptr || pressed == nullptr) return nullptr;
    pressed->setColor(kPressedTint);
    engine::ImageButton* button = engine::ImageButton::create(normal, pressed, std::move(callback));
    if (button == nullptr) return nullptr;
    button->setName(name);
    engine::Label* label = engine::Label::createWithTTF(word, kFont, fontSize);
    if (label != nullptr) {
        label->setName(std::string(name) + "Label");
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        label->setPosition(button->getContentSize().width / 2.0f, button->getContentSize().height / 2.0f);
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

    continueButton = wordButton(
        "Continue", fontSize, [this](engine::Ref* sender) { continueAction(sender); }, "continueButton");
    giveUpButton = wordButton(
        "Give up", fontSize, [this](engine::Ref* sender) { giveUpAction(sender); }, "giveUpButton");
    if (continueButton == nullptr || giveUpButton == nullptr) return false;
    // Side by side at the foot of the box, each as wide as a third of it at most.
    for (engine::ImageButton* button : {continueButton, giveUpButton}) {
        const float wide = button->getContentSize().width;
        if (wide > 0.0f) button->setScale(std::min(1.0f, box.size.width / 3.0f / wide));
        button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        // The word keeps the title's size where the shrunk plate holds it, else fills the plate.
        if (engine::Node* word = button->getChildByName(button->getName() + "Label")) {
            const engine::Size plate = button->getContentSize();
            const engine::Size text = word->getContentSize();
            float scale = 1.0f / std::max(button->getScale(), 0.01f);
            if (text.width > 0.0f) scale = std::min(scale, 0.9f * plate.width / text.width);
            if (text.height > 0.0f) scale = std::min(scale, 0.8f * plate.height / text.height);
            word->setScale(scale);
        }
    }
    const float buttonY = box.origin.y + inset;
    continueButton->setPosition(box.origin.x + box.size.width / 4.0f, buttonY);
    giveUpButton->setPosition(box.origin.x + 3.0f * box.size.width / 4.0f, buttonY);

    resumeMenu = engine::Menu::create();
    resumeMenu->setName("resumeMenu");
    resumeMenu->setPosition(0.0f, 0.0f);
    resumeMenu->addChild(continueButton);
    resumeMenu->addChild(giveUpButton);
    addChild(resumeMenu, 3);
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
    answered = true;
    continueButton->setEnabled(false);
    giveUpButton->setEnabled(false);
    // The menu's guard goes down with the menu: the next one answers as usual.
    wrapper::MSstart();
    SavedRunStore::setPending(run, giveUp);
    engine::Director::getInstance().replaceScene(GameScene::createScene());
}
