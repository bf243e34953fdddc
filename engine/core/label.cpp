// Labels measure their text with the font file.
#include "engine/core/label.h"

#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/font.h"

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
    measure();
}

void Label::measure() {
    const int pixels = static_cast<int>(std::lround(fontSize));
    const TextSize size =
        resolvedFontPath.empty() ? TextSize{} : FontCache::getInstance().measure(resolvedFontPath, text, pixels);
    setContentSize(Size(static_cast<float>(size.width), static_cast<float>(size.height)));
}

} // namespace engine
