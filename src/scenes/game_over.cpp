// The game-over panel: the box with the home and retry buttons. The results, the level bar and
// the count-ups come with the panel's full layout.
#include "scenes/game_over.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "platform/services_kit.h"
#include "play/game_scene.h"
#include "scenes/hello_world.h"

GameOver* GameOver::create() { return engine::createInitialised<GameOver>(); }

bool GameOver::init() {
    if (!Layer::init()) return false;
    setName("GameOver");
    engine::log("init!!!!!!");
    return true;
}

void GameOver::layout() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float margin = 20.0f / director.getContentScaleFactor();

    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    box->setName("box");
    box->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(box, 1);
    const engine::Rect boxRect = box->getBoundingBox();

    auto pressedCopy = [](const char* frame) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        sprite->setColor(engine::Color3B{160, 160, 160});
        return sprite;
    };
    engine::ImageButton* home =
        engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("home.png"), pressedCopy("home.png"),
                                    [this](engine::Ref* sender) { homeCallback(sender); });
    home->setName("homeButton");
    home->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    home->setPosition(boxRect.getMinX() + 2.0f * margin, boxRect.getMinY() + margin);
    engine::ImageButton* retry =
        engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("retry.png"), pressedCopy("retry.png"),
                                    [this](engine::Ref* sender) { retryCallback(sender); });
    retry->setName("retryButton");
    retry->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    retry->setPosition(boxRect.getMaxX() - 1.5f * margin, boxRect.getMinY() + margin);
    engine::Menu* menu = engine::Menu::create();
    menu->setName("buttonMenu");
    menu->setPosition(0.0f, 0.0f);
    menu->addChild(home);
    menu->addChild(retry);
    addChild(menu, 2);
}

void GameOver::homeCallback(engine::Ref*) {
    engine::Director::getInstance().replaceScene(HelloWorld::createScene());
    AdMob::hideBannerAd();
}

void GameOver::retryCallback(engine::Ref*) { engine::Director::getInstance().replaceScene(GameScene::createScene()); }
