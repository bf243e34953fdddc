// Benchmarks of question drawing: one complete question of each kind (the state, the picture, the
// caption and all nine options) through the public calls the quiz layer makes, plus the row lookups.
#include "bank/quiz_graphic.h"

#include "engine/core/random.h"

#include <benchmark/benchmark.h>

namespace {

void drawQuestion(benchmark::State& state, int kind) {
    QuizGraphic::resetForTests();
    engine::seedRandom(12345u);
    const int rights = kind == QuizGraphic::kAbilityQuestion ? 1 : kind == QuizGraphic::kChampionQuestion ? 5 : 2;
    for (auto _ : state) {
        // The kind is forced by drawing until it comes up (three draws on average); those draws are timed
        // too, since pausing the timer would cost more than they do. BM_GetState gives their share.
        int drawn = QuizGraphic::getState();
        while (drawn != kind)
            drawn = QuizGraphic::getState();
        benchmark::DoNotOptimize(QuizGraphic::getRandObj("quiz"));
        benchmark::DoNotOptimize(QuizGraphic::getRandObj("text"));
        for (int k = 1; k <= rights; ++k) {
            benchmark::DoNotOptimize(QuizGraphic::getAnswer(kind, kind == QuizGraphic::kAbilityQuestion ? 0 : k));
        }
        for (int option = rights; option < 9; ++option) {
            benchmark::DoNotOptimize(QuizGraphic::getRandObj("possibility"));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GetState(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QuizGraphic::getState());
}

void BM_GetChampSet(benchmark::State& state) {
    int index = ChampionBank::kFirstIndex;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuizGraphic::getChampSet(index));
        index = index == ChampionBank::kLastIndex ? ChampionBank::kFirstIndex : index + 1;
    }
}

void BM_GetItemSet(benchmark::State& state) {
    int index = ItemBank::kFirstIndex;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuizGraphic::getItemSet(index));
        index = index == ItemBank::kLastIndex ? ItemBank::kFirstIndex : index + 1;
    }
}

} // namespace

BENCHMARK_CAPTURE(drawQuestion, ability, QuizGraphic::kAbilityQuestion);
BENCHMARK_CAPTURE(drawQuestion, champion, QuizGraphic::kChampionQuestion);
BENCHMARK_CAPTURE(drawQuestion, item, QuizGraphic::kItemQuestion);
BENCHMARK(BM_GetState);
BENCHMARK(BM_GetChampSet);
BENCHMARK(BM_GetItemSet);
