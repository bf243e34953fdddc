// A sprite sheet as the game loads and draws it: the input is a property list, then a line
// "%%picture%%", then the bytes of its picture (a PNG, as the packer writes). Both go into one
// directory as sheet.plist and sheet.png, the sheet is read into the frame cache, and a sprite of
// each frame whose picture lies in that directory is drawn offscreen, which reads the picture
// through the texture cache (libpng into the texture's texels, SDL_image for palettes and grey).
// Nothing here may crash, whatever the frames say about where their pixels lie or the picture's
// chunks hold.
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/testing/harness.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\n%%picture%%\n";
constexpr int kSide = 64;
// Enough sprites to draw several frames of one sheet, few enough to keep each input quick.
constexpr std::size_t kMostSprites = 16;

struct Drawing {
    engine::testing::Harness harness{engine::Size(kSide, kSide)};
    std::unique_ptr<engine::render::OffscreenTarget> target = engine::render::OffscreenTarget::create(kSide, kSide);
};

Drawing& drawing() {
    static const bool started = engine::render::initialise(false);
    if (!started) fuzz::broken("SDL could not start for offscreen drawing");
    static Drawing made;
    if (made.target == nullptr) fuzz::broken("no offscreen target");
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Scratch& scratch = fuzz::Scratch::get();
    Drawing& draw = drawing();
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t split = input.find(kSeparator);
    const std::string plist = scratch.write("sheet.plist", input.substr(0, split));
    if (split == std::string_view::npos) {
        scratch.remove("sheet.png");
    } else {
        scratch.write("sheet.png", input.substr(split + kSeparator.size()));
    }

    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeAll();
    cache.addSpriteFramesWithFile(plist);

    engine::Scene* scene = draw.harness.scene();
    scene->removeAllChildren();
    std::size_t sprites = 0;
    for (const std::string& name : cache.frameNames()) {
        if (sprites == kMostSprites) break;
        const engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        // Only the picture written above: a sheet naming another file would read whatever that is.
        if (frame == nullptr || std::filesystem::path(frame->texturePath).parent_path() != scratch.directory())
            continue;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(engine::Vec2(kSide / 2.0f, kSide / 2.0f));
        scene->addChild(sprite);
        ++sprites;
    }
    {
        // A renderer of its own for each input: its texture cache keeps a picture by path.
        engine::render::NodeRenderer renderer(*draw.target);
        renderer.drawFrame();
    }
    scene->removeAllChildren();
    cache.removeAll();
    return 0;
}
