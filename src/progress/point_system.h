// Levels and ranked points: turns the stored experience and LP into the level, the level bar's
// percentage and the rank badge, and hands the results of a run from the score panel to the game-over
// panel. Static functions over file-level state that lives as long as the process.
#pragma once

#include <string>

namespace engine {
class Label;
class ProgressBar;
} // namespace engine

class PointSystem {
public:
    // The highest level; from here on a run earns LP instead of experience.
    static constexpr int kMaxLevel = 30;
    // The most LP memory or the store ever keep after a load.
    static constexpr int kLpCap = 700;
    // Experience at which level 30 begins; memory never keeps more after a load.
    static constexpr int kExpCap = 2175000;

    // Fills the table the current level needs, loads "lp" and "exp" from the store and applies the
    // caps (a larger "lp" is rewritten in the store; a larger "exp" is capped in memory only).
    static void loadData();
    // Recomputes the level from the experience in memory and returns it; once 30, it stays 30.
    static int getLevel();
    // Experience as a share of the end of the current level (not recomputed), in whole percent.
    static int getPercentage();
    // Writes "Level %d" into the label and animates the bar from the level a run started at to the
    // level it reached: a move, a fill and pulse on a level gained, or full at once at level 30.
    static void setPercentage(engine::ProgressBar* bar, engine::Label* label);
    // The badge frame for the current level and LP.
    static std::string getRankBadgde();
    // The level and the badge that stored experience and LP stand for, worked out as the two
    // above do but from the figures given, with no log line and no state changed: what a run's
    // start and end stood for, to tell whether it raised either.
    static int levelFor(int experience);
    static std::string rankBadgeFor(int atLevel, int storedLp);
    // A badge frame's tier in words ("Gold"); empty for the unranked one.
    static std::string rankName(const std::string& badge);

    // Results of the run that just ended: 0 gives the score, any other value the best row.
    static void setCurrentVariables(int score, int maxRow);
    static int getCurrentVariable(int which);
    // Whether that run beat the stored high score or best row.
    static void setNewBest(bool value);
    static bool isNewBest();
    // Whether a game-over panel has been laid out in this process.
    static void setFirstScene(bool value);
    static bool getFirstScene();
    // 0 on the first call in a process, 1 on every later one.
    static int getFirstRun();

    // --- Section: test support ---
    // Restores the state of a freshly loaded library: empty tables, level 1, everything else zero.
    static void resetForTests();
};
