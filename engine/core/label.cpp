// Labels measure their text with the font file.
#include "engine/core/label.h"

#include <algorithm>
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
    // The path must be resolved before measure(), which reads it. When no font can be used the
    // path is empty, the label measures 0 by 0, and this still returns true.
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

void Label::setFontSize(float value) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (value == fontSize || !(value > 0.0f)) return;
    fontSize = value;
    markDrawnChanged();
    measure();
}

void Label::shrinkToFit(const Size& box) {
    // Reads the content size afresh on each call, because setFontSize() measures again and changes
    // it.
    const auto fits = [this, &box] {
        const Size& size = getContentSize();
        return size.width <= box.width && size.height <= box.height;
    };
    if (fits() || fontSize <= 1.0f) return;
    const Size& size = getContentSize();
    // Text grows about in proportion to its size: one guess, then whole pixels down until it fits
    // (glyphs are drawn at whole pixel sizes, so the guess can be one or two over).
    const float ratio = std::min(size.width > 0.0f ? box.width / size.width : 1.0f,
                                 size.height > 0.0f ? box.height / size.height : 1.0f);
    // A 300 by 40 text at size 40 in a 200 by 100 box has ratios 0.67 and 2.5; the smaller gives
    // 26.67, floored to 26.
    setFontSize(std::max(1.0f, std::floor(fontSize * std::max(0.0f, ratio))));
    // Ends at one pixel or after 64 steps, even if the text still does not fit.
    for (int step = 0; step < 64 && !fits() && fontSize > 1.0f; ++step)
        setFontSize(std::max(1.0f, std::round(fontSize) - 1.0f));
}

void Label::draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) {
    const Color3B& tint = getColor();
    // Opacity stays out of the ink, so a fade alone does not restart the steady count.
    const Color3B ink{multiplyBytes(textColor.r, tint.r), multiplyBytes(textColor.g, tint.g),
                      multiplyBytes(textColor.b, tint.b)};
    const std::uint8_t alpha = multiplyBytes(textColor.a, displayedOpacity);
    const Size& size = getContentSize();
    if (alpha == 0 || size.width <= 0.0f || size.height <= 0.0f) return;
    // The first drawing counts as steady already. After a change the count restarts at 0, so that
    // drawing and the next nine go tinted, and the tenth repeat reaches 10.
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
    // The ink goes into either the texture or the vertices; in both it would be multiplied twice.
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
