// The practice's closing panel: a shade that takes every touch, a box with its line, and home.
#include "scenes/practice_done.h"

#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "platform/services_kit.h"
#include "progress/practice_run.h"
#include "scenes/gui_utils.h"
#include "scenes/hello_world.h"
#include "scenes/modal_box.h"
#include "scenes/text_button.h"

namespace {

// Everything is built once in init(), so the counts shown are those PracticeRun holds at creation.
// The touch guard goes in first, then the box, whose bounds place the two lines from the top and
// the button from the bottom. The layer then fades in as a whole while the button stays disabled.
// Home leaves by replacing the whole scene, so the panel never removes itself.
constexpr const char* kFont = "fonts/Marker Felt.ttf";
// The panel fades in over this long; its button takes touches after it, so that a tap still meant
// for the last question does not leave unseen.
constexpr float kFadeIn = 0.25f;

} // namespace

PracticeDone* PracticeDone::create() { return engine::createInitialised<PracticeDone>(); }

bool PracticeDone::init() {
    if (!Layer::init()) return false;
    setName("PracticeDone");
    // Nothing under the panel reacts while it is up.
    if (!ModalBox::swallowTouches(this)) return false;

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float m = 20.0f / factor;
    const engine::Vec2 centre(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);

    engine::Sprite* box = engine::Sprite::createWithSpriteFrameName("gameOverBox.png");
    if (box == nullptr) return false;
    box->setName("practiceBox");
    box->setPosition(centre);
    box->setScale(1.0f, 0.6f);
    addChild(box, 1);
    // Read after scaling, so that the text and the button are placed against the box as drawn, at
    // 0.6 of its height.
    const engine::Rect bounds = box->getBoundingBox();
    const float room = bounds.size.width - 4.0f * m;

    const int practised = PracticeRun::questionCount();
    const int cleared = PracticeRun::clearedCount();
    // The plural follows the number practised, not the number cleared: "1 of 1 question cleared",
    // but "1 of 5 questions cleared".
    const std::string lines[] = {"Practice done", std::to_string(cleared) + " of " + std::to_string(practised) +
                                                      (practised == 1 ? " question" : " questions") + " cleared"};
    float y = bounds.getMaxY() - 4.0f * m;
    const char* names[] = {"practiceTitle", "practiceLine"};
    for (int i = 0; i < 2; ++i) {
        engine::Label* label = engine::Label::createWithTTF(lines[i], kFont, (i == 0 ? 90.0f : 60.0f) / factor);
        if (label == nullptr) return false;
        label->setName(names[i]);
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        label->setPosition(centre.x, y);
        // The label's own height is passed as its limit, so only a line wider than the room is
        // shrunk.
        label->shrinkToFit(engine::Size(room, label->getContentSize().height));
        addChild(label, 2);
        // Labels hang from their top edge, so y is the top of the next one: at factor 2 the margin
        // is 10, and a title 45 high moves it down by 75.
        y -= label->getContentSize().height + 3.0f * m;
    }

    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return false;
    menu->setName("practiceMenu");
    menu->setPosition(0.0f, 0.0f);
    const engine::Size size(bounds.size.width - 8.0f * m, 140.0f / factor);
    engine::ImageButton* home =
        TextButton::create("Home", size, 60.0f / factor, [this](engine::Ref* sender) { homeCallback(sender); });
    if (home == nullptr) return false;
    home->setName("homeButton");
    // Half the height is added because the position is the button's centre; its lower edge stands
    // three margins above the box's.
    home->setPosition(centre.x, bounds.getMinY() + 3.0f * m + size.height / 2.0f);
    home->setEnabled(false);
    // The action runs on the button itself, so the callback's plain pointer is not used after the
    // button is gone.
    home->runAction(engine::Sequence::create(
        {engine::Delay::create(kFadeIn), engine::CallBack::create([home] { home->setEnabled(true); })}));
    menu->addChild(home);
    addChild(menu, 2);
    GuiUtils::centreInSafeArea(this);

    // Comes after the last child is added: the layer's opacity reaches the box, the lines and the
    // button only through this cascade, and without it they would show at once.
    GuiUtils::enableCascadeOpacityRecursively(this, true);
    setOpacity(0);
    runAction(engine::FadeIn::create(kFadeIn));
    return true;
}

void PracticeDone::homeCallback(engine::Ref*) {
    engine::Director::getInstance().replaceScene(HelloWorld::createScene());
    AdMob::hideBannerAd();
}
