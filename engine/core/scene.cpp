// Scenes and layers take the visible size as their content size.
#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/frame_batch.h"

namespace engine {

// Scene and Layer read the director's visible size once, in init(). ColorLayer stores its fill as
// the node's own colour and opacity, so later changes to either show in the next draw().
Scene* Scene::create() { return createInitialised<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

Layer* Layer::create() { return createInitialised<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create(const Color4B& fill) {
    return createWith<ColorLayer>([&](ColorLayer& layer) { return layer.initWithColor(fill); });
}

bool ColorLayer::initWithColor(const Color4B& fill) {
    // createWith() runs only this function, so the layer gets its size from this call.
    if (!Layer::init()) return false;
    setColor(Color3B{fill.r, fill.g, fill.b});
    setOpacity(fill.a);
    return true;
}

void ColorLayer::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color3B& fill = getColor();
    // The alpha is the displayed opacity passed in, not the fill's original one.
    batch.addRectangle(getContentSize(), toPixels, Color4B{fill.r, fill.g, fill.b, displayedOpacity});
}

} // namespace engine
