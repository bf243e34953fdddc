// The monkey: random touches, drags, key presses, and trips to the background and back, at random
// frames, over every screen and panel the game and its stand-ins show, from one seed. After each
// run it checks that the run's results were stored exactly once, at every event that each
// registered screen is a live node of the running scene, and at each run's start that no node
// outlived its screen. Reports its figures at the end; a fault stops it.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace engine {
class Node;
}

class Monkey {
public:
    // A key of the host: "1"-"9", "h", "escape", "background", "foreground".
    using KeyPresser = std::function<void(const std::string& key)>;

    Monkey(long long events, std::uint32_t seed, KeyPresser pressKey);

    // One frame of the host, before the game's: checks, then maybe one event. False once the
    // events are spent or a fault was found.
    bool frame(float dt);

    long long faultCount() const { return faults; }
    // The closing figures, one line.
    std::string summary() const;

private:
    struct Figures {
        int exp = 0;
        int lp = 0;
        int highScore = 0;
        int maxRow = 0;
        bool operator==(const Figures&) const = default;
    };
    static Figures stored();
    static std::string describe(const Figures& figures);

    void checkRegistry();
    void followRuns();
    // The run followed has ended with these figures: were they stored, once?
    void checkEnd(int score, int bestRow);
    void noteScreens();
    void noteAddedScreens(engine::Node* scene);
    // Where the buttons a finger could press now are: the scene, or a panel over it that takes
    // every touch.
    static engine::Node* pressableRoot(engine::Node* scene);
    // Taps the next right answer of the question on screen, if one takes a tap now.
    static bool tapRightAnswer();
    void event();
    void fault(const std::string& what);
    double uniform();
    int below(int count);

    long long eventsLeft;
    long long eventsMade = 0;
    // This run is played mostly right.
    bool playingWell = false;
    std::uint32_t seed;
    KeyPresser press;
    std::mt19937 generator;

    std::set<std::string> screens;
    long long runsStarted = 0;
    long long runsChecked = 0;
    long long faults = 0;
    bool inBackground = false;

    // The run being followed: its score panel (compared by address only), the figures stored
    // when it began, and what they must be after it.
    const engine::Node* runPanel = nullptr;
    bool runEnded = true;
    // The score panel of a run left mid-way by a relaunch: not a new run while it still shows, and
    // not an end either; the run goes on when the relaunched menu continues it.
    const engine::Node* abandonedPanel = nullptr;
    Figures atStart;
    Figures afterEnd;
    bool haveAfterEnd = false;
    // Live nodes that no tree reaches, at the first run's start.
    long long strayBaseline = -1;
    long long largestStray = 0;
};
