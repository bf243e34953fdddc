// Frame time of the engine's drawing against a bare SDL program: one question-like screen (a white
// background, a rotated picture, nine options part-way through fading, five slots, six labels and a
// line drawing) drawn offscreen at 1080x1920 in software, once through the node tree and once as the
// same quads with the same textures handed straight to SDL_RenderGeometry. Prints both medians and
// their ratio. The sheet is made at run time in a temporary directory.
// Beside them, in the same run, a frame of the game's own question screen of each kind (the game
// scene with its score panel and the banner stand-in, on the placeholder pack) part-way through the
// options' fade-in.
#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/view.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "engine/testing/harness.h"

#include "bench/run_screen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// --- Section: the screen, shared by both paths ---

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kDesignWidth = 1536.0f;
constexpr float kDesignHeight = 2048.0f;
// The no-border fit of 1536x2048 into 1080x1920: the larger ratio, 1920 / 2048, crops the sides.
constexpr float kScale = 0.9375f;
constexpr float kOffsetX = (kWidth - kDesignWidth * kScale) / 2.0f;

constexpr int kSheetWidth = 1024;
constexpr int kSheetHeight = 512;

struct SheetRect {
    float x, y, width, height; // upright size; a rotated frame fills height x width at x, y
};
constexpr SheetRect kOption{0, 0, 300, 300};
constexpr SheetRect kPicture{310, 0, 400, 300}; // stored turned a quarter clockwise
constexpr SheetRect kSlot{620, 0, 140, 140};

struct Placed {
    Vec2 centre;
    float scale;
    std::uint8_t opacity;
};

std::vector<Placed> optionPlaces() {
    std::vector<Placed> places;
    for (int i = 0; i < 9; ++i) {
        const float column = static_cast<float>(i % 3) - 1.0f;
        const float row = 1.0f - static_cast<float>(i / 3);
        places.push_back(
            {Vec2(768.0f + column * 330.0f, 700.0f + row * 330.0f), 0.95f, static_cast<std::uint8_t>(60 + 20 * i)});
    }
    return places;
}

std::vector<Placed> slotPlaces() {
    std::vector<Placed> places;
    for (int i = 0; i < 5; ++i)
        places.push_back({Vec2(768.0f + static_cast<float>(i - 2) * 160.0f, 1150.0f), 1.0f, 255});
    return places;
}

constexpr Placed kPicturePlace{Vec2(768.0f, 1450.0f), 1.2f, 255};

struct Text {
    const char* text;
    Vec2 centre;
    int size;
};
constexpr std::array<Text, 6> kTexts = {{{"Score: 1234", Vec2(420, 1960), 56},
                                         {"Level 7", Vec2(1120, 1960), 56},
                                         {"00:12", Vec2(768, 1960), 64},
                                         {"Lives: 3", Vec2(420, 1890), 48},
                                         {"x2", Vec2(1120, 1890), 48},
                                         {"Which champion has this ability?", Vec2(768, 1780), 56}}};

struct Line {
    Vec2 from, to;
};
// A box round the picture.
constexpr std::array<Line, 4> kLines = {{{Vec2(518, 1260), Vec2(1018, 1260)},
                                         {Vec2(1018, 1260), Vec2(1018, 1640)},
                                         {Vec2(1018, 1640), Vec2(518, 1640)},
                                         {Vec2(518, 1640), Vec2(518, 1260)}}};
constexpr float kLineRadius = 6.0f;
constexpr SDL_Color kLineColor{20, 40, 160, 255};
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string sizePair(float a, float b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Writes the sheet's picture (solid blocks) and property list; returns the property list's path.
std::string writeSheet(const std::filesystem::path& directory) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, kSheetHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
    auto fill = [picture](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Rect area{x, y, w, h};
        SDL_FillRect(picture, &area, SDL_MapRGBA(picture->format, r, g, b, 255));
    };
    fill(0, 0, 300, 300, 230, 120, 30);
    fill(20, 20, 260, 260, 250, 200, 120);
    fill(310, 0, 150, 200, 200, 40, 40);
    fill(460, 0, 150, 200, 40, 200, 40);
    fill(310, 200, 150, 200, 40, 40, 200);
    fill(460, 200, 150, 200, 200, 200, 40);
    fill(620, 0, 140, 140, 90, 90, 90);
    fill(630, 10, 120, 120, 160, 160, 160);
    IMG_SavePNG(picture, (directory / "bench.png").string().c_str());
    SDL_FreeSurface(picture);

    auto frame = [](const char* name, const SheetRect& rect, bool rotated) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>{" + sizePair(rect.x, rect.y) + "," +
               sizePair(rect.width, rect.height) +
               "}</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" +
               sizePair(rect.width, rect.height) + "</string></dict>\n";
    };
    const std::filesystem::path plist = directory / "bench.plist";
    std::ofstream(plist) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key>"
                            "<dict>\n"
                         << frame("option.png", kOption, false) << frame("picture.png", kPicture, true)
                         << frame("slot.png", kSlot, false)
                         << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
                            "<string>"
                         << sizePair(kSheetWidth, kSheetHeight)
                         << "</string><key>textureFileName</key><string>bench.png</string></dict></dict></plist>\n";
    return plist.string();
}

// --- Section: the engine path ---

struct EnginePath {
    std::unique_ptr<engine::testing::Harness> harness;
    std::unique_ptr<engine::render::OffscreenTarget> target;
    std::unique_ptr<engine::render::NodeRenderer> renderer;

    explicit EnginePath(const std::string& plist) {
        harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
        engine::Director& director = engine::Director::getInstance();
        director.getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NoBorder);
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
        engine::Scene* scene = engine::Scene::create();
        harness->runScene(scene);

        engine::ColorLayer* background = engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255});
        background->setPosition(director.getVisibleOrigin());
        scene->addChild(background);
        auto place = [scene](const char* frame, const Placed& where) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
            sprite->setPosition(where.centre);
            sprite->setScale(where.scale);
            sprite->setOpacity(where.opacity);
            scene->addChild(sprite);
        };
        place("picture.png", kPicturePlace);
        engine::DrawNode* lines = engine::DrawNode::create();
        const engine::Color4F color{kLineColor.r / 255.0f, kLineColor.g / 255.0f, kLineColor.b / 255.0f, 1.0f};
        for (const Line& line : kLines)
            lines->drawSegment(line.from, line.to, kLineRadius, color);
        scene->addChild(lines);
        for (const Placed& slot : slotPlaces())
            place("slot.png", slot);
        for (const Placed& option : optionPlaces())
            place("option.png", option);
        for (const Text& text : kTexts) {
            engine::Label* label = engine::Label::createWithTTF(text.text, kFontPath, static_cast<float>(text.size));
            label->setTextColor(engine::Color4B{0, 0, 0, 255});
            label->setPosition(text.centre);
            scene->addChild(label);
        }
        engine::ReleasePool::getInstance().drain();
        target = engine::render::OffscreenTarget::create(kWidth, kHeight);
        renderer = std::make_unique<engine::render::NodeRenderer>(*target);
    }
    ~EnginePath() {
        renderer.reset();
        target.reset();
        harness.reset();
        engine::SpriteFrameCache::getInstance().removeAll();
    }
};

// --- Section: the bare SDL path ---

// What a program without the engine would do: its own surface and software renderer, the sheet and
// the texts as textures, and every quad worked out once, in pixels, drawn each frame.
struct BarePath {
    struct Shape {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sheet = nullptr;
    std::vector<SDL_Texture*> texts;
    std::vector<Shape> shapes;

    static SDL_FPoint toPixels(float x, float y) { return SDL_FPoint{kOffsetX + x * kScale, kHeight - y * kScale}; }

    static SDL_Texture* prepared(SDL_Texture* texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    }

    // An upright quad centred on a design point, corners top-left, top-right, bottom-right, bottom-left.
    void addQuad(SDL_Texture* texture, Vec2 centre, float width, float height, const std::array<SDL_FPoint, 4>& uv,
                 SDL_Color color, bool turned) {
        Shape shape;
        shape.texture = texture;
        const float left = centre.x - width / 2.0f, right = centre.x + width / 2.0f;
        const float bottom = centre.y - height / 2.0f, top = centre.y + height / 2.0f;
        const SDL_FPoint corners[4] = {toPixels(left, top), toPixels(right, top), toPixels(right, bottom),
                                       toPixels(left, bottom)};
        for (int i = 0; i < 4; ++i)
            shape.vertices.push_back(SDL_Vertex{corners[i], color, uv[i]});
        if (turned) {
            // A quarter-turned picture as four triangles round its middle: SDL's software renderer
            // would copy two triangles as an unturned rectangle.
            shape.vertices.push_back(SDL_Vertex{toPixels(centre.x, centre.y), color,
                                                SDL_FPoint{(uv[0].x + uv[2].x) / 2, (uv[0].y + uv[2].y) / 2}});
            shape.indices = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
        } else {
            shape.indices = {0, 1, 2, 0, 2, 3};
        }
        shapes.push_back(std::move(shape));
    }

    static std::array<SDL_FPoint, 4> upright(const SheetRect& rect) {
        const float l = rect.x / kSheetWidth, r = (rect.x + rect.width) / kSheetWidth;
        const float t = rect.y / kSheetHeight, b = (rect.y + rect.height) / kSheetHeight;
        return {SDL_FPoint{l, t}, SDL_FPoint{r, t}, SDL_FPoint{r, b}, SDL_FPoint{l, b}};
    }

    explicit BarePath(const std::filesystem::path& directory) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_Surface* picture = IMG_Load((directory / "bench.png").string().c_str());
        sheet = prepared(SDL_CreateTextureFromSurface(renderer, picture));
        SDL_FreeSurface(picture);

        const SDL_Color white{255, 255, 255, 255};
        Shape background;
        for (const SDL_FPoint corner :
             {SDL_FPoint{0, 0}, SDL_FPoint{kWidth, 0}, SDL_FPoint{kWidth, kHeight}, SDL_FPoint{0, kHeight}})
            background.vertices.push_back(SDL_Vertex{corner, white, SDL_FPoint{0, 0}});
        background.indices = {0, 1, 2, 0, 2, 3};
        shapes.push_back(background);

        // Stored turned: the picture's top-left corner lies at the stored area's top-right.
        const float l = kPicture.x / kSheetWidth, r = (kPicture.x + kPicture.height) / kSheetWidth;
        const float t = kPicture.y / kSheetHeight, b = (kPicture.y + kPicture.width) / kSheetHeight;
        addQuad(sheet, kPicturePlace.centre, kPicture.width * kPicturePlace.scale,
                kPicture.height * kPicturePlace.scale,
                {SDL_FPoint{r, t}, SDL_FPoint{r, b}, SDL_FPoint{l, b}, SDL_FPoint{l, t}}, white, true);
        for (const Line& line : kLines)
            addLine(line);
        for (const Placed& slot : slotPlaces())
            addQuad(sheet, slot.centre, kSlot.width * slot.scale, kSlot.height * slot.scale, upright(kSlot),
                    SDL_Color{255, 255, 255, slot.opacity}, false);
        for (const Placed& option : optionPlaces())
            addQuad(sheet, option.centre, kOption.width * option.scale, kOption.height * option.scale, upright(kOption),
                    SDL_Color{255, 255, 255, option.opacity}, false);

        std::map<int, TTF_Font*> fonts;
        for (const Text& text : kTexts) {
            TTF_Font*& font = fonts[text.size];
            if (font == nullptr) font = TTF_OpenFont(kFontPath, text.size);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.text, SDL_Color{0, 0, 0, 255});
            SDL_Texture* texture = prepared(SDL_CreateTextureFromSurface(renderer, rendered));
            texts.push_back(texture);
            addQuad(texture, text.centre, static_cast<float>(rendered->w), static_cast<float>(rendered->h),
                    {SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1}, SDL_FPoint{0, 1}}, white, false);
            SDL_FreeSurface(rendered);
        }
        for (auto& [size, font] : fonts)
            TTF_CloseFont(font);
    }

    // A segment with round ends: one convex outline as a fan from its middle.
    void addLine(const Line& line) {
        Shape shape;
        const Vec2 along = line.to - line.from;
        const Vec2 direction = along * (1.0f / along.length());
        const Vec2 normal(-direction.y, direction.x);
        constexpr int kSteps = 12;
        const Vec2 middle = (line.from + line.to) * 0.5f;
        shape.vertices.push_back(SDL_Vertex{toPixels(middle.x, middle.y), kLineColor, SDL_FPoint{0, 0}});
        for (const auto& [end, start] : {std::pair{line.to, -0.5f}, std::pair{line.from, 0.5f}}) {
            for (int step = 0; step <= kSteps; ++step) {
                const float angle = std::numbers::pi_v<float> * (start + static_cast<float>(step) / kSteps);
                const Vec2 rim = end + (direction * std::cos(angle) + normal * std::sin(angle)) * kLineRadius;
                shape.vertices.push_back(SDL_Vertex{toPixels(rim.x, rim.y), kLineColor, SDL_FPoint{0, 0}});
            }
        }
        const int rim = static_cast<int>(shape.vertices.size()) - 1;
        for (int i = 0; i < rim; ++i)
            shape.indices.insert(shape.indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
        shapes.push_back(std::move(shape));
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

    ~BarePath() {
        for (SDL_Texture* texture : texts)
            SDL_DestroyTexture(texture);
        SDL_DestroyTexture(sheet);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// --- Section: the game's question screen ---

// The screen 0.85 s after it was built: the two lower rows of options are in, the top row is
// part-way through its fade (it runs from 0.75 s to 1 s).
constexpr float kFadeMoment = 0.85f;

struct QuestionPath {
    benchscreen::RunScreen run;
    std::unique_ptr<engine::render::OffscreenTarget> target;
    std::unique_ptr<engine::render::NodeRenderer> renderer;
    int kind = 0;

    explicit QuestionPath(int wanted) : run(engine::Size(kWidth, kHeight), 20261223u) {
        if (run.buildKind(wanted) < 0.0) return;
        run.clock().advance(kFadeMoment);
        engine::ReleasePool::getInstance().drain();
        target = engine::render::OffscreenTarget::create(kWidth, kHeight);
        if (target) renderer = std::make_unique<engine::render::NodeRenderer>(*target);
        kind = wanted;
    }
};

// --- Section: the benchmarks ---

struct Fixture {
    std::filesystem::path directory;
    std::string plist;
    // Each engine screen runs in a harness of its own, and only one harness can run at a time:
    // asking for one screen takes the other down.
    std::unique_ptr<EnginePath> enginePath;
    std::unique_ptr<QuestionPath> questionPath;
    std::unique_ptr<BarePath> barePath;

    Fixture()
        : directory(std::filesystem::temp_directory_path() / ("vantrel_render_bench_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(directory);
        engine::render::initialise(false);
        // The bare program draws its texts with SDL_ttf, which the engine no longer uses.
        if (TTF_Init() != 0) std::fprintf(stderr, "render_bench: SDL_ttf could not start: %s\n", TTF_GetError());
        plist = writeSheet(directory);
        barePath = std::make_unique<BarePath>(directory);
    }
    ~Fixture() {
        enginePath.reset();
        questionPath.reset();
        barePath.reset();
        TTF_Quit();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    EnginePath& engineScreen() {
        if (!enginePath) {
            questionPath.reset();
            enginePath = std::make_unique<EnginePath>(plist);
        }
        return *enginePath;
    }
    // Null when the screen could not be made.
    QuestionPath* questionScreen(int kind) {
        if (!questionPath || questionPath->kind != kind) {
            enginePath.reset();
            questionPath.reset();
            questionPath = std::make_unique<QuestionPath>(kind);
        }
        return questionPath->renderer ? questionPath.get() : nullptr;
    }

    // How many pixels the two paths disagree on by more than a little, as a check that they draw
    // the same screen.
    int differingPixels() {
        EnginePath& engineSide = engineScreen();
        engineSide.renderer->drawFrame();
        barePath->drawFrame();
        const SDL_Surface* a = engineSide.target->surface();
        const SDL_Surface* b = barePath->surface;
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* rowA = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
            const auto* rowB = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < kWidth * 4; x += 4) {
                for (int channel = 0; channel < 3; ++channel) {
                    if (std::abs(rowA[x + channel] - rowB[x + channel]) > 24) {
                        ++count;
                        break;
                    }
                }
            }
        }
        return count;
    }
};

std::unique_ptr<Fixture>& fixture() {
    static std::unique_ptr<Fixture> instance;
    if (!instance) instance = std::make_unique<Fixture>();
    return instance;
}

void BM_EngineFrame(benchmark::State& state) {
    engine::render::NodeRenderer& renderer = *fixture()->engineScreen().renderer;
    for (auto _ : state)
        renderer.drawFrame();
}

// The argument is the question kind: 1 ability, 2 champion, 3 item.
void BM_QuestionScreenFrame(benchmark::State& state) {
    QuestionPath* screen = fixture()->questionScreen(static_cast<int>(state.range(0)));
    if (screen == nullptr) {
        state.SkipWithError("the question screen could not be made");
        return;
    }
    for (auto _ : state)
        screen->renderer->drawFrame();
}

void BM_BareSdlFrame(benchmark::State& state) {
    BarePath& bare = *fixture()->barePath;
    for (auto _ : state)
        bare.drawFrame();
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_QuestionScreenFrame)
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Keeps the median of each benchmark as it is reported.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const std::string& args = run.run_name.args;
                medians[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("pixels where the two paths differ: %d of %d\n", fixture()->differingPixels(), kWidth * kHeight);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engineMedian = reporter.medians.find("BM_EngineFrame");
    const auto bareMedian = reporter.medians.find("BM_BareSdlFrame");
    if (engineMedian != reporter.medians.end() && bareMedian != reporter.medians.end()) {
        std::printf("median frame: engine %.3f ms, bare SDL %.3f ms, engine / bare = %.3f\n", engineMedian->second,
                    bareMedian->second, engineMedian->second / bareMedian->second);
    }
    const char* kinds[] = {"ability", "champion", "item"};
    for (int kind = 1; kind <= 3; ++kind) {
        const auto question = reporter.medians.find("BM_QuestionScreenFrame/" + std::to_string(kind));
        if (question == reporter.medians.end() || bareMedian == reporter.medians.end()) continue;
        // The baseline draws its own question-like screen, not this one: the figures sit side by
        // side as the cost of a real screen next to what bare SDL needs for a comparable one.
        std::printf("median frame of the %s question screen mid fade-in: %.3f ms (bare SDL baseline %.3f ms)\n",
                    kinds[kind - 1], question->second, bareMedian->second);
    }
    fixture().reset();
    benchmark::Shutdown();
    return 0;
}
