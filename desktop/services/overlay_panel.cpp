// Builds the stand-in panels: backdrop, box, texts and word buttons, and the touch blocker that
// keeps a modal panel's touches from reaching the game.
#include "desktop/services/overlay_panel.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/safe_area.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
const engine::Color4B kBackdrop{0, 0, 0, 150};
const engine::Color4B kBoxFill{248, 244, 232, 255};
const engine::Color4B kButtonFill{36, 104, 196, 255};
const engine::Color4B kInk{34, 34, 34, 255};
const engine::Color4B kButtonInk{255, 255, 255, 255};

engine::ColorLayer* filledRect(const engine::Color4B& fill, const engine::Size& size) {
    engine::ColorLayer* layer = engine::ColorLayer::create(fill);
    if (layer != nullptr) layer->setContentSize(size);
    return layer;
}

} // namespace

float OverlayPanel::textSize(float heightShare) {
    // The panels were laid out on a 9:16 screen: a taller or narrower one sizes its text from its
    // width as that screen would, so a word never outgrows a narrow screen.
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    return std::max(kSmallestText, std::min(visible.height, visible.width * 16.0f / 9.0f) * heightShare);
}

namespace {

// Within its box (or button), less a margin on each side: at the smallest text size a long line
// on a very narrow screen would still run out, so the text shrinks further there.
void fitInside(engine::Label* label, const engine::Size& box) {
    label->shrinkToFit(engine::Size(box.width * 0.92f, box.height));
}

} // namespace

OverlayPanel* OverlayPanel::createModal(const std::string& name, float boxHeightShare) {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Size boxSize(visible.width * 0.84f, visible.height * boxHeightShare);
    // In the middle of what no system bar or cut-out covers: the screen's middle when nothing does.
    const engine::Rect safe = director.getSafeArea();
    const engine::Rect area(safe.getMidX() - boxSize.width / 2.0f, safe.getMidY() - boxSize.height / 2.0f,
                            boxSize.width, boxSize.height);
    return engine::createWith<OverlayPanel>(
        [&](OverlayPanel& panel) { return panel.initPanel(name, area, kBoxFill, true); });
}

OverlayPanel* OverlayPanel::createStrip(const std::string& name, const engine::Rect& area,
                                        const engine::Color4B& fill) {
    return engine::createWith<OverlayPanel>(
        [&](OverlayPanel& panel) { return panel.initPanel(name, area, fill, false); });
}

bool OverlayPanel::initPanel(const std::string& name, const engine::Rect& boxArea, const engine::Color4B& boxFill,
                             bool modal) {
    if (!Layer::init()) return false;
    setName(name);
    const engine::Vec2 origin = engine::Director::getInstance().getVisibleOrigin();
    setPosition(origin);
    if (modal) {
        engine::ColorLayer* backdrop = filledRect(kBackdrop, getContentSize());
        if (backdrop == nullptr) return false;
        addChild(backdrop, 0);
    }
    box = filledRect(boxFill, boxArea.size);
    buttons = engine::Menu::create();
    if (box == nullptr || buttons == nullptr) return false;
    box->setName(name + "Box");
    box->setPosition(boxArea.origin);
    addChild(box, 1);
    addChild(buttons, 2);
    // A modal box keeps to the middle of the safe area; a strip stands on its bottom edge and
    // reaches down to the screen's. What is put in the box goes with it.
    followShare = modal ? engine::kSafeCentre : engine::kSafeStart;
    engine::pinToSafeArea(buttons, engine::kSafeCentre, followShare);
    if (modal)
        engine::pinToSafeArea(box, engine::kSafeCentre, followShare);
    else
        engine::reachScreenEdge(box, engine::SafeEdge::Start);

    // Below the panel's own buttons in touch order (they are drawn above it): it claims what they
    // leave, everywhere for a modal panel, on the strip only otherwise.
    blocker = engine::TouchListener::create();
    blocker->onTouchBegan = [this, modal](engine::Touch* touch) {
        return modal || box->getWorldBoundingBox().containsPoint(touch->getLocation());
    };
    engine::Director::getInstance().getTouchDispatcher().addListener(blocker.get(), this);
    return true;
}

engine::Vec2 OverlayPanel::pointInBox(float shareX, float shareY) const {
    // Taken down from the top: a strip stretched down under an inset keeps its content above it.
    const engine::Size& size = box->getContentSize();
    const float top = box->getBoundingBox().getMaxY();
    return {box->getPositionX() + size.width * shareX, top - size.height * (1.0f - shareY)};
}

engine::Label* OverlayPanel::addText(const std::string& name, const std::string& text, float centreX, float centreY,
                                     float heightShare) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, textSize(heightShare));
    if (label == nullptr) return nullptr;
    label->setName(name);
    label->setTextColor(kInk);
    fitInside(label, box->getContentSize());
    label->setPosition(pointInBox(centreX, centreY));
    engine::pinToSafeArea(label, engine::kSafeCentre, followShare);
    addChild(label, 3);
    return label;
}

engine::ImageButton* OverlayPanel::addButton(const std::string& name, const std::string& word, float centreX,
                                             float centreY, std::function<void()> callback) {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    const engine::Size size(visible.width * 0.3f, visible.height * 0.06f);
    const engine::Color4B pressedFill{static_cast<std::uint8_t>(kButtonFill.r * 5 / 8),
                                      static_cast<std::uint8_t>(kButtonFill.g * 5 / 8),
                                      static_cast<std::uint8_t>(kButtonFill.b * 5 / 8), 255};
    engine::ColorLayer* normal = filledRect(kButtonFill, size);
    engine::ColorLayer* pressed = filledRect(pressedFill, size);
    engine::Label* label = engine::Label::createWithTTF(word, kFont, textSize(0.026f));
    if (normal == nullptr || pressed == nullptr || label == nullptr) return nullptr;
    engine::ImageButton* button =
        engine::ImageButton::create(normal, pressed, [action = std::move(callback)](engine::Ref*) { action(); });
    if (button == nullptr) return nullptr;
    button->setName(name);
    button->setPosition(pointInBox(centreX, centreY));
    label->setTextColor(kButtonInk);
    fitInside(label, size);
    label->setPosition(size.width / 2.0f, size.height / 2.0f);
    button->addChild(label, 5);
    buttons->addChild(button);
    return button;
}
