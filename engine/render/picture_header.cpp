// Reading a PNG's signature and header chunk: the picture's format and size, before any decoding.
#include "engine/render/picture_header.h"

#include <cstdint>

namespace engine::render {

namespace {

// Tests the bytes in stages, signature, then header chunk, then side lengths, so that each refusal
// gives its own reason and a later stage reads only what an earlier one proved present.
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// The header chunk follows the signature: its length (13), its type, then width and height.
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kTypeAt = 12;
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kHeightAt = 20;
constexpr std::size_t kHeaderEnd = 24;

// Checks no bounds: the caller makes sure that at + 4 bytes exist. The cast through unsigned char
// keeps a byte of 0x80 or more from sign-extending over the higher ones. Bytes 00 00 01 2C give
// 256 + 44 = 300.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

} // namespace

std::optional<PictureSize> readPictureHeader(std::string_view bytes, std::string& problem) {
    if (!bytes.starts_with(kSignature)) {
        problem = "not a PNG picture";
        return std::nullopt;
    }
    // The length test must stay first, as it stops the reads after it from running past a shorter
    // view.
    if (bytes.size() < kHeaderEnd || bigEndian(bytes, kLengthAt) != 13u || bytes.substr(kTypeAt, 4) != "IHDR") {
        problem = "a PNG picture without its header";
        return std::nullopt;
    }
    const std::uint32_t width = bigEndian(bytes, kWidthAt);
    const std::uint32_t height = bigEndian(bytes, kHeightAt);
    if (width == 0 || height == 0) {
        problem = std::to_string(width) + "x" + std::to_string(height) + ", an empty picture";
        return std::nullopt;
    }
    constexpr auto kLargest = static_cast<std::uint32_t>(kMaxPictureSide);
    // Compared while still unsigned: 0x80000000 cast to int first would turn negative and pass.
    if (width > kLargest || height > kLargest) {
        problem = std::to_string(width) + "x" + std::to_string(height) + ", more than " +
                  std::to_string(kMaxPictureSide) + " a side";
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

} // namespace engine::render
