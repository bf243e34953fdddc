// Sprites take their frame from the cache and their size from the frame.
#include "engine/core/sprite.h"

#include "engine/core/director.h"
#include "engine/core/frame_batch.h"
#include "engine/core/sprite_frame_cache.h"

namespace engine {

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Sprite>([&](Sprite& sprite) { return sprite.initWithSpriteFrameName(name); });
}

Sprite* Sprite::create() { return createInitialised<Sprite>(); }

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // Sets the centre anchor, which setSpriteFrame leaves alone, so later frame changes keep it.
    init();
    setSpriteFrame(name);
    return true;
}

void Sprite::setSpriteFrame(const std::string& name) {
    frameName = name;
    markDrawnChanged();
    const SpriteFrame* found = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (found == nullptr) {
        // The old frame and size must both go, or the sprite would still draw or measure as its
        // previous picture.
        frame.reset();
        setContentSize(Size());
        return;
    }
    frame = *found;
    // Frame sizes are in sheet pixels: an original of 200 by 100 with a factor of 2 gives a
    // content size of 100 by 50.
    const float factor = Director::getInstance().getContentScaleFactor();
    setContentSize(Size(found->originalSize.width / factor, found->originalSize.height / factor));
}

void Sprite::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    if (!frame) return;
    const Color3B& tint = getColor();
    // Only the tint comes from the sprite's own colour; the alpha is the opacity the caller passes
    // in.
    batch.addPicture(*frame, getContentSize(), Rect(0.0f, 0.0f, 1.0f, 1.0f), toPixels,
                     Color4B{tint.r, tint.g, tint.b, displayedOpacity});
}

} // namespace engine
