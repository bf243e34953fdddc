// PNG pictures of each kind the format has, written with libpng in memory for the decoding tests:
// full colour at 8 and 16 bits, with and without alpha, interlaced, with a transparent colour,
// palettes (one transparent entry, or translucent ones) and grey. Every texel differs from its
// neighbours and alpha runs through 0, 255 and values between, so a wrong texel, channel or row
// shows. Also the texels SDL_image and SDL's conversion make of such a picture, as the renderer
// always read them, and where a chunk lies, to damage it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

struct PngKind {
    const char* name;
    int colourType; // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced;
    // Full colour or grey: the colour of the top-left texel marked transparent. Palette: one entry
    // fully transparent (true) or several translucent (false).
    bool transparency;
    bool decodedByLibpng; // full colour without a transparent colour
};

const std::vector<PngKind>& pngKinds();

// The bytes of a width by height picture of that kind, with a text chunk before its texels.
std::string writePng(const PngKind& kind, int width, int height);

// RGBA32 texels, row after row without padding, as SDL_image reads the picture and SDL converts
// it to RGBA32; empty (with a failed expectation) when it cannot be read.
std::vector<std::uint8_t> texelsBySdlImage(const std::string& png);

// Where the first chunk of that type begins (its length field), or npos.
std::size_t chunkAt(const std::string& png, const char* type);

} // namespace render_test
