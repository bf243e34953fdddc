// The text button's two faces: a plate stretched to the button's size under its caption.
#include "scenes/text_button.h"

#include "engine/core/label.h"
#include "engine/core/sprite.h"

namespace TextButton {

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr const char* kPlate = "gameOverBoxEB.png";
constexpr engine::Color3B kPressedTint{160, 160, 160};

// One face: the plate and the caption, in a node of the button's size.
engine::Node* face(const std::string& caption, const engine::Size& size, float fontSize, bool pressed) {
    // The three pieces are made before one shared check, so a plate or font that cannot be made
    // ends the face here and create() passes the null on.
    engine::Node* holder = engine::Node::create();
    engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName(kPlate);
    engine::Label* label = engine::Label::createWithTTF(caption, kFont, fontSize);
    if (holder == nullptr || plate == nullptr || label == nullptr) return nullptr;
    holder->setContentSize(size);
    holder->setCascadeOpacityEnabled(true);
    const engine::Size own = plate->getContentSize();
    // The bottom-left anchor makes the plate grow right and up from the holder's origin, so the
    // scaling below covers the holder exactly.
    plate->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // Each axis is scaled by itself: a 200 by 100 plate on a 300 by 50 button gets 1.5 and 0.5.
    // The guard avoids dividing by a zero size.
    if (own.width > 0.0f && own.height > 0.0f) plate->setScale(size.width / own.width, size.height / own.height);
    if (pressed) plate->setColor(kPressedTint);
    holder->addChild(plate, 0);
    label->setTextColor(engine::Color4B{255, 255, 255, 255});
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2.0f, size.height / 2.0f);
    label->setName("caption");
    holder->addChild(label, 1);
    return holder;
}

} // namespace

engine::ImageButton* create(const std::string& caption, const engine::Size& size, float fontSize,
                            engine::ImageButton::Callback callback) {
    // Two full faces are built because a node has one parent at a time and the tint belongs to the
    // pressed one alone.
    engine::Node* normal = face(caption, size, fontSize, false);
    engine::Node* pressed = face(caption, size, fontSize, true);
    if (normal == nullptr || pressed == nullptr) return nullptr;
    return engine::ImageButton::create(normal, pressed, std::move(callback));
}

} // namespace TextButton
