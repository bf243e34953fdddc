// The table of bests: a shade that takes every touch, a box with the title, one line per board
// read from the store's leaderboard table, and a Close button.
#include "scenes/bests_panel.h"

#include <string>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/store.h"
#include "platform/leaderboard_table.h"
#include "platform/services_kit.h"
#include "scenes/gui_utils.h"
#include "scenes/modal_box.h"
#include "scenes/text_button.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr const char* kName = "BestsPanel";
// Over the menu's figures, buttons and panels.
constexpr int kPanelZ = 40;

} // namespace

BestsPanel* BestsPanel::open(engine::Node* parent) {
    if (parent == nullptr || parent->getChildByName(kName) != nullptr) return nullptr;
    BestsPanel* panel = engine::createWith<BestsPanel>([](BestsPanel& made) { return made.initPanel(); });
    if (panel == nullptr) return nullptr;
    parent->addChild(panel, kPanelZ, kName);
    return panel;
}

bool BestsPanel::initPanel() {
    if (!Layer::init()) return false;
    // Nothing under the panel is touched while it is up.
    if (!ModalBox::swallowTouches(this)) return false;
    layout();
    return true;
}

void BestsPanel::layout() {
    engine::Director& director = engine::Director::getInstance();
    const float factor = director.getContentScaleFactor();
    const float m = 20.0f / factor;
    engine::Sprite* box = ModalBox::addShadeAndBox(this, "bests", 0.6f);
    if (box == nullptr) return;
    const engine::Rect boxBounds = box->getBoundingBox();
    const engine::Vec2 centre(boxBounds.getMidX(), boxBounds.getMidY());

    auto line = [this, centre](const std::string& text, const char* name, float size, float y) {
        engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
        if (label == nullptr) return;
        label->setName(name);
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        label->setPosition(centre.x, y);
        addChild(label, 2);
    };
    // The two figures named as the menu names them.
    LeaderboardTable table(engine::Store::getInstance());
    const float top = boxBounds.getMaxY() - 2.0f * m;
    line("Leaderboards", "bestsTitle", 90.0f / factor, top);
    line("High Score: " + LeaderboardTable::bestText(table.best(kLeaderboardHighScore)), "highScoreBest",
         60.0f / factor, top - 160.0f / factor);
    line("Max Row: " + LeaderboardTable::bestText(table.best(kLeaderboardMaxRow)), "bestRowBest", 60.0f / factor,
         top - 260.0f / factor);

    const engine::Size buttonSize(boxBounds.size.width - 8.0f * m, 140.0f / factor);
    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return;
    menu->setName("bestsMenu");
    menu->setPosition(0.0f, 0.0f);
    engine::ImageButton* close =
        TextButton::create("Close", buttonSize, 60.0f / factor, [this](engine::Ref* sender) { closeCallback(sender); });
    if (close == nullptr) return;
    close->setName("closeBestsButton");
    close->setPosition(centre.x, boxBounds.getMinY() + 2.0f * m + buttonSize.height / 2.0f);
    menu->addChild(close);
    addChild(menu, 2);
    // Within the system bars and cut-outs the host reports, the shade still over the whole screen.
    GuiUtils::centreInSafeArea(this, getChildByName("bestsShade"));
}

void BestsPanel::closeCallback(engine::Ref*) { removeFromParent(); }
