// A practice run: the questions the player missed or hinted most recently (up to twenty), each
// asked until answered right twice, with no life lost and nothing counted towards scores, levels,
// leaderboards or the play record. A question answered right twice no longer counts as missed.
// File-level state: the request, whether the run in play is one, and its questions.
#pragma once

#include <cstddef>
#include <string>

class PracticeRun {
public:
    static constexpr int kMaxQuestions = 20;
    static constexpr int kRightsToClear = 2;

    // There is something to practise.
    static bool available();
    // Whether the text is what a practice keeps of itself in a kept run.
    static bool keptValid(const std::string& mode);
    // The next run the game scene builds is a practice run, once.
    static void requestRun();
    // The run in play (or the one just ended) is a practice run.
    static bool active();
    // Of the run in play: the questions it began with and those cleared so far.
    static int questionCount();
    static int clearedCount();

    // Starts listening to the runs' events (once; again changes nothing).
    static void listenToRuns();

    static void resetForTests();
};
