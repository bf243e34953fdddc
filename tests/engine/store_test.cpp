// Tests of the key/value store: values across reopening, owner-only files, damaged files set aside,
// write failures that are reported, and a writer killed with SIGKILL at random moments.
#include "engine/core/store.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/support/fault_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return std::string();
    std::string bytes(size, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 07777;
    return info.st_mode & 0777;
}

// Runs SQL on a database file with SQLite directly, to make files this code did not write.
void runSql(const std::string& path, const char* sql) {
    fs::create_directories(fs::path(path).parent_path());
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    sqlite3_close(database);
}

// Whether another connection can take the file's write lock at once (no transaction holds it).
bool writeLockIsFree(const std::string& path) {
    sqlite3* other = nullptr;
    bool free = sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (free) free = sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return free;
}

// A real store spanning several pages, so damage can land past its first page.
void writeFullStore(const std::string& path) {
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    for (int index = 0; index < 40; ++index) {
        ASSERT_TRUE(store.setString("key" + std::to_string(index), std::string(1000, static_cast<char>('a' + index))));
    }
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vantrel-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        // A folder that does not exist yet: open() has to create it.
        path = directory + "/saves/store.db";
        engine::setLogToStandardError(false);
    }
    void TearDown() override {
        engine::setLogToStandardError(true);
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("store.db.damaged-") && !name.ends_with("-journal") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // After a group that failed and one that did not: reopened, the store holds the values from
    // before the failed one and the later one's.
    void expectOnlyTheGroupAfterKept() const {
        engine::Store reopened;
        ASSERT_TRUE(reopened.open(path));
        for (const char* key : {"exp", "maxRow", "highScore"})
            EXPECT_EQ(reopened.getString(key), "old") << key;
        EXPECT_EQ(reopened.getString("lp"), "kept");
    }

    std::string directory;
    std::string path;
};

// --- Section: values ---

TEST_F(StoreTest, ValuesRoundTripAndSurviveReopening) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"bestScore", "1200"},          {"binary", std::string("a\0b\x7f\x80\xfe\xff", 7)},
        {"it's", "a \"quoted\" value"}, {"'; DROP TABLE kv; --", "just a key"},
        {"' OR '1'='1", "another key"}, {"empty", ""},
        {"", "under the empty key"},    {"large", std::string(100000, '\x9c') + "end"},
    };
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        for (const auto& [key, value] : entries)
            EXPECT_TRUE(store.setString(key, value)) << key;
        EXPECT_TRUE(store.setString("bestScore", "90"));
        EXPECT_EQ(store.getString("bestScore"), "90");
    }
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.path(), path);
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE("key " + key);
        EXPECT_EQ(reopened.getString(key), key == "bestScore" ? "90" : value);
    }
    for (const std::string missing : {"missing", "x' OR '1'='1", "bestscore", "bestScore "}) {
        SCOPED_TRACE("missing key " + missing);
        EXPECT_EQ(reopened.getString(missing), "");
    }
    EXPECT_EQ(reopened.getString(std::string("binary\0", 7)), "");
}

TEST_F(StoreTest, OpeningAnotherFileClosesThePreviousOne) {
    const std::string other = directory + "/other/store.db";
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setString("level", "first"));
    ASSERT_TRUE(store.open(other));
    EXPECT_EQ(store.path(), other);
    EXPECT_EQ(store.getString("level"), "");
    ASSERT_TRUE(store.setString("level", "second"));
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getString("level"), "first");
}

TEST_F(StoreTest, UseBeforeOpenKeepsValuesInMemory) {
    engine::LogCapture capture;
    engine::Store store;
    EXPECT_EQ(store.getString("coins"), "");
    EXPECT_TRUE(store.setString("coins", "30"));
    EXPECT_EQ(store.getString("coins"), "30");
    EXPECT_EQ(capture.count("used before open"), 1);
    EXPECT_TRUE(store.path().empty());
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

TEST_F(StoreTest, UnusablePathFallsBackToMemory) {
    // A regular file where the folder should be: the folder cannot be created.
    writeFile(directory + "/saves", "not a folder");
    engine::LogCapture capture;
    engine::Store store;
    EXPECT_FALSE(store.open(path));
    EXPECT_TRUE(capture.contains(directory + "/saves"));
    EXPECT_TRUE(store.setString("coins", "30"));
    EXPECT_EQ(store.getString("coins"), "30");
}

TEST_F(StoreTest, AFileLockedByAnotherProgramIsWaitedForThenLeftAloneAndSaidSo) {
    {
        engine::Store first;
        ASSERT_TRUE(first.open(path));
        ASSERT_TRUE(first.setString("exp", "228029"));
    }
    // Another program holds the file with an exclusive lock for longer than the wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string before = readFile(path);
    engine::LogCapture capture;
    engine::Store store;
    EXPECT_FALSE(store.open(path, 300));
    EXPECT_TRUE(store.lockedOut());
    EXPECT_TRUE(capture.contains(path + " is locked by another program; waiting up to 1 s for it"));
    EXPECT_TRUE(capture.contains(path + " stayed locked by another program"));
    // Nothing of it was set aside or changed, and its values are not played as an empty profile.
    EXPECT_FALSE(capture.contains("damaged"));
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(store.path().empty());

    // Once the lock goes, the same file opens with its values.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.open(path, 300));
    EXPECT_FALSE(store.lockedOut());
    EXPECT_EQ(store.getString("exp"), "228029");
}

// --- Section: tables of a host's own ---

// SQL text can only be fixed text: a std::string, which data could have been pasted into, does not compile.
template <typename Text>
concept TakesAsSql = requires(engine::Store& store, Text text) {
    store.prepare(text);
    store.execute(text);
};
static_assert(TakesAsSql<const char*>);
static_assert(!TakesAsSql<std::string>);

using Step = engine::Store::Statement::Step;

TEST_F(StoreTest, StatementsOfAnotherTableBindTheirValuesAndLiveBesideTheValues) {
    const std::vector<std::pair<std::string, std::int64_t>> rows = {
        {"'; DROP TABLE kv; --", 1}, {"' OR '1'='1", -2}, {"plain", 1234567890123}, {"", 0}};
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setString("coins", "30"));
        ASSERT_TRUE(store.execute("CREATE TABLE scores (name TEXT PRIMARY KEY NOT NULL, points INTEGER NOT NULL)"));
        for (const auto& [name, points] : rows) {
            engine::Store::Statement insert = store.prepare("INSERT INTO scores (name, points) VALUES (?1, ?2)");
            ASSERT_TRUE(insert.bindText(1, name));
            ASSERT_TRUE(insert.bindInteger(2, points));
            EXPECT_EQ(insert.step(), Step::Done) << name;
        }
        // A broken constraint fails the step, logged, and the store goes on.
        engine::LogCapture capture;
        engine::Store::Statement duplicate = store.prepare("INSERT INTO scores (name, points) VALUES (?1, 5)");
        ASSERT_TRUE(duplicate.bindText(1, "plain"));
        EXPECT_EQ(duplicate.step(), Step::Failed);
        EXPECT_TRUE(capture.contains("UNIQUE constraint failed"));
    }
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getString("coins"), "30");
    engine::Store::Statement select = reopened.prepare("SELECT name, points FROM scores ORDER BY points");
    std::vector<std::pair<std::string, std::int64_t>> found;
    while (select.step() == Step::Row)
        found.emplace_back(select.textColumn(0), select.integerColumn(1));
    std::vector<std::pair<std::string, std::int64_t>> expected = rows;
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(found, expected);
}

TEST_F(StoreTest, ABadStatementOrOneOfAClosedFileFailsEveryCallWithALogLine) {
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    engine::LogCapture capture;
    engine::Store::Statement broken = store.prepare("SELEKT 1");
    EXPECT_TRUE(capture.contains("cannot prepare \"SELEKT 1\""));
    EXPECT_FALSE(broken.bindInteger(1, 1));
    EXPECT_EQ(broken.step(), Step::Failed);

    ASSERT_TRUE(store.execute("CREATE TABLE t (v INTEGER)"));
    engine::Store::Statement insert = store.prepare("INSERT INTO t (v) VALUES (?1)");
    ASSERT_TRUE(insert.bindInteger(1, 7));
    // Another file now: the statement must not write into the old one or the new one.
    ASSERT_TRUE(store.open(directory + "/other.db"));
    capture.clear();
    EXPECT_EQ(insert.step(), Step::Failed);
    EXPECT_FALSE(insert.bindInteger(1, 8));
    EXPECT_EQ(capture.count("was closed since"), 2);
    store.close();
    engine::Store first;
    ASSERT_TRUE(first.open(path));
    engine::Store::Statement count = first.prepare("SELECT count(*) FROM t");
    ASSERT_EQ(count.step(), Step::Row);
    EXPECT_EQ(count.integerColumn(0), 0);
}

// --- Section: the log ---

// A backup takes the store's file alone (the phone's backs up store.db, never its log): once the
// game went to the background and checkpointed, that file holds every value, the log is empty.
TEST_F(StoreTest, ACheckpointLeavesEveryValueInTheFileAlone) {
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.isWriteAhead());
    ASSERT_TRUE(store.setString("bestScore", "1200"));
    ASSERT_TRUE(store.writeAsOne([&store] {
        store.setString("bestRow", "7");
        store.setString("savedRun", "v1;kind 2");
    }));
    ASSERT_GT(fs::file_size(path + "-wal"), 0u) << "the writes wait in the log";
    ASSERT_TRUE(store.checkpoint());
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    // The file copied alone, as a backup takes it, and read as a store of its own.
    const std::string copy = directory + "/backup.db";
    fs::copy_file(path, copy);
    engine::Store restored;
    ASSERT_TRUE(restored.open(copy));
    EXPECT_EQ(restored.getString("bestScore"), "1200");
    EXPECT_EQ(restored.getString("bestRow"), "7");
    EXPECT_EQ(restored.getString("savedRun"), "v1;kind 2");
    // The store goes on writing after it.
    EXPECT_TRUE(store.setString("bestScore", "1300"));
    EXPECT_EQ(store.getString("bestScore"), "1300");
}

// --- Section: permissions ---

TEST_F(StoreTest, FilesAreReadableByTheirOwnerOnly) {
    // With no umask at all, only the store's own choice of mode keeps others out.
    const mode_t previousMask = ::umask(0);
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(permissionsOf(path), 0600u);
        // The log holds the pages written since the last checkpoint, its index what they are.
        ASSERT_TRUE(store.isWriteAhead());
        EXPECT_TRUE(store.setString("secret", "value"));
        EXPECT_EQ(permissionsOf(path + "-wal"), 0600u);
        EXPECT_EQ(permissionsOf(path + "-shm"), 0600u);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(permissionsOf(path), 0600u);
    ::umask(previousMask);
}

// What a path is, without following a link: type and permission bits, and where a link points.
struct Entry {
    mode_t mode = 0;
    std::string target;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "mode " << std::oct << entry.mode << std::dec << (entry.target.empty() ? "" : " -> " + entry.target);
}

Entry entryAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    Entry entry{info.st_mode, ""};
    if (S_ISLNK(info.st_mode)) entry.target = fs::read_symlink(path).string();
    return entry;
}

// Every name in a folder, and every entry it is, so that a test sees anything made or changed there.
std::map<std::string, Entry> folderEntries(const std::string& folder) {
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::directory_iterator(folder))
        entries[item.path().filename().string()] = entryAt(item.path().string());
    return entries;
}

TEST_F(StoreTest, RefusesWhatIsNotARegularFileAndChangesNothingOfIt) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& folder, const std::string& store)> make; // false: cannot here
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"a shared folder",
         [](const std::string&, const std::string& store) {
             return fs::create_directory(store) && ::chmod(store.c_str(), 01777) == 0;
         },
         "is a directory"},
        {"a device",
         [](const std::string&, const std::string& store) {
             // The numbers of /dev/null; making a device node needs root.
             return ::mknod(store.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "is a character device"},
        {"a link to a file",
         [](const std::string& folder, const std::string& store) {
             writeFile(folder + "/target.db", "someone else's file");
             return ::chmod((folder + "/target.db").c_str(), 0644) == 0 && ::symlink("target.db", store.c_str()) == 0;
         },
         "is a symbolic link"},
        {"a dangling link",
         [](const std::string&, const std::string& store) { return ::symlink("nowhere.db", store.c_str()) == 0; },
         "is a symbolic link"},
        {"a journal that is a link",
         [](const std::string& folder, const std::string& store) {
             writeFullStore(store);
             writeFile(folder + "/elsewhere", "not a journal");
             return ::chmod(store.c_str(), 0644) == 0 && ::chmod((folder + "/elsewhere").c_str(), 0644) == 0 &&
                    ::symlink("elsewhere", (store + "-journal").c_str()) == 0;
         },
         "-journal is a symbolic link"},
    };
    const mode_t previousMask = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = directory + "/case";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string store = folder + "/store.db";
        if (!c.make(folder, store)) {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot be made here (" << std::strerror(errno) << ")\n";
            continue;
        }
        const std::map<std::string, Entry> before = folderEntries(folder);
        const std::string targetBefore = readFile(folder + "/target.db");

        std::string problem;
        EXPECT_FALSE(engine::Store::checkPath(store, problem));
        EXPECT_NE(problem.find(store), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;

        engine::LogCapture capture;
        engine::Store refused;
        EXPECT_FALSE(refused.open(store));
        EXPECT_TRUE(capture.contains(problem)) << problem;
        // The run goes on with values in memory, and nothing at the path was touched.
        EXPECT_TRUE(refused.setString("coins", "30"));
        EXPECT_EQ(refused.getString("coins"), "30");
        refused.close();
        EXPECT_EQ(folderEntries(folder), before);
        EXPECT_EQ(readFile(folder + "/target.db"), targetBefore);
    }
    ::umask(previousMask);
}

TEST_F(StoreTest, AcceptsAMissingFileOrARegularOne) {
    std::string problem;
    EXPECT_TRUE(engine::Store::checkPath(path, problem)) << problem;
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    store.close();
    EXPECT_TRUE(engine::Store::checkPath(path, problem)) << problem;
    // The parent folder may be reached through a link: only the last name is looked at.
    ASSERT_EQ(::symlink((directory + "/saves").c_str(), (directory + "/linked").c_str()), 0);
    EXPECT_TRUE(engine::Store::checkPath(directory + "/linked/store.db", problem)) << problem;
    EXPECT_TRUE(store.open(directory + "/linked/store.db"));
}

// --- Section: damaged files ---

struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* problem; // what the log line must say is wrong
};

void PrintTo(const DamageCase& damageCase, std::ostream* out) { *out << damageCase.name; }

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageTest, IsLoggedSetAsideAndReplacedByAnEmptyStore) {
    GetParam().damage(path);
    const std::string original = readFile(path);
    ASSERT_FALSE(original.empty());
    {
        engine::LogCapture capture;
        engine::Store store;
        EXPECT_TRUE(store.open(path));
        ASSERT_EQ(capture.count("is damaged"), 1);
        std::string line;
        for (const std::string& logged : capture.lines()) {
            if (logged.find("is damaged") != std::string::npos) line = logged;
        }
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;

        const std::vector<std::string> asides = asideFiles();
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_NE(line.find(asides[0]), std::string::npos) << line;
        EXPECT_EQ(readFile(asides[0]), original);

        EXPECT_EQ(store.getString("key0"), "");
        EXPECT_TRUE(store.setString("after", "kept"));
    }
    engine::LogCapture capture;
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(capture.count("is damaged"), 0);
    EXPECT_EQ(reopened.getString("after"), "kept");
    EXPECT_EQ(permissionsOf(path), 0600u);
}

std::string randomBytes(int count) {
    engine::seedRandom(7);
    std::string bytes;
    for (int index = 0; index < count; ++index)
        bytes.push_back(static_cast<char>(engine::randomInt(0, 255)));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamageTest,
    ::testing::Values(DamageCase{"RandomBytes", [](const std::string& path) { writeFile(path, randomBytes(4096)); },
                                 "not a database"},
                      DamageCase{"TruncatedStore",
                                 [](const std::string& path) {
                                     writeFullStore(path);
                                     fs::resize_file(path, fs::file_size(path) / 2);
                                 },
                                 "malformed"},
                      DamageCase{"OverwrittenPage",
                                 [](const std::string& path) {
                                     writeFullStore(path);
                                     std::string bytes = readFile(path);
                                     // The header of the third page, a leaf of the key/value table.
                                     for (size_t index = 2 * 4096; index < 2 * 4096 + 12; ++index)
                                         bytes[index] = '\x55';
                                     writeFile(path, bytes);
                                 },
                                 "quick_check"},
                      DamageCase{"ForeignTables",
                                 [](const std::string& path) {
                                     runSql(path, "CREATE TABLE scores (name TEXT, points INTEGER)");
                                 },
                                 "unknown layout"},
                      DamageCase{"LayoutOneWithAnotherTable",
                                 [](const std::string& path) {
                                     runSql(path, "CREATE TABLE kv (name TEXT); PRAGMA user_version = 1");
                                 },
                                 "without a usable key/value table"},
                      DamageCase{"HigherLayoutVersion",
                                 [](const std::string& path) {
                                     writeFullStore(path);
                                     runSql(path, "PRAGMA user_version = 2");
                                 },
                                 "unknown layout version 2"}),
    [](const ::testing::TestParamInfo<DamageCase>& damageCase) { return std::string(damageCase.param.name); });

TEST_F(StoreTest, ASecondDamagedFileDoesNotReplaceTheFirstSetAside) {
    const std::vector<std::string> damaged = {"first damaged file", "second damaged file"};
    for (const std::string& bytes : damaged) {
        writeFile(path, bytes);
        engine::Store store;
        EXPECT_TRUE(store.open(path));
    }
    std::vector<std::string> contents;
    for (const std::string& aside : asideFiles())
        contents.push_back(readFile(aside));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, damaged);
}

// --- Section: write failures ---

TEST_F(StoreTest, FailedWritesAreReportedAndKeepThePreviousValue) {
    const std::vector<std::pair<const char*, const char*>> failures = {
        {"read-only", "PRAGMA query_only = ON"},
        // The file cannot grow past its current size, as on a full disk.
        {"full", "PRAGMA max_page_count = 1"},
    };
    for (const auto& [name, restriction] : failures) {
        SCOPED_TRACE(name);
        {
            engine::Store store;
            ASSERT_TRUE(store.open(path));
            ASSERT_TRUE(store.setString("progress", "before"));
            ASSERT_TRUE(store.execute(restriction));
            engine::LogCapture capture;
            EXPECT_FALSE(store.setString("progress", std::string(100000, 'x')));
            EXPECT_EQ(capture.count("cannot write 'progress'"), 1);
            EXPECT_EQ(store.getString("progress"), "before");
        }
        engine::Store reopened;
        ASSERT_TRUE(reopened.open(path));
        EXPECT_EQ(reopened.getString("progress"), "before");
    }
}

// Another program left a huge value, or one of a type this store never writes. A reader bounded
// by what its values can honestly be gets nothing for it, logged, and the value is never loaded.
TEST_F(StoreTest, AValueLongerThanItsReaderAllowsOrNotABlobReadsAsDamagedWithoutBeingLoaded) {
    constexpr sqlite3_int64 kHuge = 20000000;
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setString("honest", "12345"));
    }
    runSql(path, "INSERT INTO kv VALUES ('huge', zeroblob(20000000)), ('text', 'a text value'), ('number', 7)");
    engine::Store store;
    ASSERT_TRUE(store.open(path));
    struct Case {
        const char* key;
        std::size_t bound;
        std::optional<std::string> expected;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"honest", 11, "12345", nullptr},
        {"honest", 5, "12345", nullptr},
        {"honest", 4, std::nullopt, "is 5 bytes, longer than any it holds honestly; it reads as damaged"},
        {"missing", 11, "", nullptr},
        {"huge", 11, std::nullopt, "is 20000000 bytes"},
        // Past the store's own ceiling, whatever the reader allows.
        {"huge", static_cast<std::size_t>(kHuge), std::nullopt, "is 20000000 bytes"},
        {"text", 100, std::nullopt, "is a text value, which this store never writes"},
        {"number", 100, std::nullopt, "is a integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " within " + std::to_string(c.bound));
        engine::LogCapture capture;
        sqlite3_int64 current = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 1);
        EXPECT_EQ(store.getBoundedString(c.key, c.bound), c.expected);
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0);
        EXPECT_LT(highest, kHuge / 4) << "the value was loaded";
        if (c.logged == nullptr)
            EXPECT_TRUE(capture.lines().empty());
        else
            EXPECT_EQ(capture.count(c.logged), 1);
    }
    // The unbounded read reads a damaged value as empty.
    EXPECT_EQ(store.getString("huge"), "");
    // A value too long to be read back is not written.
    engine::LogCapture capture;
    EXPECT_FALSE(store.setString("long", std::string(engine::Store::kMaxValueBytes + 1, 'x')));
    EXPECT_EQ(capture.count("cannot write 'long'"), 1);
    EXPECT_TRUE(store.setString("long", std::string(engine::Store::kMaxValueBytes, 'x')));
    EXPECT_EQ(store.getString("long").size(), engine::Store::kMaxValueBytes);
}

TEST_F(StoreTest, AGroupOfWritesIsKeptWholeOrNotAtAll) {
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setString("a", "old a"));
        ASSERT_TRUE(store.setString("b", "old b"));
        // Kept whole; reads inside see the writes so far, and an inner group joins the outer one.
        EXPECT_TRUE(store.writeAsOne([&store] {
            store.setString("a", "new a");
            EXPECT_EQ(store.getString("a"), "new a");
            store.writeAsOne([&store] { store.setString("b", "new b"); });
        }));
        // One failing write undoes the others.
        engine::LogCapture capture;
        EXPECT_FALSE(store.writeAsOne([&store] {
            store.setString("a", "lost a");
            store.execute("PRAGMA max_page_count = 1");
            store.setString("b", std::string(100000, 'x'));
        }));
        EXPECT_EQ(capture.count("none of them is kept"), 1);
        EXPECT_EQ(store.getString("a"), "new a");
        EXPECT_EQ(store.getString("b"), "new b");
    }
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getString("a"), "new a");
    EXPECT_EQ(reopened.getString("b"), "new b");
}

// With a rollback journal (a file system without shared memory for the log), a full disk or an I/O
// error makes SQLite roll the whole transaction back by itself; the disk is freed at once, so the
// writes after the failure would succeed if they were let through.
TEST_F(StoreTest, AGroupStaysOneTransactionWhenSQLiteRollsItBackOnItsOwn) {
    for (const int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
        SCOPED_TRACE(code);
        fs::remove_all(fs::path(path).parent_path());
        faultvfs::FaultVfs faults(false);
        {
            engine::Store store;
            ASSERT_TRUE(store.open(path));
            ASSERT_FALSE(store.isWriteAhead());
            for (const char* key : {"exp", "maxRow", "highScore"})
                ASSERT_TRUE(store.setString(key, "old"));
            engine::LogCapture capture;
            bool transactionEnded = false;
            bool laterWritesLetThrough = false;
            faultvfs::FaultVfs::failWrites(1, code);
            EXPECT_FALSE(store.writeAsOne([&] {
                EXPECT_FALSE(store.setString("exp", "new"));
                // What SQLite did: it ended the transaction (another connection may take the write
                // lock now), so a write let through would commit on its own.
                transactionEnded = faultvfs::FaultVfs::failedWrites() == 1 && writeLockIsFree(path);
                laterWritesLetThrough = store.setString("maxRow", "new") || store.setString("highScore", "new");
                // A group inside joins the failed one.
                EXPECT_FALSE(store.writeAsOne([] {}));
            }));
            EXPECT_TRUE(transactionEnded);
            EXPECT_FALSE(laterWritesLetThrough);
            EXPECT_EQ(capture.count("none of them is kept"), 1);
            // SQLite's own rollback is not undone a second time, and nothing else fails.
            EXPECT_EQ(capture.count("ROLLBACK"), 0);
            EXPECT_EQ(capture.lines().size(), 2u);
            // The next group starts afresh.
            EXPECT_TRUE(store.writeAsOne([&store] { store.setString("lp", "kept"); }));
        }
        expectOnlyTheGroupAfterKept();
    }
}

// With the log, a group's pages reach the disk at its commit: a full disk or an I/O error there
// keeps none of the group, says so once, and the next group starts afresh.
TEST_F(StoreTest, AGroupWhoseLogCannotBeWrittenKeepsNoneOfIt) {
    for (const int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
        SCOPED_TRACE(code);
        fs::remove_all(fs::path(path).parent_path());
        faultvfs::FaultVfs faults;
        {
            engine::Store store;
            ASSERT_TRUE(store.open(path));
            ASSERT_TRUE(store.isWriteAhead());
            for (const char* key : {"exp", "maxRow", "highScore"})
                ASSERT_TRUE(store.setString(key, "old"));
            engine::LogCapture capture;
            faultvfs::FaultVfs::failWrites(1, code);
            EXPECT_FALSE(store.writeAsOne([&store] {
                for (const char* key : {"exp", "maxRow", "highScore"})
                    store.setString(key, "new");
            }));
            EXPECT_EQ(faultvfs::FaultVfs::failedWrites(), 1);
            EXPECT_EQ(capture.count("none of them is kept"), 1);
            for (const char* key : {"exp", "maxRow", "highScore"})
                EXPECT_EQ(store.getString(key), "old") << key;
            EXPECT_TRUE(store.writeAsOne([&store] { store.setString("lp", "kept"); }));
        }
        expectOnlyTheGroupAfterKept();
    }
}

TEST_F(StoreTest, AWriterKilledInsideAGroupLeavesNoneOfItsWrites) {
    {
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setString("a", "old"));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Store store;
        if (!store.open(path)) ::_exit(3);
        store.writeAsOne([&store] {
            store.setString("a", "new");
            store.setString("b", "new");
            // Killed between the writes and the commit.
            ::raise(SIGKILL);
        });
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    engine::Store reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getString("a"), "old");
    EXPECT_EQ(reopened.getString("b"), "");
}

// --- Section: a writer killed at random moments ---

constexpr const char* kCounterKey = "counter";

// The child: writes start+1, start+2, ... and reports each value once setString has returned.
[[noreturn]] void runWriter(const std::string& path, long long start, int acknowledgements) {
    int status = 0;
    {
        engine::Store store;
        if (!store.open(path)) ::_exit(2);
        for (long long value = start + 1; status == 0; ++value) {
            if (!store.setString(kCounterKey, std::to_string(value))) status = 3;
            if (status == 0 && ::write(acknowledgements, &value, sizeof value) != sizeof value) status = 4;
        }
    }
    ::_exit(status);
}

// One acknowledged value from the pipe; false at its end.
bool readAcknowledgement(int pipe, long long& value) {
    ssize_t result = 0;
    do {
        result = ::read(pipe, &value, sizeof value);
    } while (result < 0 && errno == EINTR);
    // Writes of a few bytes to a pipe are atomic, so a value arrives whole or not at all.
    return result == static_cast<ssize_t>(sizeof value);
}

// "" before any write; otherwise the whole text must be a decimal number.
bool parseCounter(const std::string& text, long long& value) {
    value = 0;
    if (text.empty()) return true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

TEST_F(StoreTest, KeepsTheLastAcknowledgedWriteOfAKilledWriter) {
    constexpr int kKills = 30;
    engine::seedRandom(20240611);
    long long stored = 0;
    long long acknowledgedInAll = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // None at all kills the child while it opens (or first creates) the file.
        const int acknowledgementsBeforeKill = engine::randomInt(0, 30);
        const int spinsBeforeKill = engine::randomInt(0, 50000);
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            runWriter(path, stored, ends[1]);
        }
        ::close(ends[1]);

        long long acknowledged = stored;
        long long value = 0;
        int received = 0;
        while (received < acknowledgementsBeforeKill && readAcknowledgement(ends[0], value)) {
            acknowledged = value;
            ++received;
        }
        // Lands the kill at a varying point inside the write that follows.
        volatile int spin = 0;
        while (spin < spinsBeforeKill)
            spin = spin + 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Values the child reported before it died were acknowledged too.
        while (readAcknowledgement(ends[0], value))
            acknowledged = value;
        ::close(ends[0]);
        ASSERT_EQ(received, acknowledgementsBeforeKill) << "the writer stopped early, status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        acknowledgedInAll += received;

        engine::LogCapture capture;
        engine::Store store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(capture.count("is damaged"), 0);
        const std::string text = store.getString(kCounterKey);
        ASSERT_TRUE(parseCounter(text, stored)) << "garbage: " << text;
        // The last acknowledged value, or the one that was being written when the kill came.
        EXPECT_GE(stored, acknowledged);
        EXPECT_LE(stored, acknowledged + 1);
    }
    EXPECT_GE(stored, acknowledgedInAll);
    EXPECT_TRUE(asideFiles().empty());
}

} // namespace
