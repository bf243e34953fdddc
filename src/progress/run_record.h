// What the run in progress has asked and how each question went (its caption and picture, the
// right answers, the seconds taken, wrong taps and hints), and whether the run's end beat a stored
// record: what the game-over panel's new-best line and review show. File-level state, kept from
// the start of one run to the start of the next.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ReviewedQuestion {
    int kind = 0;
    // The bank row it asked about (0 when not known), so that a kept run can name it in a few digits.
    int record = 0;
    std::string caption;
    std::string picture;
    // The right answers' frames, in slot order.
    std::vector<std::string> answers;
    // The stopwatch's sum when the question was completed; 0 for one left open.
    float seconds = 0.0f;
    int wrongTaps = 0;
    // A hint placed at least one of its answers.
    bool hinted = false;
    bool completed = false;
    // Missed: a wrong tap cost a life on it, or the run ended with it open.
    bool missed() const { return wrongTaps > 0 || !completed; }
};

class RunRecord {
public:
    // A run keeps at most this many questions: its first ones and, always, the latest (the one
    // on screen, or the one that ended the run); an endless run leaves out those in between.
    static constexpr std::size_t kMaxQuestions = 200;

    // A new run: no question, no record beaten.
    static void startRun();
    // A question screen was built.
    static void beginQuestion(int kind, const std::string& caption, const std::string& picture,
                              const std::vector<std::string>& answers, int record = 0);
    // Of the question on screen: a wrong tap, a hint, its completion after that many seconds.
    static void noteWrongTap();
    static void noteHint();
    static void completeQuestion(float seconds);
    // A run continued in a new process: its record as it was kept, the last question the one on
    // screen (reports go to it), and how many questions the record had left out.
    static void restoreRun(std::vector<ReviewedQuestion> questions, std::size_t leftOut);
    // The run's end stored a new high score, a new best row.
    static void noteRecords(bool highScore, bool bestRow);

    static const std::vector<ReviewedQuestion>& questions();
    // How many questions of the run lie between the last of the first ones kept and the latest,
    // left out of questions().
    static std::size_t leftOut();
    static bool beatHighScore();
    static bool beatBestRow();
    // The level and the rank badge the store stood for when the run started.
    static int levelAtStart();
    static const std::string& badgeAtStart();

    // Starts listening to the runs' events, which fill the record (once; again changes nothing).
    static void listenToRuns();

    // The start state, for tests.
    static void resetForTests() { startRun(); }
};
