// Frame time of the game's real screens drawn by the engine, each beside a plain SDL2 program drawing
// the same quads naively in the same run: a question of each kind mid fade-in, the game-over panel
// during its count-ups (with its three labels rewritten every frame, and held still), and the menu
// during its entry animation; at 1080x1920 and 540x960, in software offscreen and through GL in a
// window (which needs a display: run under xvfb-run). The plain program gets the quads from the
// same tree, takes its own textures straight from the sheets and white text pictures, and sends
// every quad blended in a call of its own, the background and the tinted texts too. Prints every
// median and the ratios. Random interleaving is on unless the command line says otherwise.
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
#include "platform/wrapper.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Node;

// --- Section: the screens ---

enum class Screen { Question1, Question2, Question3, GameOverCounting, GameOverStill, MenuEntering };
const std::vector<std::pair<Screen, const char*>> kScreens = {
    {Screen::Question1, "ability_question_fading_in"}, {Screen::Question2, "champion_question_fading_in"},
    {Screen::Question3, "item_question_fading_in"},    {Screen::GameOverCounting, "game_over_counting_up"},
    {Screen::GameOverStill, "game_over_labels_still"}, {Screen::MenuEntering, "menu_entering"},
};
struct FrameSize {
    int width;
    int height;
    const char* name;
};
const std::vector<FrameSize> kSizes = {{1080, 1920, "1080x1920"}, {540, 960, "540x960"}};

// The question screen 0.85 s after it was built: the two lower rows of options are in, the top row
// is part-way through its fade (it runs from 0.75 s to 1 s).
constexpr float kQuestionMoment = 0.85f;
// The game-over panel half a second in: faded in, its figures half-way through counting.
constexpr float kGameOverMoment = 0.5f;
// The menu ten frames in: the banners are sliding in and the tap picture fading in.
constexpr int kMenuFrames = 10;

// A screen of the game built in its harness and held at its moment.
struct GameScreen {
    benchscreen::RunScreen run;
    std::vector<engine::Label*> countingLabels; // the game-over panel's figures

    GameScreen(Screen screen, const FrameSize& size) : run(engine::Size(size.width, size.height), 20261223u) {
        engine::testing::Harness& clock = run.clock();
        switch (screen) {
        case Screen::Question1:
        case Screen::Question2:
        case Screen::Question3:
            run.buildKind(screen == Screen::Question1 ? 1 : screen == Screen::Question2 ? 2 : 3);
            clock.advance(kQuestionMoment);
            break;
        case Screen::GameOverCounting:
        case Screen::GameOverStill: {
            auto* hud = dynamic_cast<HUD*>(engine::testing::Harness::findByName(clock.scene(), "HUD"));
            if (hud == nullptr) break;
            clock.advance(1.0f);
            hud->didScore(1, 2.0f, 0);
            clock.advance(1.0f);
            for (int wrong = 0; wrong < 3; ++wrong)
                hud->wrongAnswer();
            clock.advance(kGameOverMoment);
            for (const char* name : {"scoreLabel", "rowLabel", "lpLabel"}) {
                Node* panel = engine::testing::Harness::findByName(clock.scene(), "GameOver");
                if (auto* label = dynamic_cast<engine::Label*>(panel ? panel->getChildByName(name) : nullptr))
                    countingLabels.push_back(label);
            }
            break;
        }
        case Screen::MenuEntering:
            // A menu after a game-over panel comes in; the introduction was seen before.
            wrapper::loadData("firstTime");
            PointSystem::setFirstScene(true);
            clock.runScene(HelloWorld::createScene());
            clock.advanceFrames(kMenuFrames);
            break;
        }
        engine::ReleasePool::getInstance().drain();
    }
};

// --- Section: where frames go ---

// A software surface, or a GL window; one per frame size and backend for the whole run.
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

// --- Section: the plain program ---

// The plain program's frame: the tree's quads as the engine would append them, each with the plain
// program's own texture, sent one call a quad, blended.
class PlainProgram : public engine::FrameBatch {
public:
    explicit PlainProgram(SDL_Renderer* target) : renderer(target) {}
    ~PlainProgram() override {
        for (auto& [path, texture] : sheets)
            if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
        for (auto& [key, texture] : texts)
            if (texture != nullptr) SDL_DestroyTexture(texture);
    }
    PlainProgram(const PlainProgram&) = delete;
    PlainProgram& operator=(const PlainProgram&) = delete;

    // Takes the quads of the running scene and the overlay, as the tree stands now.
    void capture(const engine::AffineTransform& designToPixels) {
        engine::Director& director = engine::Director::getInstance();
        for (Node* root : {static_cast<Node*>(director.getRunningScene()), director.getOverlay()}) {
            if (root != nullptr)
                visit(root, root->getNodeToWorldTransform().then(designToPixels), root->getDisplayedOpacity());
        }
    }

    void drawFrame() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const Shape& shape : shapes) {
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
                SDL_FreeSurface(read);
                SDL_SetTextureBlendMode(sheet.texture, SDL_BLENDMODE_BLEND);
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
                         false};
        return &placed;
    }
    engine::BackendTexture* text(const std::string& fontPath, int pixelSize, const std::string& shown,
                                 const engine::Color3B&) override {
        SDL_Texture*& texture = texts[fontPath + '\0' + std::to_string(pixelSize) + '\0' + shown];
        if (texture == nullptr) {
            const engine::TextBitmap bitmap = engine::FontCache::getInstance().render(fontPath, shown, pixelSize);
            if (bitmap.coverage.empty()) return nullptr;
            SDL_Surface* white =
                SDL_CreateRGBSurfaceWithFormat(0, bitmap.width, bitmap.height, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < bitmap.height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(white->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * white->pitch);
                for (int x = 0; x < bitmap.width; ++x)
                    row[x] = (std::uint32_t{bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)]} << 24) |
                             0x00FFFFFFu;
            }
            texture = SDL_CreateTextureFromSurface(renderer, white);
            SDL_FreeSurface(white);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return reinterpret_cast<engine::BackendTexture*>(texture);
    }
    // Texts go white, tinted by the vertices.
    bool takesInkInTexture() const override { return false; }
    void addQuad(engine::BackendTexture* texture, const Vertex (&corners)[4], bool) override {
        Shape shape;
        shape.texture = reinterpret_cast<SDL_Texture*>(texture);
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
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    struct SheetTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    static SDL_Vertex sdlVertex(const Vertex& vertex) {
        return SDL_Vertex{SDL_FPoint{vertex.position.x, vertex.position.y},
                          SDL_Color{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a},
                          SDL_FPoint{vertex.texCoord.x, vertex.texCoord.y}};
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

struct Key {
    Screen screen;
    int size;
    bool gl;
    bool operator==(const Key& other) const = default;
};

// Only one harness runs at a time: asking for another screen takes the current one down first.
class Bench {
public:
    ~Bench() { drop(); }

    Stage* stage(int size, bool gl) {
        Stage& stage = stages[{size, gl}];
        if (stage.target() != nullptr) return &stage;
        const FrameSize& frame = kSizes[static_cast<std::size_t>(size)];
        if (gl) {
            if (!engine::render::initialise(true)) return nullptr;
            stage.window = engine::render::WindowTarget::create("render_bench", frame.width, frame.height);
            if (stage.window && !stage.window->isAccelerated()) stage.window.reset();
        } else {
            stage.offscreen = engine::render::OffscreenTarget::create(frame.width, frame.height);
        }
        return stage.target() != nullptr ? &stage : nullptr;
    }

    // Null when the screen cannot be shown (no display for GL).
    bool show(const Key& key) {
        if (current && *current == key) return true;
        drop();
        Stage* where = stage(key.size, key.gl);
        if (where == nullptr) return false;
        screen = std::make_unique<GameScreen>(key.screen, kSizes[static_cast<std::size_t>(key.size)]);
        renderer = std::make_unique<engine::render::NodeRenderer>(*where->target());
        plain = std::make_unique<PlainProgram>(where->target()->sdlRenderer());
        plain->capture(designToPixels(*where->target()));
        // Sheets and texts are made on the first frame; a screen shown again is timed without that.
        renderer->drawFrame();
        plain->drawFrame();
        where->finish();
        current = key;
        at = where;
        return true;
    }

    void drop() {
        plain.reset();
        renderer.reset();
        screen.reset();
        current.reset();
        at = nullptr;
    }
    // Closes the targets too, before SDL stops.
    void close() {
        drop();
        stages.clear();
    }

    std::unique_ptr<GameScreen> screen;
    std::unique_ptr<engine::render::NodeRenderer> renderer;
    std::unique_ptr<PlainProgram> plain;
    Stage* at = nullptr;

private:
    std::optional<Key> current;
    std::map<std::pair<int, bool>, Stage> stages;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

// Counts up from here, so that every frame shows figures no frame showed before.
long long nextFigure = 1000;

void engineFrame(benchmark::State& state, Key key) {
    if (!bench().show(key)) {
        state.SkipWithError("no such target here (GL needs a display)");
        return;
    }
    Bench& b = bench();
    const bool counting = key.screen == Screen::GameOverCounting;
    for (auto _ : state) {
        if (counting) {
            ++nextFigure;
            const std::string figure = std::to_string(nextFigure);
            for (std::size_t i = 0; i < b.screen->countingLabels.size(); ++i)
                b.screen->countingLabels[i]->setString((i == 0   ? "Score: "
                                                        : i == 1 ? "Current Max Row: "
                                                                 : "LP: ") +
                                                       figure);
        }
        b.renderer->drawFrame();
        b.at->finish();
    }
}

void plainFrame(benchmark::State& state, Key key) {
    if (!bench().show(key)) {
        state.SkipWithError("no such target here (GL needs a display)");
        return;
    }
    Bench& b = bench();
    state.counters["quads"] = static_cast<double>(b.plain->quadCount());
    for (auto _ : state) {
        b.plain->drawFrame();
        b.at->finish();
    }
}

std::string nameOf(const char* screen, int size, bool gl, const char* side) {
    return std::string(screen) + "/" + kSizes[static_cast<std::size_t>(size)].name + "/" + (gl ? "gl" : "software") +
           "/" + side;
}

// Keeps the median of each benchmark as it is reported.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions spread a slow moment of the machine over every benchmark.
    std::vector<char*> arguments(argv, argv + argc);
    bool interleavingNamed = false;
    for (int i = 1; i < argc; ++i)
        interleavingNamed = interleavingNamed || std::strstr(argv[i], "random_interleaving") != nullptr;
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!interleavingNamed) arguments.push_back(interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

    for (int size = 0; size < static_cast<int>(kSizes.size()); ++size) {
        for (const bool gl : {false, true}) {
            for (const auto& [screen, name] : kScreens) {
                const Key key{screen, size, gl};
                benchmark::RegisterBenchmark(nameOf(name, size, gl, "engine").c_str(), engineFrame, key)
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(10)
                    ->ReportAggregatesOnly(true);
                if (screen == Screen::GameOverStill) continue; // the same quads as while counting
                benchmark::RegisterBenchmark(nameOf(name, size, gl, "plain_sdl").c_str(), plainFrame, key)
                    ->Unit(benchmark::kMillisecond)
                    ->Repetitions(10)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedian frame, engine against the plain SDL2 program drawing the same quads:\n");
    for (int size = 0; size < static_cast<int>(kSizes.size()); ++size) {
        for (const bool gl : {false, true}) {
            for (const auto& [screen, name] : kScreens) {
                const char* plainName = screen == Screen::GameOverStill ? "game_over_counting_up" : name;
                const auto engineMedian = reporter.medians.find(nameOf(name, size, gl, "engine"));
                const auto plainMedian = reporter.medians.find(nameOf(plainName, size, gl, "plain_sdl"));
                if (engineMedian == reporter.medians.end() || plainMedian == reporter.medians.end()) continue;
                std::printf("  %-30s %-9s %-8s engine %8.3f ms  plain %8.3f ms  engine / plain %.3f\n", name,
                            kSizes[static_cast<std::size_t>(size)].name, gl ? "gl" : "software", engineMedian->second,
                            plainMedian->second, engineMedian->second / plainMedian->second);
            }
            const auto counting = reporter.medians.find(nameOf("game_over_counting_up", size, gl, "engine"));
            const auto still = reporter.medians.find(nameOf("game_over_labels_still", size, gl, "engine"));
            if (counting != reporter.medians.end() && still != reporter.medians.end()) {
                std::printf("  game-over count-ups against still labels, %s %s: %.3f\n",
                            kSizes[static_cast<std::size_t>(size)].name, gl ? "gl" : "software",
                            counting->second / still->second);
            }
        }
    }
    bench().close();
    benchmark::Shutdown();
    return 0;
}
