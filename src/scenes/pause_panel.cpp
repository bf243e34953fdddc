// The pause panel over the game scene: a shade that takes every touch, a box with its title and
// two text buttons, and the holding and releasing of the run beneath it.
#include "scenes/pause_panel.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/game_feel.h"
#include "progress/hud.h"
#include "scenes/gui_utils.h"
#include "scenes/modal_box.h"
#include "scenes/text_button.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr const char* kName = "PausePanel";
// Over the score panel (3) and everything it opens.
constexpr int kPanelZ = 50;

// The game scene of the running scene, when it runs a run; null on any other screen.
GameScene* runningGame() {
    engine::Director& director = engine::Director::getInstance();
    // A scene about to replace this one (home, retry) makes a pause pointless.
    if (director.getPendingScene() != nullptr) return nullptr;
    engine::Scene* scene = director.getRunningScene();
    return scene != nullptr ? dynamic_cast<GameScene*>(scene->getChildByName("GameScene")) : nullptr;
}

} // namespace

bool PausePanel::pauseRun() {
    if (!GameFeel::enabled()) return false;
    GameScene* game = runningGame();
    if (game == nullptr || game->hudLayer == nullptr || game->hudLayer->isGameOver()) return false;
    if (game->getChildByName(kName) != nullptr) return false;
    PausePanel* panel = engine::createWith<PausePanel>([game](PausePanel& made) { return made.initOver(game); });
    if (panel == nullptr) return false;
    game->addChild(panel, kPanelZ, kName);
    panel->holdRun(true);
    return true;
}

PausePanel* PausePanel::current() {
    GameScene* game = runningGame();
    return game != nullptr ? dynamic_cast<PausePanel*>(game->getChildByName(kName)) : nullptr;
}

bool PausePanel::initOver(GameScene* game) {
    if (!Layer::init()) return false;
    run = game;
    // Nothing under the panel is touched while it is up: the shade claims every touch that no
    // button of the panel takes.
    if (!ModalBox::swallowTouches(this)) return false;
    layout();
    return true;
}

void PausePanel::layout() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float m = 20.0f / factor;
    const engine::Vec2 centre(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);

    engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 140});
    if (shade != nullptr) {
        shade->setName("pauseShade");
        shade->setPosition(origin);
        addChild(shade, 0);
    }
    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    if (box == nullptr) return;
    box->setName("pauseBox");
    box->setPosition(centre);
    // Half the game-over box's height: a title and two buttons.
    box->setScale(1.0f, 0.6f);
    addChild(box, 1);
    const engine::Rect boxBounds = box->getBoundingBox();

    if (engine::Label* title = engine::Label::createWithTTF("Paused", kFont, 90.0f / factor)) {
        title->setName("pauseTitle");
        title->setTextColor(engine::Color4B{255, 255, 255, 255});
        title->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        title->setPosition(centre.x, boxBounds.getMaxY() - 2.0f * m);
        addChild(title, 2);
    }

    const engine::Size buttonSize(boxBounds.size.width - 8.0f * m, 140.0f / factor);
    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return;
    menu->setName("pauseMenu");
    menu->setPosition(0.0f, 0.0f);
    engine::ImageButton* resume = TextButton::create("Resume", buttonSize, 60.0f / factor,
                                                     [this](engine::Ref* sender) { resumeCallback(sender); });
    // Says what it does: the run ends here, with its results kept, not thrown away.
    engine::ImageButton* end = TextButton::create("End run", buttonSize, 60.0f / factor,
                                                  [this](engine::Ref* sender) { endRunCallback(sender); });
    if (resume == nullptr || end == nullptr) return;
    resume->setName("resumeButton");
    end->setName("endRunButton");
    resume->setPosition(centre.x, centre.y + 0.2f * boxBounds.size.height - buttonSize.height / 2.0f);
    // Apart enough that a finger's target of each stands clear of the other.
    end->setPosition(centre.x,
                     resume->getPositionY() - std::max(buttonSize.height + 2.0f * m,
                                                       GuiUtils::fingerSpacing(buttonSize.height, buttonSize.height)));
    menu->addChild(resume);
    menu->addChild(end);
    addChild(menu, 2);
    GuiUtils::centreInSafeArea(this, shade);
}

// --- Section: holding the run ---

void PausePanel::holdRun(bool held) {
    if (run == nullptr) return;
    for (engine::Node* child : run->getChildren())
        if (child != this) child->setPaused(held);
}

GameScene* PausePanel::close() {
    // Only the button is kept alive while its call runs: the panel holds itself until it is done.
    const engine::RefPtr<PausePanel> keep(this);
    GameScene* game = run;
    holdRun(false);
    removeFromParent();
    run = nullptr;
    return game;
}

void PausePanel::resumeCallback(engine::Ref*) { close(); }

void PausePanel::endRunCallback(engine::Ref*) {
    GameScene* game = close();
    if (game == nullptr || game->hudLayer == nullptr) return;
    // As the last life would: the panel stores the results once and opens the game-over panel, the
    // quiz layer fades out.
    game->hudLayer->gameOver();
    if (auto* quiz = dynamic_cast<Quizer*>(game->getChildByName("Quizer"))) quiz->endRun();
}
