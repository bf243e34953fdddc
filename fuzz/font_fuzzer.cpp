// Font files as the label code opens and measures them: arbitrary bytes as the font file, the
// first byte choosing the pixel size. Opening may fail, but must not crash; a font that opens
// measures every text with sizes that are never negative, empty text as nothing wide, and draws a
// text exactly as large as it measures it.
#include "engine/core/font.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Kerned pairs, a ligature candidate, several lines, accented and wide letters, and bytes that are
// not UTF-8.
const std::string kTexts[] = {
    "AVAVA Wa To y.",
    "fi ffl\nsecond line\n",
    "\xc3\x80\xc3\xa9 \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80",
    "\xff\xfe\xc3 \xed\xa0\x80",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::get();
    const int pixels = 1 + data[0] % 64;
    const std::string path = scratch.write("font.ttf", fuzz::asText(data + 1, size - 1));

    std::unique_ptr<engine::Font> font = engine::Font::open(path);
    if (font == nullptr) return 0;
    // The line metrics are the font's own numbers (a crafted font may make them negative, as
    // SDL2_ttf would draw them); only reading them must be safe.
    font->metrics(pixels);
    if (font->measure("", pixels).width != 0) fuzz::broken("empty text measures wider than nothing");
    for (const std::string& text : kTexts) {
        const engine::TextSize measured = font->measure(text, pixels);
        if (measured.width < 0 || measured.height < 0) fuzz::broken("a measured size below zero");
    }
    // Drawing runs the same layout: the picture is as large as the measure, and drawn in full
    // when it is drawn at all.
    const engine::TextBitmap drawn = font->render(kTexts[0], pixels);
    const engine::TextSize measured = font->measure(kTexts[0], pixels);
    if (drawn.width != measured.width || drawn.height != measured.height)
        fuzz::broken("the drawn text is not the size measured");
    if (!drawn.coverage.empty() &&
        drawn.coverage.size() != static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height))
        fuzz::broken("the drawn text holds a partial picture");
    return 0;
}
