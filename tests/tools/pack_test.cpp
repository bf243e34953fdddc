// Tests of the placeholder pack the build writes into <build>/assets: the sheets load cleanly into the
// sprite-frame cache, every frame the game names is there, frames keep apart and their padding ring
// repeats their edge pixels, their sizes suit the 1536 x 2048 screens, and the font stand-in's log line.
#include "bank/quiz_graphic.h"
#include "engine/core/font.h"
#include "engine/core/log.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "platform/wrapper.h"
#include "progress/point_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::SpriteFrame;
using engine::SpriteFrameCache;

const std::string kPackDirectory = std::string(VANTREL_BINARY_DIR) + "/assets";
const std::vector<std::string> kSheets = {"Main.plist", "Misc.plist"};

// Pixels by which every frame's edge is repeated outward. Linear filtering reads one texel past the
// edge; the pack promises two.
constexpr int kPadding = 2;

// The screen the pictures are drawn for, at content scale factor 1.
constexpr float kScreenWidth = 1536.0f;
constexpr float kScreenHeight = 2048.0f;

// The eight rank badges, as the game spells them ("SilverBage.png" is the asset's own name).
const std::vector<std::string> kRankBadges = {
    "UnrankedBadge.png", "BronzeBadge.png",  "SilverBage.png",  "GoldBadge.png",
    "PlatinumBadge.png", "DiamondBadge.png", "MasterBadge.png", "ChallengerBadge.png",
};

// Every picture the screens name; the bank's pictures come from the bank's tables instead.
std::vector<std::string> interfaceFrames() {
    std::vector<std::string> frames = {
        "hint.png",
        "QuestionsBG.png",
        "littleBox.png",
        "MainTop.png",
        "MainBot.png",
        "TAPtext.png",
        "Share.png",
        "free_stuff.png",
        "scores.png",
        "more_games.png",
        "back.png",
        "LevelBarBorder.png",
        "LevelBarProgress.png",
        "gameOverBox.png",
        "gameOverText.png",
        "gameOverBoxEB.png",
        "home.png",
        "retry.png",
        "DocText.png",
        "LetsStartButton.png",
        "get2lives.png",
        "get2xscore.png",
        "watchAd.png",
        "BriskoBar.png",
        "FennickBar.png",
        "installBrisko.png",
        "installFennick.png",
    };
    frames.insert(frames.end(), kRankBadges.begin(), kRankBadges.end());
    return frames;
}

// --- Section: the bank's frames ---

std::vector<std::string> championFields(std::initializer_list<std::size_t> fields) {
    std::vector<std::string> frames;
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        const ChampionRecord champion = QuizGraphic::getChampSet(index);
        for (std::size_t field : fields)
            frames.push_back(champion[field]);
    }
    return frames;
}

std::vector<std::string> portraits() { return championFields({ChampionField::kPortraitFrame}); }

std::vector<std::string> abilityIcons() {
    return championFields({ChampionField::kPassiveFrame, ChampionField::kQFrame, ChampionField::kWFrame,
                           ChampionField::kEFrame, ChampionField::kRFrame});
}

std::vector<std::string> itemFields(std::initializer_list<std::size_t> fields) {
    std::vector<std::string> frames;
    for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index) {
        const ItemRecord item = QuizGraphic::getItemSet(index);
        for (std::size_t field : fields)
            frames.push_back(item[field]);
    }
    return frames;
}

std::vector<std::string> itemPictures() { return itemFields({ItemField::kPictureFrame}); }

std::vector<std::string> components() {
    return itemFields({ItemField::kFirstComponentFrame, ItemField::kSecondComponentFrame});
}

// Every picture a question can show, from the bank's own rows.
std::vector<std::string> bankFrames() {
    std::vector<std::string> frames = portraits();
    for (const auto& list : {abilityIcons(), itemPictures(), components()})
        frames.insert(frames.end(), list.begin(), list.end());
    return frames;
}

// --- Section: the sheets' pictures ---

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A sheet's picture as 8-bit red, green, blue, alpha in that byte order; null when unreadable.
SurfacePtr readRgba(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

std::uint32_t pixelAt(const SDL_Surface* surface, int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                sizeof value);
    return value;
}

std::uint8_t alphaOf(std::uint32_t pixel) {
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, &pixel, sizeof bytes);
    return bytes[3];
}

// Where a frame's pixels lie in its sheet, in whole pixels, as stored (turned frames swap w and h).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    PixelRect padded() const { return {x - kPadding, y - kPadding, width + 2 * kPadding, height + 2 * kPadding}; }
    bool overlaps(const PixelRect& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
    }
    bool inside(int sheetWidth, int sheetHeight) const {
        return x >= 0 && y >= 0 && x + width <= sheetWidth && y + height <= sheetHeight;
    }
};

bool whole(float value) { return std::floor(value) == value; }

class PackTest : public ::testing::Test {
protected:
    struct Sheet {
        SurfacePtr picture;
        // Each frame once, with a name it is found by (aliases share the frame).
        std::vector<std::pair<std::string, const SpriteFrame*>> frames;
    };

    static void SetUpTestSuite() {
        engine::setLogToStandardError(false);
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        cache.removeAll();
        cache.setSearchPath(kPackDirectory);
        engine::LogCapture capture;
        for (const std::string& sheet : kSheets)
            loadResults[sheet] = cache.addSpriteFramesWithFile(sheet);
        loadLines = capture.lines();

        std::set<const SpriteFrame*> seen;
        for (const std::string& name : cache.frameNames()) {
            const SpriteFrame* frame = cache.getSpriteFrameByName(name);
            if (frame == nullptr || !seen.insert(frame).second) continue;
            Sheet& sheet = sheets[frame->texturePath];
            if (!sheet.picture) sheet.picture = readRgba(frame->texturePath);
            sheet.frames.emplace_back(name, frame);
        }
    }
    static void TearDownTestSuite() {
        sheets.clear();
        SpriteFrameCache::getInstance().removeAll();
        SpriteFrameCache::getInstance().setSearchPath("");
        engine::setLogToStandardError(true);
    }

    // The frame's size in pixels, which is a sprite's content size at content scale factor 1.
    static engine::Size sizeOf(const std::string& name) {
        const SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        EXPECT_NE(frame, nullptr) << name;
        return frame != nullptr ? frame->originalSize : engine::Size();
    }
    // The largest width and the largest height among the frames, times the scale they are shown at.
    static engine::Size largest(const std::vector<std::string>& names, float scale) {
        engine::Size most;
        for (const std::string& name : names) {
            const engine::Size size = sizeOf(name);
            most.width = std::max(most.width, size.width * scale);
            most.height = std::max(most.height, size.height * scale);
        }
        return most;
    }

    static std::vector<std::string> missingFrom(const std::vector<std::string>& names) {
        std::vector<std::string> missing;
        for (const std::string& name : names) {
            if (!SpriteFrameCache::getInstance().hasSpriteFrame(name)) missing.push_back(name);
        }
        return missing;
    }

    inline static std::map<std::string, bool> loadResults;
    inline static std::vector<std::string> loadLines;
    inline static std::map<std::string, Sheet> sheets;
};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

// --- Section: loading and presence ---

TEST_F(PackTest, BothSheetsLoadWithoutAComplaint) {
    for (const std::string& sheet : kSheets) {
        EXPECT_TRUE(loadResults[sheet]) << sheet << " in " << kPackDirectory;
    }
    // A bad frame, a frame defined by both sheets or an unreadable file would each have said so.
    EXPECT_TRUE(loadLines.empty()) << joined(loadLines);
    // Each sheet names its own picture, which exists and is readable.
    ASSERT_EQ(sheets.size(), kSheets.size());
    for (const auto& [path, sheet] : sheets) {
        EXPECT_NE(sheet.picture, nullptr) << path << ": " << IMG_GetError();
    }
}

TEST_F(PackTest, EveryFrameOfTheBankIsInThePack) {
    const std::vector<std::string> frames = bankFrames();
    // Forty champions with a portrait and five icons, thirty-two items with a picture and two components.
    ASSERT_EQ(frames.size(), 40u * 6u + 32u * 3u);
    for (const std::string& frame : frames)
        ASSERT_FALSE(frame.empty()) << "the bank's tables hold an empty frame name";
    EXPECT_EQ(missingFrom(frames), std::vector<std::string>());
}

TEST_F(PackTest, EveryFrameOfTheScreensIsInThePack) {
    EXPECT_EQ(missingFrom(interfaceFrames()), std::vector<std::string>());
}

// The badges listed above are exactly the ones the levels and ranked points hand out, from an
// unranked player to the LP cap.
TEST_F(PackTest, TheRankBadgesAreTheOnesTheGameShows) {
    std::string directory = (std::filesystem::temp_directory_path() / "vantrel-pack-XXXXXX").string();
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    engine::Store& store = engine::Store::getInstance();
    ASSERT_TRUE(store.open(directory + "/store.db"));

    std::set<std::string> shown;
    for (int lp = 0; lp <= PointSystem::kLpCap; lp += 50) {
        PointSystem::resetForTests();
        wrapper::saveData(PointSystem::kExpCap, "exp");
        wrapper::saveData(lp, "lp");
        // As the menu does: load, level, load again (the rank table fills at level 30).
        PointSystem::loadData();
        ASSERT_EQ(PointSystem::getLevel(), PointSystem::kMaxLevel);
        PointSystem::loadData();
        shown.insert(PointSystem::getRankBadgde());
    }
    PointSystem::resetForTests();
    store.close();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);

    EXPECT_EQ(shown, std::set<std::string>(kRankBadges.begin(), kRankBadges.end()));
}

// --- Section: placement and padding ---

TEST_F(PackTest, FramesWithTheirPaddingLieInsideTheSheetAndApart) {
    for (const auto& [path, sheet] : sheets) {
        SCOPED_TRACE(path);
        ASSERT_NE(sheet.picture, nullptr);
        std::vector<std::pair<std::string, PixelRect>> placed;
        for (const auto& [name, frame] : sheet.frames) {
            const engine::Rect stored = frame->storedRect();
            ASSERT_TRUE(whole(stored.origin.x) && whole(stored.origin.y) && whole(stored.size.width) &&
                        whole(stored.size.height))
                << name << " does not lie on whole pixels";
            ASSERT_GT(stored.size.width, 0.0f) << name;
            ASSERT_GT(stored.size.height, 0.0f) << name;
            const PixelRect rect{static_cast<int>(stored.origin.x), static_cast<int>(stored.origin.y),
                                 static_cast<int>(stored.size.width), static_cast<int>(stored.size.height)};
            EXPECT_TRUE(rect.padded().inside(sheet.picture->w, sheet.picture->h))
                << name << " with its padding leaves the " << sheet.picture->w << "x" << sheet.picture->h << " sheet";
            placed.emplace_back(name, rect.padded());
        }
        for (std::size_t first = 0; first < placed.size(); ++first) {
            for (std::size_t second = first + 1; second < placed.size(); ++second) {
                EXPECT_FALSE(placed[first].second.overlaps(placed[second].second))
                    << placed[first].first << " and " << placed[second].first << " overlap, padding included";
            }
        }
    }
}

// Each pixel of the ring shows the nearest pixel of the frame's own edge (a corner its corner pixel),
// in the stored orientation, so that filtering at the edge never reads a neighbour or empty sheet.
TEST_F(PackTest, PaddingRingRepeatsTheEdgePixelsOfEveryFrame) {
    std::size_t framesChecked = 0;
    for (const auto& [path, sheet] : sheets) {
        SCOPED_TRACE(path);
        ASSERT_NE(sheet.picture, nullptr);
        const SDL_Surface* picture = sheet.picture.get();
        for (const auto& [name, frame] : sheet.frames) {
            const engine::Rect stored = frame->storedRect();
            const int left = static_cast<int>(stored.origin.x);
            const int top = static_cast<int>(stored.origin.y);
            const int width = static_cast<int>(stored.size.width);
            const int height = static_cast<int>(stored.size.height);
            const PixelRect ring = PixelRect{left, top, width, height}.padded();
            ASSERT_TRUE(ring.inside(picture->w, picture->h)) << name;

            int wrong = 0;
            std::string firstWrong;
            for (int row = -kPadding; row < height + kPadding; ++row) {
                for (int column = -kPadding; column < width + kPadding; ++column) {
                    if (row >= 0 && row < height && column >= 0 && column < width) continue;
                    const int edgeColumn = std::clamp(column, 0, width - 1);
                    const int edgeRow = std::clamp(row, 0, height - 1);
                    if (pixelAt(picture, left + column, top + row) ==
                        pixelAt(picture, left + edgeColumn, top + edgeRow)) {
                        continue;
                    }
                    if (wrong++ == 0) {
                        firstWrong = "(" + std::to_string(left + column) + ", " + std::to_string(top + row) + ")";
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << name << ": " << wrong << " ring pixels differ from the edge, first at sheet "
                                << firstWrong;

            // A frame that shows nothing at all was drawn or placed wrong.
            bool anyOpaque = false;
            for (int row = 0; row < height && !anyOpaque; ++row) {
                for (int column = 0; column < width && !anyOpaque; ++column)
                    anyOpaque = alphaOf(pixelAt(picture, left + column, top + row)) == 255;
            }
            EXPECT_TRUE(anyOpaque) << name << " has no opaque pixel";
            ++framesChecked;
        }
    }
    // Every frame the game names was among them.
    std::set<std::string> required;
    for (const auto& list : {bankFrames(), interfaceFrames()})
        required.insert(list.begin(), list.end());
    EXPECT_GE(framesChecked, required.size());
}

// --- Section: sizes for the 1536 x 2048 screens ---
//
// The screens place pictures by formulas over their bounding boxes; these tests apply those formulas
// to the pack's sizes at content scale factor 1, visible origin (0, 0).

// The question screen's option grid: the panel centred at (W/2, 2 H/7.5); columns at the panel's
// left edge + 0.8 b.w, its centre and its right edge - 0.8 b.w (rows likewise), b being the option's
// scaled box. Every option of every kind must stay on the screen without touching its neighbours.
TEST_F(PackTest, TheNineOptionsOfEveryQuestionKindFitTheScreenApart) {
    const engine::Size panel = sizeOf("QuestionsBG.png");
    const float panelX = kScreenWidth / 2.0f;
    const float panelY = kScreenHeight / 7.5f + kScreenHeight / 7.5f;
    EXPECT_GE(panelX - panel.width / 2.0f, 0.0f);
    EXPECT_LE(panelX + panel.width / 2.0f, kScreenWidth);
    EXPECT_GE(panelY - panel.height / 2.0f, 0.0f);

    struct Kind {
        const char* name;
        std::vector<std::string> options;
        float scale;
    };
    const std::vector<Kind> kinds = {
        {"ability question: portraits", portraits(), 1.0f},
        {"champion question: ability icons", abilityIcons(), 1.875f},
        {"item question: components", components(), 1.875f},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const engine::Size option = largest(kind.options, kind.scale);
        ASSERT_GT(option.width, 0.0f);
        // Neighbouring centres stand half the panel less 0.8 b apart; two boxes need b between them.
        const float columnStep = panel.width / 2.0f - 0.8f * option.width;
        const float rowStep = panel.height / 2.0f - 0.8f * option.height;
        EXPECT_GE(columnStep, option.width) << "options of a row overlap";
        EXPECT_GE(rowStep, option.height) << "options of a column overlap";
        // The outer columns and rows sit 0.3 b inside the panel's edges.
        EXPECT_GE(panelX - panel.width / 2.0f + 0.3f * option.width, 0.0f);
        EXPECT_LE(panelX + panel.width / 2.0f - 0.3f * option.width, kScreenWidth);
        EXPECT_GE(panelY - panel.height / 2.0f + 0.3f * option.height, 0.0f);
    }
}

// The question picture, centred at (W/2, 1.65 H/2), and for champion and item questions the answer
// slots that hang from its bracket: the bracket's top at picture.y - picture.h, 200 high, the slots'
// tops 100 below that at the bracket's stems (x 168, 518, 768, 1018, 1268 or 418, 1118).
TEST_F(PackTest, TheQuestionPictureAndItsSlotsStayOnScreenAndClearOfTheOptions) {
    const engine::Size panel = sizeOf("QuestionsBG.png");
    const float panelTop = 2.0f * kScreenHeight / 7.5f + panel.height / 2.0f;
    const engine::Size slot = sizeOf("littleBox.png");
    const float pictureY = 1.65f * kScreenHeight / 2.0f;

    struct Kind {
        const char* name;
        std::vector<std::string> pictures;
        float scale;
        std::vector<float> slotXs;
    };
    const std::vector<Kind> kinds = {
        {"ability question", abilityIcons(), 2.8125f, {}},
        {"champion question", portraits(), 1.5f, {168.0f, 518.0f, 768.0f, 1018.0f, 1268.0f}},
        {"item question", itemPictures(), 2.8125f, {418.0f, 1118.0f}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const engine::Size picture = largest(kind.pictures, kind.scale);
        EXPECT_GE(kScreenWidth / 2.0f - picture.width / 2.0f, 0.0f);
        EXPECT_LE(pictureY + picture.height / 2.0f, kScreenHeight);
        EXPECT_GT(pictureY - picture.height / 2.0f, panelTop) << "the picture covers the options";
        if (kind.slotXs.empty()) continue;

        const float slotTop = pictureY - picture.height - 100.0f;
        EXPECT_GT(slotTop - slot.height, panelTop) << "the answer slots cover the options";
        EXPECT_GE(kind.slotXs.front() - slot.width / 2.0f, 0.0f);
        EXPECT_LE(kind.slotXs.back() + slot.width / 2.0f, kScreenWidth);
        for (std::size_t next = 1; next < kind.slotXs.size(); ++next) {
            EXPECT_LE(slot.width, kind.slotXs[next] - kind.slotXs[next - 1]) << "neighbouring slots overlap";
        }
    }
}

// The menu's four buttons stand on the bottom edge at W/8, 3W/8, 5W/8 and 7W/8, centred.
TEST_F(PackTest, TheMenuButtonsFitTheirQuarterOfTheWidth) {
    for (const char* name : {"Share.png", "free_stuff.png", "scores.png", "more_games.png"}) {
        EXPECT_LE(sizeOf(name).width, kScreenWidth / 4.0f) << name;
    }
}

// The level bar's frame hangs from the top-left corner 10 px in, the badge at scale 1.5 from the top
// centre: they must not meet, and the bar's filling sits inside its frame.
TEST_F(PackTest, TheLevelBarStaysLeftOfTheBadgeAndHoldsItsFilling) {
    const engine::Size border = sizeOf("LevelBarBorder.png");
    const engine::Size filling = sizeOf("LevelBarProgress.png");
    const engine::Size badge = largest(kRankBadges, 1.5f);
    EXPECT_LE(10.0f + border.width, kScreenWidth / 2.0f - badge.width / 2.0f);
    EXPECT_LE(filling.width, border.width);
    EXPECT_LE(filling.height, border.height);
}

// The tap picture is centred and turned by 10 to 30 degrees; at every such angle its box stays on screen.
TEST_F(PackTest, TheTurnedTapPictureStaysOnScreen) {
    const engine::Size tap = sizeOf("TAPtext.png");
    for (int degrees = 10; degrees <= 30; ++degrees) {
        const float angle = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f;
        const float boxWidth = tap.width * std::cos(angle) + tap.height * std::sin(angle);
        const float boxHeight = tap.width * std::sin(angle) + tap.height * std::cos(angle);
        EXPECT_LE(boxWidth, kScreenWidth) << degrees << " degrees";
        EXPECT_LE(boxHeight, kScreenHeight) << degrees << " degrees";
    }
}

// --- Section: the font ---

// The pack ships no font of its own: the game's font name resolves to the pack's file when one is
// dropped in, otherwise to a free system font, and exactly one log line says which stands in.
TEST_F(PackTest, TheGameFontResolvesWithOneLineWhenAFreeFontStandsIn) {
    const std::string wanted = "fonts/Marker Felt.ttf";
    engine::FontCache::getInstance().removeAll();
    engine::LogCapture capture;
    const std::string first = engine::resolveFontPath(wanted, kPackDirectory);
    const std::string second = engine::resolveFontPath(wanted, kPackDirectory);
    engine::FontCache::getInstance().removeAll();
    EXPECT_EQ(first, second);

    const std::filesystem::path inPack = std::filesystem::path(kPackDirectory) / wanted;
    if (std::filesystem::is_regular_file(inPack)) {
        EXPECT_EQ(first, inPack.string());
        EXPECT_TRUE(capture.lines().empty()) << joined(capture.lines());
        return;
    }
    std::string freeFont;
    for (const std::string& candidate : engine::fallbackFontPaths()) {
        if (std::filesystem::is_regular_file(candidate)) {
            freeFont = candidate;
            break;
        }
    }
    ASSERT_FALSE(freeFont.empty()) << "no free font is installed (scripts/setup.sh installs fonts-dejavu-core)";
    EXPECT_EQ(first, freeFont);
    ASSERT_EQ(capture.lines().size(), 1u) << joined(capture.lines());
    EXPECT_NE(capture.lines()[0].find("'" + wanted + "'"), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find("'" + freeFont + "'"), std::string::npos) << capture.lines()[0];
}

} // namespace
