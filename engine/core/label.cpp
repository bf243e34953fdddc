// Labels measure their text with the font file.
#include "engine/core/label.h"

#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/font.h"
#include "engine/core/frame_batch.h"

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    return createWith<Label>([&](Label& label) { return label.initWithTTF(text, fontFile, fontSize); });
}

bool Label::initWithTTF(const std::string& value, const std::string& file, float size) {
    text = value;
    fontFile = file;
    fontSize = size;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    resolvedFontPath = FontCache::getInstance().resolveFontPath(file, getAssetDirectory());
    measure();
    return true;
}

void Label::setString(const std::string& value) {
    if (value == text) return;
    text = value;
    markDrawnChanged();
    measure();
}

void Label::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color3B& tint = getColor();
    const Color3B ink{multiplyBytes(textColor.r, tint.r), multiplyBytes(textColor.g, tint.g),
                      multiplyBytes(textColor.b, tint.b)};
    const std::uint8_t alpha = multiplyBytes(textColor.a, displayedOpacity);
    const Size& size = getContentSize();
    if (alpha == 0 || size.width <= 0.0f || size.height <= 0.0f) return;
    if (!lastInk) {
        steadyInkDraws = kSteadyInkDraws;
    } else if (*lastInk != ink) {
        steadyInkDraws = 0;
    } else if (steadyInkDraws < kSteadyInkDraws) {
        ++steadyInkDraws;
    }
    lastInk = ink;
    const bool steady = steadyInkDraws >= kSteadyInkDraws && batch.takesInkInTexture();
    const Color3B white{255, 255, 255};
    BackendTexture* texture =
        batch.text(resolvedFontPath, static_cast<int>(std::lround(fontSize)), text, steady ? ink : white);
    if (texture == nullptr) return;
    const Color3B vertexTint = steady ? white : ink;
    batch.addTexture(texture, size, toPixels, Color4B{vertexTint.r, vertexTint.g, vertexTint.b, alpha});
}

void Label::measure() {
    const int pixels = static_cast<int>(std::lround(fontSize));
    const TextSize size =
        resolvedFontPath.empty() ? TextSize{} : FontCache::getInstance().measure(resolvedFontPath, text, pixels);
    setContentSize(Size(static_cast<float>(size.width), static_cast<float>(size.height)));
}

} // namespace engine
