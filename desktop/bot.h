// The bot: plays the game by itself, as a player would, through the touches a finger would make.
// It starts runs from the menu (past the introduction), answers each question right with a given
// chance, reading the right answers from the quiz layer's state, uses hints now and then, watches
// rewarded videos on the stand-ins, and goes home or retries. One line per finished run, with the
// live nodes outside the stand-ins' overlay and the resident size, for soaks.
// It keeps no pointer into the tree between frames, only a reference to the current answer menu.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/ref.h"

namespace engine {
class Node;
}
class HUD;

struct BotOptions {
    // The chance that a question is answered without a wrong tap, 0 to 1.
    double accuracy = 1.0;
    // Runs to play before the bot stops the host; 0 plays on.
    long long runs = 0;
    // A question past this many in one run is thrown, so that even a perfect bot ends its runs.
    int questionsPerRun = 40;
    std::uint32_t seed = 0;
    // When set, a picture of each screen and panel the first time it settles there.
    std::string pictureDirectory;
    // Plays the day's daily run first (the host was given a day to play), and looks at its result
    // and the Stats panel now and then afterwards.
    bool daily = false;
};

class Bot {
public:
    // Writes a picture of the screen as it is now; false on failure.
    using ShotWriter = std::function<bool(const std::string& path)>;
    // Presses a key of the host ("escape" is back).
    using KeyPresser = std::function<void(const std::string& key)>;

    Bot(const BotOptions& options, ShotWriter shotWriter);

    // One frame of the host, before the game's own: looks at the screen and may queue a tap for
    // the frame. False once the runs asked for are played, or a picture could not be written.
    bool frame(float dt);

    // With a key presser the bot also pauses runs now and then with back, as a player would.
    void setKeyPresser(KeyPresser presser) { pressKey = std::move(presser); }

    bool failed() const { return failure; }
    long long runsFinished() const { return finished; }

private:
    // --- Section: screens ---
    bool playOverlay();
    bool playIntroduction();
    // The offer of a run the game was ended in: continued, now and then given up.
    bool playResume();
    bool playGameOver();
    bool playQuestion();
    bool playMenu();
    void noteRunStart();
    // --- Section: what the game adds: the pause, the review, the feedback's pictures ---
    bool playPause();
    bool playReview();
    // Opens the review of the run just ended, when planned; false when there is none to open.
    bool openReview();
    // Pauses the run with back, now and then; true when it did.
    bool pauseNow();
    // Pictures of a tap's feedback, a moment after the tap.
    void feedbackPictures();
    // Says which figures the tap that ends the run is about to store, for the kill test.
    void logEnding(const HUD* hud) const;

    // --- Section: taps and chance ---
    // Queues a down and an up at the centre of the node; false for null.
    bool tap(engine::Node* node);
    double uniform();
    // The pause before the next action, a player's reading time.
    void think(double shortest, double longest);

    // --- Section: pictures ---
    // The screen's picture, once it has been on screen for `settle` seconds; true when none is
    // wanted or it was written.
    bool picture(const std::string& name, double settle);
    // Whether a picture of that name was written.
    bool taken(const std::string& name) const;

    BotOptions options;
    ShotWriter shot;
    std::mt19937 generator;

    double wait = 0.5;
    // What the screen is, and for how long it has been that.
    std::string screen;
    double onScreen = 0.0;
    std::vector<std::string> picturesTaken;

    // The run in progress.
    bool inRun = false;
    bool reported = true;
    long long runNumber = 0;
    long long finished = 0;
    int questions = 0;
    double runTime = 0.0;
    engine::RefPtr<engine::Menu> questionMenu;
    bool wrongFirst = false;
    bool hintPlanned = false;
    // A run continued from the offer, whose first screen is reported as the game shows it.
    bool continuing = false;
    double sinceScored = -1.0;

    // The buttons the bot means to press on the menu, in order; a goal not in reach for a few
    // seconds is given up.
    std::vector<std::string> menuGoals;
    double goalWait = 0.0;
    bool onMenu = false;
    bool failure = false;

    KeyPresser pressKey;
    // The review of the run just ended: to be opened, and how far it has been looked through.
    bool reviewPlanned = false;
    bool pausePlanned = false;
    int reviewDrags = 0;
    // Since the last wrong and right taps, -1 when no picture of them is owed.
    double sinceWrong = -1.0;
    double sinceRight = -1.0;
    // How long the question on screen has been there.
    double onQuestion = 0.0;
};
