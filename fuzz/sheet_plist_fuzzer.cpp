// Feeds arbitrary text to the sprite-sheet property-list reader as a sheet file, then reads back
// every frame it kept: whatever the text, loading must not crash, and a kept frame must have the
// non-negative sizes and finite numbers the reader checks for.
#include "engine/core/sprite_frame_cache.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool finite(float value) { return std::isfinite(value); }

void checkFrame(const engine::SpriteFrame& frame) {
    const engine::Rect& rect = frame.rect;
    if (!finite(rect.origin.x) || !finite(rect.origin.y) || !finite(rect.size.width) || !finite(rect.size.height))
        fuzz::broken("a kept frame's rectangle is not finite");
    if (rect.size.width < 0.0f || rect.size.height < 0.0f) fuzz::broken("a kept frame has a negative size");
    if (frame.originalSize.width < 0.0f || frame.originalSize.height < 0.0f)
        fuzz::broken("a kept frame has a negative original size");
    if (!finite(frame.offset.x) || !finite(frame.offset.y)) fuzz::broken("a kept frame's offset is not finite");
    if (frame.texturePath.empty()) fuzz::broken("a kept frame names no picture");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Scratch& scratch = fuzz::Scratch::get();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeAll();
    const std::string path = scratch.write("sheet.plist", fuzz::asText(data, size));

    const bool good = cache.addSpriteFramesWithFile(path);
    for (const std::string& name : cache.frameNames()) {
        const engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        if (frame == nullptr) fuzz::broken("a listed frame name finds no frame");
        checkFrame(*frame);
    }
    // A second load of the same file answers from what the first one found.
    if (cache.addSpriteFramesWithFile(path) != good) fuzz::broken("loading the same sheet twice differs");
    cache.removeAll();
    return 0;
}
