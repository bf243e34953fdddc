// Benchmarks of building one question screen: Quizer::getQuiz of each kind (its picture, caption,
// bracket and slots, the nine option buttons with their fades) inside a running game scene at
// 1080x1920 on the placeholder pack. Only the build is timed, not taking the old screen down.
#include "bench/run_screen.h"

#include <benchmark/benchmark.h>

namespace {

void buildQuestion(benchmark::State& state, int kind) {
    benchscreen::RunScreen screen(engine::Size(1080.0f, 1920.0f), 20261223u);
    for (auto _ : state) {
        // The kind is drawn inside getQuiz, so screens of the other kinds are built and thrown
        // away untimed; each iteration times one build of this kind.
        const double seconds = screen.buildKind(kind);
        if (seconds < 0.0) {
            state.SkipWithError("no question of this kind was drawn");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(buildQuestion, ability, QuizGraphic::kAbilityQuestion)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildQuestion, champion, QuizGraphic::kChampionQuestion)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildQuestion, item, QuizGraphic::kItemQuestion)->UseManualTime()->Unit(benchmark::kMicrosecond);
