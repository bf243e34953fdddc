// A sprite shows one named frame of the sprite-frame cache. Its content size is the frame's
// original size divided by the content scale factor. A missing frame gives an empty sprite.
#pragma once

#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/sprite_frame.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite when the frame is missing (the cache logs it once).
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* create();
    const char* typeName() const override { return "Sprite"; }

    void setSpriteFrame(const std::string& frameName);
    // The name asked for, even when the frame was missing.
    const std::string& getSpriteFrameName() const { return frameName; }
    // Null for an empty sprite.
    const SpriteFrame* getSpriteFrame() const { return frame ? &*frame : nullptr; }
    // Its frame's picture over its content box, tinted by its colour.
    void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) override;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Sprite() = default;

public:
    bool init() override;

protected:
    bool initWithSpriteFrameName(const std::string& name);

private:
    std::string frameName;
    // A copy, so that reloading the cache never leaves a sprite pointing at a freed frame.
    std::optional<SpriteFrame> frame;
};

} // namespace engine
