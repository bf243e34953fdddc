// What drawing turned sheet frames exactly costs, two ways, with bare SDL: the frames copied
// upright into one texture when the sheet is loaded and drawn as upright quads in one geometry
// call, or drawn from the sheet through SDL_RenderCopyExF turning each a quarter back. Twelve
// 200x150 frames at scale 1 and 1.875, in the software renderer offscreen (1080x1920) and, when a
// display is there, in a GL window. Prints the texture bytes each way keeps, the bytes SDL
// allocates per frame, and how many pixels differ between the two results.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFrames = 12;
constexpr int kFrameWidth = 200; // upright
constexpr int kFrameHeight = 150;
// Texels between neighbouring stored frames and around the sheet's border. The sheet is therefore
// 12 * (150 + 2) + 2 = 1826 wide and 200 + 4 = 204 high.
constexpr int kPadding = 2;

// --- Section: counting SDL's allocations ---

std::atomic<std::size_t> allocatedBytes{0};
// SDL's own allocators, which main fetches before it installs the counting ones. The wrappers call
// through these pointers, so they must be filled before SDL allocates anything through a wrapper.
SDL_malloc_func realMalloc = nullptr;
SDL_calloc_func realCalloc = nullptr;
SDL_realloc_func realRealloc = nullptr;
SDL_free_func realFree = nullptr;

// Adds up bytes requested, not bytes in use: nothing is subtracted on a free. The counter is
// atomic because SDL may allocate from more than one thread.
void* countingMalloc(size_t size) {
    allocatedBytes += size;
    return realMalloc(size);
}
void* countingCalloc(size_t count, size_t size) {
    allocatedBytes += count * size;
    return realCalloc(count, size);
}
// Counts the whole new size, not the growth, so a block of 100 bytes grown to 150 adds 250 in
// total.
void* countingRealloc(void* memory, size_t size) {
    allocatedBytes += size;
    return realRealloc(memory, size);
}

// --- Section: the sheet and the two ways ---

// Turned frames stored side by side (each 150 wide, 200 high in the sheet) with padding.
SDL_Surface* makeSheet() {
    const int width = kFrames * (kFrameHeight + kPadding) + kPadding;
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, width, kFrameWidth + 2 * kPadding, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < sheet->h; ++y) {
        // Rows are stepped by pitch, since SDL may make a row longer than width * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(sheet->pixels) + y * sheet->pitch;
        for (int x = 0; x < sheet->w; ++x) {
            // The colour changes along both axes, so a shifted or wrongly turned frame shows up
            // when the pixels are compared. The casts wrap at 256: at x = 40 the red byte is 280 -
            // 256 = 24. Alpha is always 255.
            const std::uint8_t texel[4] = {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3),
                                           static_cast<std::uint8_t>(x + y), 255};
            std::memcpy(row + x * 4, texel, 4);
        }
    }
    return sheet;
}

// Where a frame lies in the sheet, with width and height swapped because it is stored turned.
// Frame 1 starts at x = 2 + 152 = 154, y = 2 and is 150 wide, 200 high.
SDL_Rect storedRect(int frame) {
    return SDL_Rect{kPadding + frame * (kFrameHeight + kPadding), kPadding, kFrameHeight, kFrameWidth};
}

// The frames upright, side by side, each with a ring of its edge texels (as the engine keeps them).
SDL_Surface* makeUpright(SDL_Surface* sheet) {
    // One texel of ring on each side makes a cell 202 wide, and the whole surface 2424 by 152.
    const int cell = kFrameWidth + 2;
    SDL_Surface* upright =
        SDL_CreateRGBSurfaceWithFormat(0, kFrames * cell, kFrameHeight + 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto at = [](SDL_Surface* surface, int x, int y) {
        return static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    };
    for (int frame = 0; frame < kFrames; ++frame) {
        const SDL_Rect stored = storedRect(frame);
        // Runs one texel past the frame on every side. Clamping gives those positions the nearest
        // edge texel, so linear filtering at a frame's border blends with its own colour and not
        // with the neighbouring frame's.
        for (int v = -1; v <= kFrameHeight; ++v) {
            for (int u = -1; u <= kFrameWidth; ++u) {
                const int cu = std::clamp(u, 0, kFrameWidth - 1), cv = std::clamp(v, 0, kFrameHeight - 1);
                // Undoes a clockwise quarter turn: the upright column becomes the sheet row, and
                // the upright row counts back from the stored right edge. Upright (0, 0) comes
                // from stored (149, 0), and upright (0, 149) from stored (0, 0).
                std::memcpy(at(upright, frame * cell + 1 + u, 1 + v),
                            at(sheet, stored.x + kFrameHeight - 1 - cv, stored.y + cu), 4);
            }
        }
    }
    return upright;
}

// Both textures on a borrowed renderer, so the two ways draw the same frames at the same places.
// It owns the textures and must be destroyed before the renderer, because destroying a renderer
// also frees its textures.
struct Scene {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sheet = nullptr;
    SDL_Texture* upright = nullptr;
    int uprightWidth = 0;
    int uprightHeight = 0;
    float scale = 1.0f;

    static SDL_Texture* texture(SDL_Renderer* renderer, SDL_Surface* surface) {
        SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        return made;
    }

    Scene(SDL_Renderer* target, float drawScale) : renderer(target), scale(drawScale) {
        SDL_Surface* pixels = makeSheet();
        SDL_Surface* turned = makeUpright(pixels);
        sheet = texture(renderer, pixels);
        upright = texture(renderer, turned);
        uprightWidth = turned->w;
        uprightHeight = turned->h;
        // The textures hold their own copy of the pixels, so both surfaces can go once the upright
        // size has been noted for the texture coordinates.
        SDL_FreeSurface(turned);
        SDL_FreeSurface(pixels);
    }
    ~Scene() {
        SDL_DestroyTexture(sheet);
        SDL_DestroyTexture(upright);
    }

    // The upright box of a frame in a grid of three columns and four rows. Even at scale 1.875 a
    // frame is 375 by 281.25, which stays within the 400 by 320 step, so frames never overlap.
    SDL_FRect place(int frame) const {
        const float width = kFrameWidth * scale, height = kFrameHeight * scale;
        return SDL_FRect{static_cast<float>(20 + (frame % 3) * 400), static_cast<float>(20 + (frame / 3) * 320), width,
                         height};
    }

    void clear() const {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    void drawUpright() const {
        clear();
        // These vectors use the C++ allocator, so their memory does not appear in the count of
        // SDL's allocations.
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        const SDL_Color white{255, 255, 255, 255};
        for (int frame = 0; frame < kFrames; ++frame) {
            const SDL_FRect to = place(frame);
            // Texture coordinates are fractions of the texture and skip the ring. Frame 1 spans
            // 203/2424 to 403/2424 across, and each frame spans 1/152 to 151/152 down.
            const float left = static_cast<float>(frame * (kFrameWidth + 2) + 1) / static_cast<float>(uprightWidth);
            const float right = left + static_cast<float>(kFrameWidth) / static_cast<float>(uprightWidth);
            const float top = 1.0f / static_cast<float>(uprightHeight);
            const float bottom = top + static_cast<float>(kFrameHeight) / static_cast<float>(uprightHeight);
            const int first = static_cast<int>(vertices.size());
            vertices.push_back(SDL_Vertex{{to.x, to.y}, white, {left, top}});
            vertices.push_back(SDL_Vertex{{to.x + to.w, to.y}, white, {right, top}});
            vertices.push_back(SDL_Vertex{{to.x + to.w, to.y + to.h}, white, {right, bottom}});
            vertices.push_back(SDL_Vertex{{to.x, to.y + to.h}, white, {left, bottom}});
            // Two triangles that share the diagonal from top left to bottom right. Adding first
            // moves the corner numbers to this frame's own four vertices.
            for (const int corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(first + corner);
        }
        SDL_RenderGeometry(renderer, upright, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    void drawTurnedBack() const {
        clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            const SDL_Rect from = storedRect(frame);
            const SDL_FRect to = place(frame);
            // The stored area turned a quarter anticlockwise about the middle of the upright box:
            // SDL turns the destination rectangle it is given, so that one is the stored shape.
            const SDL_FRect turned{to.x + (to.w - to.h) / 2.0f, to.y + (to.h - to.w) / 2.0f, to.h, to.w};
            // A null centre makes SDL turn about the middle of the destination, which the
            // rectangle above relies on. Positive angles are clockwise, hence -90.
            SDL_RenderCopyExF(renderer, sheet, &from, &turned, -90.0, nullptr, SDL_FLIP_NONE);
        }
    }
};

// The whole target as tightly packed RGBA bytes, converted by SDL if the target has another
// format. It must be called before SDL_RenderPresent, after which the back buffer's contents are
// no longer dependable.
std::vector<std::uint8_t> readBack(SDL_Renderer* renderer) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4);
    return pixels;
}

// --- Section: targets ---

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Target() {
        // The renderer goes first, because it draws into the surface or the window released after
        // it.
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

std::unique_ptr<Target> makeTarget(bool gl) {
    auto target = std::make_unique<Target>();
    if (!gl) {
        target->surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        target->renderer = SDL_CreateSoftwareRenderer(target->surface);
        return target;
    }
    target->window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (target->window != nullptr) target->renderer = SDL_CreateRenderer(target->window, -1, SDL_RENDERER_ACCELERATED);
    // A null result means no window or no accelerated renderer could be made. The callers then
    // skip the GL case, and Target's destructor releases a window that was already created.
    if (target->renderer == nullptr) return nullptr;
    return target;
}

// Draws the same picture both ways, compares the pixels and prints the costs. The first upright
// draw supplies the reference picture and is not counted; upright is drawn again later for its
// allocation figure.
void report(const char* name, bool gl, float scale) {
    std::unique_ptr<Target> target = makeTarget(gl);
    if (!target) return;
    Scene scene(target->renderer, scale);
    scene.drawUpright();
    const std::vector<std::uint8_t> upright = readBack(target->renderer);
    SDL_RenderPresent(target->renderer);
    allocatedBytes = 0;
    scene.drawTurnedBack();
    // Read before the pixels are fetched, so that reading back and presenting add nothing to the
    // figure.
    const std::size_t turnedAllocations = allocatedBytes;
    const std::vector<std::uint8_t> turned = readBack(target->renderer);
    SDL_RenderPresent(target->renderer);
    allocatedBytes = 0;
    scene.drawUpright();
    const std::size_t uprightAllocations = allocatedBytes;
    SDL_RenderPresent(target->renderer);
    int differing = 0;
    for (std::size_t i = 0; i < upright.size(); i += 4)
        if (std::memcmp(&upright[i], &turned[i], 3) != 0) ++differing;
    std::printf("%s, scale %.4g: upright copies keep %zu more texture bytes; SDL allocates %zu bytes a frame "
                "turning back, %zu drawing upright; %d pixels differ between the two\n",
                name, scale, static_cast<std::size_t>(scene.uprightWidth) * scene.uprightHeight * 4, turnedAllocations,
                uprightAllocations, differing);
}

void BM_TurnedFrames(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    const bool upright = state.range(1) != 0;
    // Benchmark arguments are whole numbers, so the scale is passed as an index: 0 for 1, 1 for
    // 1.875.
    const float scale = state.range(2) == 0 ? 1.0f : 1.875f;
    std::unique_ptr<Target> target = makeTarget(gl);
    if (!target) {
        state.SkipWithError("no GL window here");
        return;
    }
    // Declared after the target so that it is destroyed first. Building the sheet and textures
    // happens before the loop and is not timed.
    Scene scene(target->renderer, scale);
    std::vector<std::uint8_t> pixel(4);
    for (auto _ : state) {
        if (upright)
            scene.drawUpright();
        else
            scene.drawTurnedBack();
        // Reading one pixel waits for the frame to be finished, on every renderer.
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(target->renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel.data(), 4);
        SDL_RenderPresent(target->renderer);
    }
    state.SetLabel(std::string(gl ? "gl" : "software") + (upright ? ", upright copies" : ", turned back by SDL") +
                   ", scale " + (scale == 1.0f ? "1" : "1.875"));
}

// Needs SDL's video part running as well as the variable, since a window cannot be made without
// it.
bool hasDisplay() { return std::getenv("DISPLAY") != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

int main(int argc, char** argv) {
    // Both calls come before SDL_Init, so that no block is allocated before the switch. The
    // original free stays in place because the counting functions return blocks from the original
    // allocators.
    SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
    SDL_SetMemoryFunctions(countingMalloc, countingCalloc, countingRealloc, realFree);
    SDL_SetMainReady();
    // Without a display SDL starts with no subsystem, which is enough for the software renderer on
    // a memory surface.
    if (SDL_Init(std::getenv("DISPLAY") != nullptr ? SDL_INIT_VIDEO : 0) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    // Takes the benchmark library's own flags out of argv; anything left over is reported and ends
    // the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const bool gl : {false, true}) {
        if (gl && !hasDisplay()) continue;
        for (const float scale : {1.0f, 1.875f})
            report(gl ? "gl" : "software", gl, scale);
    }
    // The order of the arguments must match the state.range indexes in BM_TurnedFrames. Each
    // target gets four benchmarks, two ways at two scales, so there are eight when a display is
    // present.
    for (const int gl : {0, 1}) {
        if (gl == 1 && !hasDisplay()) continue;
        for (const int upright : {1, 0})
            for (const int scale : {0, 1})
                benchmark::RegisterBenchmark("BM_TurnedFrames", BM_TurnedFrames)
                    ->Args({gl, upright, scale})
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
