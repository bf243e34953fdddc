// The damage a buffer of some age misses: the frame's own changes, and those of every frame
// presented since the buffer was drawn; a whole frame when the age is unknown (0), older than what
// is kept, or reaches back past a frame presented whole. Ages are played in by hand, as an EGL
// surface with buffer age would report them.
#include "engine/render/damage_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using engine::render::DamageHistory;

bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Rectangles told apart by their x alone: frame n presented {n * 10, 0, 5, 5}.
SDL_Rect frameRect(int n) { return SDL_Rect{n * 10, 0, 5, 5}; }
const SDL_Rect kNow{500, 500, 8, 8};

std::vector<int> framesIn(const std::vector<SDL_Rect>& region) {
    std::vector<int> found;
    for (const SDL_Rect& rect : region) {
        if (same(rect, kNow))
            found.push_back(-1);
        else
            found.push_back(rect.x / 10);
    }
    return found;
}

TEST(DamageHistory, ABufferOfEachAgeIsDrawnAgainWhereTheFramesSinceItChanged) {
    DamageHistory history;
    // Frames 1 to 6 presented, each changing its own rectangle; the latest is frame 6.
    for (int n = 1; n <= 6; ++n)
        history.presented({frameRect(n)});
    struct Case {
        int age;
        std::optional<std::vector<int>> frames; // -1: the new frame's own change
    };
    const Case cases[] = {
        {0, std::nullopt},                        // content unknown: whole
        {1, std::vector<int>{-1}},                // the last frame: its own change alone
        {2, std::vector<int>{-1, 6}},             // one frame behind
        {3, std::vector<int>{-1, 6, 5}},          // two behind
        {5, std::vector<int>{-1, 6, 5, 4, 3}},    // four behind: as many as are kept
        {DamageHistory::kKept + 2, std::nullopt}, // older than what is kept: whole
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.age);
        const std::optional<std::vector<SDL_Rect>> region = history.behind(each.age, {kNow});
        ASSERT_EQ(region.has_value(), each.frames.has_value());
        if (region) {
            EXPECT_EQ(framesIn(*region), *each.frames);
        }
    }
}

TEST(DamageHistory, AWholeFrameOrAForgottenOneEndsWhatABufferCanBeBroughtUpFrom) {
    DamageHistory history;
    history.presented({frameRect(1)});
    history.presented({frameRect(2)});
    history.presentedWhole();
    history.presented({frameRect(3)});
    // Behind frame 3 only: fine. Behind the whole one too: its changes are not known.
    EXPECT_EQ(framesIn(*history.behind(2, {kNow})), (std::vector<int>{-1, 3}));
    EXPECT_FALSE(history.behind(3, {kNow}).has_value());
    // A frame that presented the same picture again changed nothing.
    history.presented({});
    EXPECT_EQ(framesIn(*history.behind(3, {kNow})), (std::vector<int>{-1, 3}));
    history.forget();
    EXPECT_FALSE(history.behind(2, {kNow}).has_value());
    EXPECT_EQ(framesIn(*history.behind(1, {kNow})), (std::vector<int>{-1}));
}

} // namespace
