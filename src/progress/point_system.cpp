// Levels and ranked points over file-level state that lives from library load to process exit:
// the level and rank tables, the LP and experience in memory, the level, and the values and flags
// handed from one screen to the next.
#include "progress/point_system.h"

#include <algorithm>

#include "engine/core/actions.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/progress_bar.h"
#include "platform/wrapper.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Entry i of the level table is where level i + 1 ends; the last one only divides the level-30 bar.
constexpr std::size_t kLevelEntries = 30;
constexpr int kLevelExpStep = 5000;
// Entry j of the rank table is where tier j begins (100 LP per tier).
constexpr std::size_t kRankEntries = 8;
constexpr int kRankLpStep = 100;

// The badge of each tier, from the first rank table entry up; the last entry only closes the top tier.
constexpr const char* kTierBadges[kRankEntries - 1] = {
    "BronzeBadge.png",  "SilverBage.png",  "GoldBadge.png",       "PlatinumBadge.png",
    "DiamondBadge.png", "MasterBadge.png", "ChallengerBadge.png",
};
constexpr const char* kUnrankedBadge = "UnrankedBadge.png";

std::vector<int> levelExpData;
std::vector<int> rankLpData;
int lp = 0;
int level = 1;
int exppoints = 0;
int currentScore = 0;
int currentMaxRow = 0;
// Whether the run that just ended beat the stored high score or best row.
bool currentNewBest = false;
bool firstScene = false;
int firstRun = 0;

// Each table is filled once and never cleared. loadData fills only the one the current level needs,
// so every reader fills its table itself when a caller has not loaded it yet.
void fillLevelTable() {
    if (!levelExpData.empty()) return;
    int previous = 0;
    for (int i = 1; i <= static_cast<int>(kLevelEntries); ++i) {
        previous += kLevelExpStep * i;
        levelExpData.push_back(previous);
    }
}

void fillRankTable() {
    if (!rankLpData.empty()) return;
    for (int j = 1; j <= static_cast<int>(kRankEntries); ++j) {
        engine::log("lp for: i: %d", j);
        rankLpData.push_back(j * kRankLpStep);
    }
}

// The whole experience over the end of the given level, not the share of that level's span.
// Computed wide: only the top of the experience is capped, and a damaged store may hold one far
// below zero, whose hundredfold would overflow an int.
int percentageAt(int atLevel) {
    fillLevelTable();
    const long long end = levelExpData[static_cast<std::size_t>(atLevel - 1)];
    return static_cast<int>(static_cast<long long>(exppoints) * 100 / end);
}

} // namespace

// --- Section: levels ---

void PointSystem::loadData() {
    if (level >= kMaxLevel) {
        fillRankTable();
    } else {
        fillLevelTable();
    }
    lp = wrapper::loadData("lp");
    exppoints = wrapper::loadData("exp");
    if (lp > kLpCap) {
        lp = kLpCap;
        wrapper::saveData(kLpCap, "lp");
    }
    // The store keeps the larger experience; only memory is capped, which keeps the search in the table.
    if (exppoints > kExpCap - 1) exppoints = kExpCap;
}

int PointSystem::getLevel() {
    if (level >= kMaxLevel) {
        level = kMaxLevel;
        return level;
    }
    fillLevelTable();
    // Below the first entry no span matches and the level keeps its value.
    for (std::size_t i = 0; i + 1 < kLevelEntries; ++i) {
        if (levelExpData[i] <= exppoints && exppoints < levelExpData[i + 1]) {
            engine::log("exppoints: %d", exppoints);
            engine::log("exp bigger than o: %d", static_cast<int>(i));
            level = static_cast<int>(i) + 2;
            break;
        }
    }
    return level;
}

int PointSystem::getPercentage() { return percentageAt(level); }

void PointSystem::setPercentage(engine::ProgressBar* bar, engine::Label* label) {
    // The level a run started at: the score panel asked for it before storing the new experience, so
    // 100 or more means the run crossed at least one level boundary.
    const int startPercentage = percentageAt(level);
    const int reached = getLevel();
    if (label != nullptr) label->setString("Level " + std::to_string(reached));
    if (bar == nullptr) return;

    if (reached >= kMaxLevel) {
        bar->setPercentage(100.0f);
    } else if (startPercentage <= 99) {
        bar->runAction(engine::Sequence::create({
            engine::Delay::create(0.5f),
            engine::ProgressTo::create(0.5f, static_cast<float>(startPercentage)),
        }));
    } else {
        const int reachedPercentage = percentageAt(reached);
        bar->runAction(engine::Sequence::create({
            engine::Delay::create(0.5f),
            engine::ProgressTo::create(0.5f, 100.0f),
            engine::ScaleTo::create(0.1f, 1.2f),
            engine::ScaleTo::create(0.1f, 1.0f),
            engine::ProgressTo::create(0.0f, 0.0f),
            engine::ProgressTo::create(0.5f, static_cast<float>(reachedPercentage)),
        }));
    }
}

// --- Section: ranked points ---

std::string PointSystem::getRankBadgde() {
    if (level >= kMaxLevel && lp >= kRankLpStep) {
        fillRankTable();
        for (std::size_t i = 0; i + 1 < kRankEntries; ++i) {
            if (rankLpData[i] <= lp && lp < rankLpData[i + 1]) return kTierBadges[i];
        }
    }
    return kUnrankedBadge;
}

int PointSystem::levelFor(int experience) {
    fillLevelTable();
    if (experience >= levelExpData[kLevelEntries - 2]) return kMaxLevel;
    for (std::size_t i = 0; i + 1 < kLevelEntries; ++i)
        if (levelExpData[i] <= experience && experience < levelExpData[i + 1]) return static_cast<int>(i) + 2;
    return 1;
}

std::string PointSystem::rankBadgeFor(int atLevel, int storedLp) {
    // The rank table's entries are 100, 200, ... 800: tier i spans [100 (i + 1), 100 (i + 2)).
    if (atLevel < kMaxLevel || storedLp < kRankLpStep) return kUnrankedBadge;
    const int tier = std::min(storedLp, kLpCap) / kRankLpStep - 1;
    if (tier < 0 || tier >= static_cast<int>(kRankEntries) - 1) return kUnrankedBadge;
    return kTierBadges[tier];
}

std::string PointSystem::rankName(const std::string& badge) {
    if (badge == kUnrankedBadge) return "";
    // "SilverBage.png" is the frame's name as the art names it.
    if (badge == "SilverBage.png") return "Silver";
    const std::size_t end = badge.find("Badge.png");
    return end == std::string::npos ? "" : badge.substr(0, end);
}

// --- Section: hand-over between screens ---

void PointSystem::setCurrentVariables(int score, int maxRow) {
    currentScore = score;
    currentMaxRow = maxRow;
}

int PointSystem::getCurrentVariable(int which) { return which == 0 ? currentScore : currentMaxRow; }

void PointSystem::setNewBest(bool value) { currentNewBest = value; }

bool PointSystem::isNewBest() { return currentNewBest; }

void PointSystem::setFirstScene(bool value) { firstScene = value; }

bool PointSystem::getFirstScene() { return firstScene; }

int PointSystem::getFirstRun() {
    const int previous = firstRun;
    firstRun = 1;
    return previous;
}

// --- Section: test support ---

void PointSystem::resetForTests() {
    // Released, not just emptied, so that a read of an unfilled table cannot land in old storage.
    levelExpData = std::vector<int>();
    rankLpData = std::vector<int>();
    lp = 0;
    level = 1;
    exppoints = 0;
    currentScore = 0;
    currentMaxRow = 0;
    currentNewBest = false;
    firstScene = false;
    firstRun = 0;
}
