// What a label's text costs: shaping and measuring a 20-character label with HarfBuzz over
// FreeType (warm glyph boxes), the same while labels of two sizes alternate, and drawing it into
// its coverage bitmap, as a label texture is made. DejaVu Sans, the game's font stand-in.
#include "engine/core/font.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLabel = "Question 12 of 20 AV"; // 20 characters, a kerned pair at the end

engine::Font* font(benchmark::State& state) {
    engine::Font* opened = engine::FontCache::getInstance().getFont(kFont);
    if (opened == nullptr) state.SkipWithError("DejaVu Sans is not installed (scripts/setup.sh installs it)");
    return opened;
}

void BM_MeasureLabel(benchmark::State& state) {
    engine::Font* face = font(state);
    if (face == nullptr) return;
    face->measure(kLabel, 48);
    for (auto _ : state)
        benchmark::DoNotOptimize(face->measure(kLabel, 48));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureLabel);

// A counter label: a new text every time, as setString on a score does.
void BM_MeasureChangingLabel(benchmark::State& state) {
    engine::Font* face = font(state);
    if (face == nullptr) return;
    int value = 0;
    for (auto _ : state) {
        const std::string text = "Question " + std::to_string(++value % 1000) + " of 2000 AV";
        benchmark::DoNotOptimize(face->measure(text, 48));
    }
}
BENCHMARK(BM_MeasureChangingLabel);

// Two label sizes in turn: each switch activates the other FreeType size and tells the shaper.
void BM_MeasureAlternatingSizes(benchmark::State& state) {
    engine::Font* face = font(state);
    if (face == nullptr) return;
    face->measure(kLabel, 24);
    face->measure(kLabel, 48);
    bool large = false;
    for (auto _ : state) {
        large = !large;
        benchmark::DoNotOptimize(face->measure(kLabel, large ? 48 : 24));
    }
}
BENCHMARK(BM_MeasureAlternatingSizes);

void BM_DrawLabel(benchmark::State& state) {
    engine::Font* face = font(state);
    if (face == nullptr) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(face->render(kLabel, 48));
}
BENCHMARK(BM_DrawLabel);

} // namespace
