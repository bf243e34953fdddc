// The more-games panel: its layout, the fade in and out, and the install buttons' callback.
#include "scenes/more_games.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "platform/wrapper.h"
#include "scenes/gui_utils.h"

namespace {

// The panel starts empty: layout() builds two rows of a bar and an install button, and moveOut()
// fades them and schedules clearContent(), which drops the nodes and nulls the four pointers. The
// fades and the removal delay share this one length, so the nodes go as their fade ends. Each
// install button passes its row's index through openURL() to the platform wrapper.
constexpr float kFadeSeconds = 0.5f;

} // namespace

MoreGames* MoreGames::create() { return engine::createInitialised<MoreGames>(); }

bool MoreGames::init() {
    if (!Layer::init()) return false;
    setName("MoreGames");
    engine::log("init!!!!!!");
    return true;
}

void MoreGames::layout() {
    // A layout that follows moveOut() within its half second must not be wiped by that removal.
    stopAllActions();
    // Also drops the rows of an earlier layout() that no moveOut() followed, so they never pile
    // up.
    clearContent();

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const float scale = director.getContentScaleFactor();
    // Rows sit at 3.5 and 2.5 sixths of the height, evenly about the middle: on a screen 600 high,
    // at 350 and 250.
    const float unit = visible.height / 6.0f;

    firstGameBar = engine::Sprite::createWithSpriteFrameName("BriskoBar.png");
    firstGameBar->setName("firstGameBar");
    firstGameBar->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    // Everything lines up on the right edge of the first bar.
    const float right = visible.width / 2.0f + firstGameBar->getBoundingBox().size.width / 2.0f;
    // With a screen 640 wide and a bar 400 wide, right is 320 + 200 = 520: the first bar is
    // centred, and the second ends at the same edge whatever its width.
    firstGameBar->setPosition(right, 3.5f * unit);
    addChild(firstGameBar, 1);

    secondGameBar = engine::Sprite::createWithSpriteFrameName("FennickBar.png");
    secondGameBar->setName("secondGameBar");
    secondGameBar->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    secondGameBar->setPosition(right, 2.5f * unit);
    addChild(secondGameBar, 1);

    // No pressed picture: the page opening is the feedback.
    firstInstallButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("installBrisko.png"),
                                                     nullptr, [this](engine::Ref* sender) { openURL(sender, 0); });
    firstInstallButton->setName("firstInstallButton");
    firstInstallButton->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    // The inset is divided by the content scale factor like the other fixed sizes: at factor 2 it
    // is 15.
    firstInstallButton->setPosition(right - 30.0f / scale, firstGameBar->getPositionY());

    secondInstallButton = engine::ImageButton::create(engine::Sprite::createWithSpriteFrameName("installFennick.png"),
                                                      nullptr, [this](engine::Ref* sender) { openURL(sender, 1); });
    secondInstallButton->setName("secondInstallButton");
    secondInstallButton->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    secondInstallButton->setPosition(right - 30.0f / scale, secondGameBar->getPositionY());

    engine::Menu* menu = engine::Menu::create();
    menu->setName("menu");
    menu->setPosition(0.0f, 0.0f);
    menu->addChild(firstInstallButton);
    menu->addChild(secondInstallButton);
    addChild(menu, 2);

    for (engine::Node* node :
         {static_cast<engine::Node*>(firstGameBar), static_cast<engine::Node*>(secondGameBar),
          static_cast<engine::Node*>(firstInstallButton), static_cast<engine::Node*>(secondInstallButton)}) {
        // Transparent before the fade starts, so that no frame shows the rows at full strength
        // first.
        node->setOpacity(0);
        node->runAction(engine::FadeIn::create(kFadeSeconds));
    }
    GuiUtils::centreInSafeArea(this);
}

void MoreGames::openURL(engine::Ref*, int game) { wrapper::openURL(game == 0 ? 0 : 1); }

void MoreGames::moveOut() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(firstGameBar), static_cast<engine::Node*>(secondGameBar),
          static_cast<engine::Node*>(firstInstallButton), static_cast<engine::Node*>(secondInstallButton)})
        if (node != nullptr) node->runAction(engine::FadeOut::create(kFadeSeconds));
    // The removal runs as an action of the panel, not of a row, which is what lets
    // stopAllActions() in layout() cancel it.
    runAction(engine::Sequence::create(
        {engine::Delay::create(kFadeSeconds), engine::CallBack::create([this] { clearContent(); })}));
}

void MoreGames::clearContent() {
    // Removing the children leaves the members pointing at them; the nulls are what the test in
    // moveOut() relies on when the panel is empty.
    removeAllChildren();
    firstGameBar = nullptr;
    secondGameBar = nullptr;
    firstInstallButton = nullptr;
    secondInstallButton = nullptr;
}
