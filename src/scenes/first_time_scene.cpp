// The first-run introduction: its layout, the start button's dismissal through the services
// wrapper, and the pulse the menu asks for while the introduction is up.
#include "scenes/first_time_scene.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "scenes/gui_utils.h"
#include "scenes/main_scene.h"

FirstTimeScene* FirstTimeScene::create() { return engine::createInitialised<FirstTimeScene>(); }

bool FirstTimeScene::init() {
    if (!Layer::init()) return false;
    setName("FirstTimeScene");
    engine::log("init!!!!!!");
    layout();
    return true;
}

void FirstTimeScene::layout() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float inset = 25.0f / director.getContentScaleFactor();

    introBox = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    introBox->setName("introBox");
    introBox->setScaleY(0.75f);
    introBox->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(introBox, 1);
    // The box's height as drawn, its vertical scale included.
    const float boxY = introBox->getPositionY();
    const float boxHeight = introBox->getBoundingBox().size.height;

    docText = engine::Sprite::createWithSpriteFrameName("DocText.png");
    docText->setName("docText");
    docText->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    docText->setPosition(origin.x + visible.width / 2.0f, boxY + boxHeight / 2.0f - inset);
    addChild(docText, 1);

    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("LetsStartButton.png");
    pressed->setColor(engine::Color3B{160, 160, 160});
    letsStartButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("LetsStartButton.png"),
                                                  pressed, [this](engine::Ref* sender) { startAction(sender); });
    letsStartButton->setName("letsStartButton");
    letsStartButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // Centred on the screen as the menu's buttons are, without the visible origin.
    letsStartButton->setPosition(visible.width / 2.0f, boxY - boxHeight / 2.0f + inset);

    introMenu = engine::Menu::create();
    introMenu->setName("introMenu");
    introMenu->setPosition(0.0f, 0.0f);
    introMenu->addChild(letsStartButton);
    addChild(introMenu, 2);
    GuiUtils::centreInSafeArea(this);

    // The menu fades the panel in as it shows it: its pictures and button fade in with it.
    GuiUtils::enableCascadeOpacityRecursively(this, true);
}

void FirstTimeScene::startAction(engine::Ref*) {
    dismissed = true;
    wrapper::MSstart();
    // A second press during the fade-out would queue a second removal.
    letsStartButton->setEnabled(false);
    GuiUtils::enableCascadeOpacityRecursively(this, true);
    runAction(engine::Sequence::create({engine::FadeOut::create(0.2f), engine::RemoveSelf::create(true)}));
}

void FirstTimeScene::onEnter() {
    Layer::onEnter();
    if (!dismissed) MainScene::setListenerDisabled(true);
}

void FirstTimeScene::onExit() {
    Layer::onExit();
    if (!dismissed) MainScene::setListenerDisabled(false);
}

void FirstTimeScene::clickMe() {
    letsStartButton->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
}
