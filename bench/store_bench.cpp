// Benchmarks of the key/value store on a temporary file: a read of an existing key, a write (its own
// transaction), which is what every setString costs the game, and a group of writes made one, as at
// the end of a run; then the two ways of keeping a file whole that the store could take, side by
// side on bare SQLite: a rollback journal with full syncs, and a write-ahead log with normal syncs.
#include "engine/core/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

void storeWriteGroup(benchmark::State& state) {
    BenchStore bench;
    long long value = 0;
    for (auto _ : state) {
        const bool kept = bench.store.writeAsOne([&bench, &value] {
            for (const char* key : {"bestScore", "bestRow", "exp", "lp", "savedRun"})
                bench.store.setString(key, std::to_string(++value));
        });
        if (!kept) state.SkipWithError("write failed");
    }
}
BENCHMARK(storeWriteGroup)->UseRealTime();

// One commit of an upsert on a file set up with these pragmas, as bare SQLite does it.
void bareCommit(benchmark::State& state, const char* pragmas) {
    BenchStore bench;
    bench.store.close();
    const std::string path = bench.directory + "/bare.db";
    sqlite3* database = nullptr;
    if (sqlite3_open(path.c_str(), &database) != SQLITE_OK ||
        sqlite3_exec(database, pragmas, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(database, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot set up the file");
        sqlite3_close(database);
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO kv (key, value) VALUES ('bestScore', ?1) ON CONFLICT (key) DO UPDATE SET value = "
                       "excluded.value",
                       -1, &upsert, nullptr);
    long long value = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(upsert, 1, ++value);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("write failed");
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(database);
}
void bareRollbackJournalFull(benchmark::State& state) {
    bareCommit(state, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA;");
}
void bareWriteAheadLogNormal(benchmark::State& state) {
    bareCommit(state, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}
BENCHMARK(bareRollbackJournalFull)->UseRealTime();
BENCHMARK(bareWriteAheadLogNormal)->UseRealTime();

} // namespace
