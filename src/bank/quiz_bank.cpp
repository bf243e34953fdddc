// The bank in use, over file-level state that lives as long as the process: the rows of a pack's
// bank (none for the built-in tables), their fingerprint, and which asset directory was read.
#include "bank/quiz_bank.h"

#include "engine/core/assets.h"
#include "engine/core/sprite_frame_cache.h"

#include <algorithm>
#include <optional>

namespace {

// Empty while the built-in tables are in use. This, the fingerprint and the longest text describe
// the same bank, so use() and useBuiltIn() set all three together.
std::optional<BankTables> loaded;
std::string loadedFingerprint = QuizBank::kBuiltIn;
std::size_t loadedLongestText = 0;

// The directory the last loadFromPack read, and what it answered.
std::optional<std::string> readDirectory;
bool readAnswer = true;
std::string readProblem;

// The cap for any bank; askedListLimit() goes below it when either kind has fewer than 30 rows.
constexpr std::size_t kAskedLimitOfLargeBanks = 29;

} // namespace

bool QuizBank::loadFromPack(std::string& problem) {
    const std::string& directory = engine::getAssetDirectory();
    if (readDirectory && *readDirectory == directory) {
        problem = readProblem;
        return readAnswer;
    }
    // Recorded before the read, so a failure is remembered as well: another call for this
    // directory repeats the stored problem without reading the file again.
    readDirectory = directory;
    readProblem.clear();
    readAnswer = true;
    // Falling back first means each failing path below leaves the built-in tables in use, not the
    // rows of a directory read earlier.
    useBuiltIn();

    const std::string path = engine::assetPath(BankFile::kFileName);
    const engine::AssetRead read = engine::readAsset(path);
    if (!read.bytes) {
        // No bank in the pack: the built-in tables, as every pack before banks had.
        if (read.problem == "not found") return true;
        // Only the exact text "not found" counts as a pack without a bank; another read problem
        // makes the load fail.
        readProblem = "'" + path + "': " + read.problem;
        readAnswer = false;
    } else if (std::optional<BankTables> tables = BankFile::parse(*read.bytes, path, readProblem)) {
        const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        // The sprite frames must be in the cache by now: the answer is kept, so frames added later
        // do not change it for this directory.
        if (BankFile::checkFrames(
                *tables, path, [&cache](const std::string& frame) { return cache.hasSpriteFrame(frame); },
                readProblem)) {
            use(std::move(*tables));
        } else {
            readAnswer = false;
        }
    } else {
        readAnswer = false;
    }
    problem = readProblem;
    return readAnswer;
}

void QuizBank::use(BankTables tables) {
    loadedFingerprint = BankFile::fingerprint(tables);
    loadedLongestText = 0;
    for (const ChampionRecord& champion : tables.champions)
        loadedLongestText = std::max({loadedLongestText, champion[ChampionField::kName].size(),
                                      champion[ChampionField::kFeaturedAbility].size()});
    for (const ItemRecord& item : tables.items)
        loadedLongestText = std::max(loadedLongestText, item[ItemField::kName].size());
    // Moved last, because the fingerprint and the loops above still read the tables.
    loaded = std::move(tables);
}

void QuizBank::useBuiltIn() {
    loaded.reset();
    loadedLongestText = 0;
    loadedFingerprint = kBuiltIn;
}

bool QuizBank::builtIn() { return !loaded; }

int QuizBank::lastChampion() {
    if (!loaded) return ChampionBank::kLastIndex;
    // Nine loaded champions give 2 + 9 - 1 = 10 as the last index.
    return firstChampion() + static_cast<int>(loaded->champions.size()) - 1;
}

int QuizBank::lastItem() {
    if (!loaded) return ItemBank::kLastIndex;
    return firstItem() + static_cast<int>(loaded->items.size()) - 1;
}

ChampionRecord QuizBank::champion(int index) {
    if (!loaded) return ChampionBank::record(index);
    // Checked before the subtraction below, where an index under the first would turn into a huge
    // unsigned position.
    if (index < firstChampion() || index > lastChampion()) return ChampionRecord{};
    return loaded->champions[static_cast<std::size_t>(index - firstChampion())];
}

ItemRecord QuizBank::item(int index) {
    if (!loaded) return ItemBank::record(index);
    if (index < firstItem() || index > lastItem()) return ItemRecord{};
    return loaded->items[static_cast<std::size_t>(index - firstItem())];
}

std::size_t QuizBank::longestTextBytes() { return loadedLongestText; }

const std::string& QuizBank::fingerprint() { return loadedFingerprint; }

std::size_t QuizBank::askedListLimit() {
    if (!loaded) return kAskedLimitOfLargeBanks;
    const std::size_t smallest = std::min(loaded->champions.size(), loaded->items.size());
    // One less than the shorter table: 9 champions and 12 items give 8, so even eight keys of one
    // kind cannot cover nine different ones. Needs at least one row of each kind, since zero minus
    // one would wrap.
    return std::min(kAskedLimitOfLargeBanks, smallest - 1);
}

void QuizBank::resetForTests() {
    useBuiltIn();
    // Forgetting the directory makes the next loadFromPack() read again, even from the same place.
    readDirectory.reset();
    readAnswer = true;
    readProblem.clear();
}
