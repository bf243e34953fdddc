// A TrueType label: text in a font file at a size, with a colour. Its content size comes from
// the font's own metrics, so layout works headless; the renderer draws the same text to fit it.
#pragma once

#include <optional>
#include <string>

#include "engine/core/node.h"

namespace engine {

class Label : public Node {
public:
    // The font file is looked up under the asset directory; a missing font is replaced by a
    // system font (logged once). Left and top alignment, no fixed dimensions.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& value);
    const std::string& getString() const { return text; }
    // The text colour; the node's tint and opacity apply on top of it.
    void setTextColor(const Color4B& value) { change(textColor, value); }
    const Color4B& getTextColor() const { return textColor; }
    const std::string& getFontFile() const { return fontFile; }
    // The font file actually used (the fallback when the named one is missing).
    const std::string& getResolvedFontPath() const { return resolvedFontPath; }
    float getFontSize() const { return fontSize; }
    // Measures the text again at the new size.
    void setFontSize(float value);
    // Lowers the font size, never raises it, until the text fits inside `box` (its content size,
    // scale left out), down to one pixel at the least. Text drawn for a wide screen then stays
    // readable, and within the screen, on a narrow one.
    void shrinkToFit(const Size& box);
    // Its text over its content box. A label in a steady colour draws a texture made in that
    // colour, where the backend takes one; while its colour changes from one drawing to the next it
    // draws a white texture tinted by vertex colour, so an animated colour makes no texture a frame.
    void draw(FrameBatch& batch, const AffineTransform& toPixels, std::uint8_t displayedOpacity) override;
    // After a change of colour, how many drawings go tinted before the label takes a texture of
    // its new ink.
    static constexpr int kSteadyInkDraws = 10;

protected:
    // Made through create(), which hands the node to reference counting.
    friend RefAccess;
    Label() = default;

protected:
    bool initWithTTF(const std::string& value, const std::string& file, float size);

private:
    void measure();

    std::string text;
    std::string fontFile;
    std::string resolvedFontPath;
    float fontSize = 12.0f;
    Color4B textColor;
    // The ink of the last drawing, and how many drawings in a row have had it.
    std::optional<Color3B> lastInk;
    int steadyInkDraws = 0;
};

} // namespace engine
