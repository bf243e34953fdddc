// What the renderer draws, told from a picture's first bytes: a PNG of at most kMaxPictureSide a
// side. The start-up check and the texture cache ask the same question here, so a pack that passes
// the one is never refused by the other, and neither decodes a picture to find out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::render {

// The largest picture side drawn (no renderer we target holds more).
inline constexpr int kMaxPictureSide = 8192;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size a PNG's header declares, when the bytes begin with the PNG signature and a header chunk
// whose width and height are 1 to kMaxPictureSide. Otherwise nothing, with `problem` saying why
// ("not a PNG picture", "9000x1, more than 8192 a side"). Reads at most the first 24 bytes.
std::optional<PictureSize> readPictureHeader(std::string_view bytes, std::string& problem);

} // namespace engine::render
