// Frame time of the game's real screens drawn by the engine, beside two plain SDL2 programs drawing
// the same quads in the same run: a naive one and a careful one (see PlainProgram). The screens
// are played through their animations frame by frame (a question of each kind fading in, the
// game-over panel counting up, the menu coming in), at 1080x1920 and 540x960, in software
// offscreen, through GL in a window (GLX) and through SDL's GLES2 renderer over EGL in a window, the
// phone's path (these need a display: run under xvfb-run). Each program
// has a target of its own, so the engine finds its last frame there as it would on a screen.
// Prints, for every screen, the time a frame of each and the two ratios as medians and ranges of
// interleaved passes.
#include "engine/core/director.h"
#include "engine/core/font.h"
#include "engine/core/frame_batch.h"
#include "engine/core/label.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sprite_frame.h"
#include "engine/core/view.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/window_target.h"
#include "engine/testing/harness.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "scenes/hello_world.h"

#include "bench/run_screen.h"
#include "bench/spread.h"
#include "platform/wrapper.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Node;

// --- Section: the screens ---

// Each screen is timed over the frames of its animation, one frame of the clock between two
// drawings, as a player sees it: most of the picture stays while a part of it moves.
enum class Screen { Question1, Question2, Question3, GameOverCounting, MenuEntering };
const std::vector<std::pair<Screen, const char*>> kScreens = {
    {Screen::Question1, "ability_question_fading_in"}, {Screen::Question2, "champion_question_fading_in"},
    {Screen::Question3, "item_question_fading_in"},    {Screen::GameOverCounting, "game_over_counting_up"},
    {Screen::MenuEntering, "menu_entering"},
};
struct FrameSize {
    int width;
    int height;
    const char* name;
};
const std::vector<FrameSize> kSizes = {{1080, 1920, "1080x1920"}, {540, 960, "540x960"}};

// The question's options fade in row by row from 0.5 s to 1 s after it was built; the frames from
// 0.45 s to 1 s are timed.
constexpr float kQuestionStart = 0.45f;
constexpr int kQuestionFrames = 33;
// The game-over panel's first second: it fades in and its figures count up.
constexpr int kGameOverFrames = 60;
// The menu's first half second: the banners slide in and the tap picture fades in.
constexpr int kMenuFrames = 30;

// A screen of the game built in its harness at the start of its animation.
struct GameScreen {
    benchscreen::RunScreen run;
    int frames = 0;

    GameScreen(Screen screen, const FrameSize& size) : run(engine::Size(size.width, size.height), 20261223u) {
        engine::testing::Harness& clock = run.clock();
        switch (screen) {
        case Screen::Question1:
        case Screen::Question2:
        case Screen::Question3:
            run.buildKind(screen == Screen::Question1 ? 1 : screen == Screen::Question2 ? 2 : 3);
            clock.advance(kQuestionStart);
            frames = kQuestionFrames;
            break;
        case Screen::GameOverCounting: {
            auto* hud = dynamic_cast<HUD*>(engine::testing::Harness::findByName(clock.scene(), "HUD"));
            if (hud == nullptr) break;
            clock.advance(1.0f);
            hud->didScore(1, 1.0f, 0);
            clock.advance(1.0f);
            hud->didScore(2, 2.0f, 0);
            clock.advance(1.0f);
            for (int wrong = 0; wrong < 3; ++wrong)
                hud->wrongAnswer();
            frames = kGameOverFrames;
            break;
        }
        case Screen::MenuEntering:
            // A menu after a game-over panel comes in; the introduction was seen before.
            wrapper::loadData("firstTime");
            PointSystem::setFirstScene(true);
            clock.runScene(HelloWorld::createScene());
            frames = kMenuFrames;
            break;
        }
        engine::ReleasePool::getInstance().drain();
    }
};

// --- Section: where frames go ---

// A software surface, or a GL window; one per frame size, backend and program for the whole run, so
// that each program finds its own last frame in its target.
struct Stage {
    std::unique_ptr<engine::render::OffscreenTarget> offscreen;
    std::unique_ptr<engine::render::WindowTarget> window;
    engine::render::RenderTarget* target() const {
        return offscreen ? static_cast<engine::render::RenderTarget*>(offscreen.get()) : window.get();
    }
    // Waits until every command sent has been carried out (a GL driver runs behind), so that a
    // frame's time is the time to draw it. Both sides of a comparison wait the same way.
    void finish() const {
        if (!window) return;
        std::uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(window->sdlRenderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
};

// --- Section: the plain programs ---

// A plain SDL2 program's frame: the tree's quads as the engine would append them, each with the
// program's own texture, sent one call a quad. The naive program clears to black and blends every
// quad, the background and the tinted texts too. The careful one does what any careful program
// does: it clears to the background's colour, draws opaque quads unblended and renders each text
// in its colour.
class PlainProgram : public engine::FrameBatch {
public:
    PlainProgram(SDL_Renderer* target, bool carefulProgram) : renderer(target), careful(carefulProgram) {}
    ~PlainProgram() override {
        for (auto& [path, sheet] : sheets) {
            if (sheet.texture != nullptr) SDL_DestroyTexture(sheet.texture);
            if (sheet.pixels != nullptr) SDL_FreeSurface(sheet.pixels);
        }
        for (auto& [key, texture] : texts)
            if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    PlainProgram(const PlainProgram&) = delete;
    PlainProgram& operator=(const PlainProgram&) = delete;

    // Takes the quads of the running scene and the overlay, as the tree stands now.
    void capture(const engine::AffineTransform& designToPixels, int width, int height) {
        shapes.clear();
        clear = SDL_Color{0, 0, 0, 255};
        targetWidth = width;
        targetHeight = height;
        engine::Director& director = engine::Director::getInstance();
        for (Node* root : {static_cast<Node*>(director.getRunningScene()), director.getOverlay()}) {
            if (root != nullptr)
                visit(root, root->getNodeToWorldTransform().then(designToPixels), root->getDisplayedOpacity());
        }
    }

    void drawFrame() {
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer);
        for (const Shape& shape : shapes) {
            const SDL_BlendMode mode = careful && shape.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (shape.texture != nullptr)
                SDL_SetTextureBlendMode(shape.texture, mode);
            else
                SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderGeometry(renderer, shape.texture, shape.vertices.data(), static_cast<int>(shape.vertices.size()),
                               shape.indices.data(), static_cast<int>(shape.indices.size()));
        }
        SDL_RenderPresent(renderer);
    }

    std::size_t quadCount() const { return shapes.size(); }

    // --- The batch the tree draws into ---
    const Picture* picture(const engine::SpriteFrame& frame) override {
        // The pack stores no turned frames; a plain program would not turn them back either.
        if (frame.rotated) return nullptr;
        SheetTexture& sheet = sheets[frame.texturePath];
        if (sheet.texture == nullptr) {
            if (SDL_Surface* read = IMG_Load(frame.texturePath.c_str())) {
                sheet.texture = SDL_CreateTextureFromSurface(renderer, read);
                sheet.width = read->w;
                sheet.height = read->h;
                // The careful program looks once at which of its pictures are opaque.
                if (careful) sheet.pixels = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(read);
                SDL_SetTextureScaleMode(sheet.texture, SDL_ScaleModeLinear);
            }
        }
        if (sheet.texture == nullptr) return nullptr;
        const engine::FrameTexels texels = frame.texels();
        placed = Picture{reinterpret_cast<engine::BackendTexture*>(sheet.texture),
                         sheet.width,
                         sheet.height,
                         texels.x,
                         texels.y,
                         careful && opaque(sheet, texels)};
        return &placed;
    }
    engine::BackendTexture* text(const std::string& fontPath, int pixelSize, const std::string& shown,
                                 const engine::Color3B& ink) override {
        const engine::Color3B colour = careful ? ink : engine::Color3B{255, 255, 255};
        SDL_Texture*& texture =
            texts[fontPath + '\0' + std::to_string(pixelSize) + '\0' + shown + '\0' + std::to_string(colour.r) + ',' +
                  std::to_string(colour.g) + ',' + std::to_string(colour.b)];
        if (texture == nullptr) {
            const engine::TextBitmap bitmap = engine::FontCache::getInstance().render(fontPath, shown, pixelSize);
            if (bitmap.coverage.empty()) return nullptr;
            SDL_Surface* inked =
                SDL_CreateRGBSurfaceWithFormat(0, bitmap.width, bitmap.height, 32, SDL_PIXELFORMAT_ARGB8888);
            const std::uint32_t rgb = (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
            for (int y = 0; y < bitmap.height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(inked->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * inked->pitch);
                for (int x = 0; x < bitmap.width; ++x)
                    row[x] =
                        (std::uint32_t{bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)]} << 24) | rgb;
            }
            texture = SDL_CreateTextureFromSurface(renderer, inked);
            SDL_FreeSurface(inked);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return reinterpret_cast<engine::BackendTexture*>(texture);
    }
    // The naive program keeps texts white and tints them by the vertices.
    bool takesInkInTexture() const override { return careful; }
    void addQuad(engine::BackendTexture* texture, const Vertex (&corners)[4], bool isOpaque) override {
        if (careful && texture == nullptr && isOpaque && coversTarget(corners)) {
            // The background: what lies under it cannot show, and its colour is the clear.
            shapes.clear();
            clear = SDL_Color{corners[0].color.r, corners[0].color.g, corners[0].color.b, corners[0].color.a};
            return;
        }
        Shape shape;
        shape.texture = reinterpret_cast<SDL_Texture*>(texture);
        shape.opaque = isOpaque;
        for (const Vertex& corner : corners)
            shape.vertices.push_back(sdlVertex(corner));
        shape.indices = {0, 1, 2, 0, 2, 3};
        shapes.push_back(std::move(shape));
    }
    void addClosedFan(const std::vector<Vertex>& fan) override {
        Shape shape;
        for (const Vertex& vertex : fan)
            shape.vertices.push_back(sdlVertex(vertex));
        const int rim = static_cast<int>(fan.size()) - 1;
        for (int i = 0; i < rim; ++i)
            shape.indices.insert(shape.indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
        shapes.push_back(std::move(shape));
    }

private:
    struct Shape {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    struct SheetTexture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        int width = 0;
        int height = 0;
        std::map<std::tuple<int, int, int, int>, bool> opaqueFrames;
    };

    static SDL_Vertex sdlVertex(const Vertex& vertex) {
        return SDL_Vertex{SDL_FPoint{vertex.position.x, vertex.position.y},
                          SDL_Color{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a},
                          SDL_FPoint{vertex.texCoord.x, vertex.texCoord.y}};
    }

    static bool opaque(SheetTexture& sheet, const engine::FrameTexels& texels) {
        if (sheet.pixels == nullptr) return false;
        const auto key = std::make_tuple(texels.x, texels.y, texels.storedWidth(), texels.storedHeight());
        if (auto found = sheet.opaqueFrames.find(key); found != sheet.opaqueFrames.end()) return found->second;
        bool all = true;
        for (int y = texels.y; all && y < texels.y + texels.storedHeight() && y < sheet.pixels->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(sheet.pixels->pixels) +
                              static_cast<std::ptrdiff_t>(y) * sheet.pixels->pitch;
            for (int x = texels.x; all && x < texels.x + texels.storedWidth() && x < sheet.pixels->w; ++x)
                all = row[4 * x + 3] == 255;
        }
        sheet.opaqueFrames[key] = all;
        return all;
    }

    bool coversTarget(const Vertex (&corners)[4]) const {
        float left = corners[0].position.x;
        float right = left;
        float top = corners[0].position.y;
        float bottom = top;
        for (const Vertex& corner : corners) {
            left = std::min(left, corner.position.x);
            right = std::max(right, corner.position.x);
            top = std::min(top, corner.position.y);
            bottom = std::max(bottom, corner.position.y);
        }
        const bool upright =
            corners[0].position.y == corners[1].position.y && corners[0].position.x == corners[3].position.x;
        return upright && left <= 0.0f && top <= 0.0f && right >= static_cast<float>(targetWidth) &&
               bottom >= static_cast<float>(targetHeight);
    }

    // The walk every renderer of the tree makes: drawing order, visibility, cascading opacity.
    void visit(Node* node, const engine::AffineTransform& toPixels, std::uint8_t opacity) {
        if (!node->isVisible()) return;
        const engine::RefVector<Node>& children = node->sortedChildren();
        auto child = [&](Node* next) {
            const std::uint8_t shown = node->isCascadeOpacityEnabled()
                                           ? engine::multiplyBytes(next->getOpacity(), opacity)
                                           : next->getOpacity();
            visit(next, next->getNodeToParentTransform().then(toPixels), shown);
        };
        std::size_t index = 0;
        for (; index < children.size() && children[index]->getLocalZOrder() < 0; ++index)
            child(children[index]);
        if (opacity != 0) node->draw(*this, toPixels, opacity);
        for (; index < children.size(); ++index)
            child(children[index]);
    }

    SDL_Renderer* renderer;
    bool careful;
    SDL_Color clear{0, 0, 0, 255};
    int targetWidth = 0;
    int targetHeight = 0;
    std::map<std::string, SheetTexture> sheets;
    std::map<std::string, SDL_Texture*> texts;
    std::vector<Shape> shapes;
    Picture placed;
};

// The view's mapping of design coordinates to a target's pixels, as the engine's renderer makes it.
engine::AffineTransform designToPixels(const engine::render::RenderTarget& target) {
    const engine::View* view = engine::Director::getInstance().getView();
    const float width = static_cast<float>(target.pixelWidth());
    const float height = static_cast<float>(target.pixelHeight());
    engine::AffineTransform transform;
    const float stretchX = width / view->getFrameSize().width;
    const float stretchY = height / view->getFrameSize().height;
    const engine::Rect viewport = view->getViewport();
    transform.a = view->getScaleX() * stretchX;
    transform.d = -view->getScaleY() * stretchY;
    transform.tx = viewport.origin.x * stretchX;
    transform.ty = height - viewport.origin.y * stretchY;
    return transform;
}

// --- Section: the run ---

enum Side { kEngine = 0, kNaive = 1, kCareful = 2, kSides = 3 };

// The three programs of one frame size and backend, each with a target of its own.
struct Programs {
    std::array<Stage, kSides> stages;
    std::unique_ptr<engine::render::NodeRenderer> renderer;
    std::unique_ptr<PlainProgram> naive;
    std::unique_ptr<PlainProgram> careful;

    bool open(const FrameSize& frame, bool gl) {
        for (Stage& stage : stages) {
            if (gl) {
                stage.window = engine::render::WindowTarget::create("render_bench", frame.width, frame.height);
                if (stage.window && !stage.window->isAccelerated()) stage.window.reset();
            } else {
                stage.offscreen = engine::render::OffscreenTarget::create(frame.width, frame.height);
            }
            if (stage.target() == nullptr) return false;
        }
        renderer = std::make_unique<engine::render::NodeRenderer>(*stages[kEngine].target());
        naive = std::make_unique<PlainProgram>(stages[kNaive].target()->sdlRenderer(), false);
        careful = std::make_unique<PlainProgram>(stages[kCareful].target()->sdlRenderer(), true);
        return true;
    }
    void close() {
        careful.reset();
        naive.reset();
        renderer.reset();
        for (Stage& stage : stages) {
            stage.offscreen.reset();
            stage.window.reset();
        }
    }

    // Draws the tree as it stands now with one program; the seconds it took.
    double draw(Side side) {
        Stage& stage = stages[side];
        using Clock = std::chrono::steady_clock;
        if (side == kEngine) {
            const auto start = Clock::now();
            renderer->drawFrame();
            stage.finish();
            return std::chrono::duration<double>(Clock::now() - start).count();
        }
        PlainProgram& program = side == kNaive ? *naive : *careful;
        // The plain program walks the same tree and makes the textures of new texts, as the engine
        // does in its frame.
        const auto start = Clock::now();
        program.capture(designToPixels(*stage.target()), stage.target()->pixelWidth(), stage.target()->pixelHeight());
        program.drawFrame();
        stage.finish();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

int wholeNumber(const char* text, int fallback) {
    if (text == nullptr) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 && value <= 1000 ? static_cast<int>(value) : fallback;
}

} // namespace

// Usage: render_bench [passes] [filter]. Every screen is played through its animation `passes`
// times (default 7) with each program; within a pass the three programs draw each frame in an
// order drawn at random, so a slow moment of the machine falls on all of them alike. One pass is
// one pair of sums for each ratio. A filter keeps the screens whose name holds it (a size or
// "software", "gl" or "egl" too).
int main(int argc, char** argv) {
    const int passes = wholeNumber(argc > 1 ? argv[1] : nullptr, 7);
    const std::string filter = argc > 2 ? argv[2] : "";
    if (argc > 1 && wholeNumber(argv[1], -1) < 0) {
        std::fprintf(stderr, "render_bench: passes must be a whole number from 1 to 1000, not '%s'\n", argv[1]);
        return 2;
    }
    std::mt19937 order(20261225u);
    std::printf("engine against a naive and a careful plain SDL2 program drawing the same quads; each ratio is the\n"
                "engine's time over the program's for one pass through the animation: median [lowest, highest]\n"
                "of %d passes\n",
                passes);
    for (int size = 0; size < static_cast<int>(kSizes.size()); ++size) {
        for (const char* backend : {"software", "gl", "egl"}) {
            const bool gl = std::strcmp(backend, "software") != 0;
            const bool egl = std::strcmp(backend, "egl") == 0;
            const std::string where = std::string(kSizes[static_cast<std::size_t>(size)].name) + " " + backend;
            bool wanted = false;
            for (const auto& [screen, name] : kScreens)
                wanted = wanted || (where + " " + name).find(filter) != std::string::npos;
            if (!wanted) continue;
            if (gl && !engine::render::initialise(true)) {
                std::printf("  %-9s %-8s no display for GL: left out\n", kSizes[static_cast<std::size_t>(size)].name,
                            backend);
                continue;
            }
            // GL's library is loaded with the first GL window and let go with the last, so the
            // windows of this backend draw through EGL (with GLES2) or GLX as asked here.
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, egl ? "opengles2" : (gl ? "opengl" : ""));
            Programs programs;
            const bool opened = programs.open(kSizes[static_cast<std::size_t>(size)], gl);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
            const std::string wantedDriver = egl ? "opengles2" : "opengl";
            if (!opened || (gl && programs.stages[kEngine].window->rendererName() != wantedDriver)) {
                std::printf("  %-9s %-8s no such target here: left out\n", kSizes[static_cast<std::size_t>(size)].name,
                            backend);
                programs.close();
                continue;
            }
            for (const auto& [screen, name] : kScreens) {
                if ((where + " " + name).find(filter) == std::string::npos) continue;
                const unsigned long long partBefore = programs.renderer->partFramesDrawn();
                const unsigned long long drawnBefore = programs.renderer->framesDrawn();
                const long long pixelsBefore = programs.renderer->partPixelsDrawn();
                const long long commandsBefore = programs.renderer->partCommandPixelsDrawn();
                const long long recordedBefore = programs.renderer->partCommandPixelsRecorded();
                std::vector<double> toNaive;
                std::vector<double> toCareful;
                std::array<double, kSides> frameTotal{};
                long long framesTimed = 0;
                for (int pass = 0; pass <= passes; ++pass) {
                    GameScreen shown(screen, kSizes[static_cast<std::size_t>(size)]);
                    std::array<double, kSides> spent{};
                    // The screen's first frame makes its textures; it is drawn before the pass.
                    for (int side = 0; side < kSides; ++side)
                        programs.draw(static_cast<Side>(side));
                    for (int frame = 0; frame < shown.frames; ++frame) {
                        shown.run.clock().advanceFrames(1);
                        std::array<int, kSides> sides{kEngine, kNaive, kCareful};
                        std::shuffle(sides.begin(), sides.end(), order);
                        for (const int side : sides)
                            spent[static_cast<std::size_t>(side)] += programs.draw(static_cast<Side>(side));
                    }
                    engine::ReleasePool::getInstance().drain();
                    if (pass == 0) continue; // a warm-up pass
                    toNaive.push_back(spent[kEngine] / spent[kNaive]);
                    toCareful.push_back(spent[kEngine] / spent[kCareful]);
                    for (int side = 0; side < kSides; ++side)
                        frameTotal[static_cast<std::size_t>(side)] += spent[static_cast<std::size_t>(side)];
                    framesTimed += shown.frames;
                }
                const Spread naive = spreadOf(toNaive);
                const Spread careful = spreadOf(toCareful);
                const auto perFrame = [&](Side side) {
                    return framesTimed > 0 ? 1000.0 * frameTotal[side] / static_cast<double>(framesTimed) : 0.0;
                };
                const unsigned long long partFrames = programs.renderer->partFramesDrawn() - partBefore;
                const unsigned long long drawn = programs.renderer->framesDrawn() - drawnBefore;
                const double area = static_cast<double>(kSizes[static_cast<std::size_t>(size)].width) *
                                    kSizes[static_cast<std::size_t>(size)].height;
                const double share = partFrames > 0
                                         ? static_cast<double>(programs.renderer->partPixelsDrawn() - pixelsBefore) /
                                               static_cast<double>(partFrames) / area
                                         : 0.0;
                const long long recorded = programs.renderer->partCommandPixelsRecorded() - recordedBefore;
                const double commandShare =
                    recorded > 0 ? static_cast<double>(programs.renderer->partCommandPixelsDrawn() - commandsBefore) /
                                       static_cast<double>(recorded)
                                 : 0.0;
                std::printf("  %-28s %-9s %-8s ms a frame: engine %7.3f naive %7.3f careful %7.3f | engine/naive "
                            "%.3f [%.3f, %.3f] engine/careful %.3f [%.3f, %.3f] | in part %llu of %llu, %.0f %% "
                            "of the screen, %.0f %% of the commands' area drawn again\n",
                            name, kSizes[static_cast<std::size_t>(size)].name, backend, perFrame(kEngine),
                            perFrame(kNaive), perFrame(kCareful), naive.median, naive.low, naive.high, careful.median,
                            careful.low, careful.high, partFrames, drawn, 100.0 * share, 100.0 * commandShare);
                std::fflush(stdout);
            }
            programs.close();
        }
    }
    return 0;
}
