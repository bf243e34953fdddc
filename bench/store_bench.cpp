// Benchmarks of the key/value store on a temporary file: a read of an existing key, and a durable
// write (its own synced transaction), which is what every setString costs the game.
#include "engine/core/store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A store file in a fresh temporary folder, removed with it, holding a few keys like a game's.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) directory = pattern;
        store.open(directory + "/store.db");
        for (int index = 0; index < 50; ++index)
            store.setString("level" + std::to_string(index), "3");
        store.setString("bestScore", "12345");
    }
    ~BenchStore() {
        store.close();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    std::string directory;
    engine::Store store;
};

void storeRead(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store.getString("bestScore"));
}
BENCHMARK(storeRead);

// Real time: a durable write mostly waits for the disk, which CPU time does not see.
void storeWrite(benchmark::State& state) {
    BenchStore bench;
    long long value = 0;
    for (auto _ : state) {
        if (!bench.store.setString("bestScore", std::to_string(++value))) state.SkipWithError("write failed");
    }
}
BENCHMARK(storeWrite)->UseRealTime();

} // namespace
