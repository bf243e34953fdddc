// A record of the player's own play, kept in tables of the store's file: the last runs' scores,
// for each kind of question how often it was answered right and how fast, and the questions missed
// or hinted (how often, and how recently), from which the Stats panel is drawn and a practice run
// is made. A run's figures are written in the transaction that stores its results, so a run killed
// before its end is in neither.
#pragma once

#include <array>
#include <string>
#include <vector>

class PlayStats {
public:
    // The runs kept; older ones are dropped as new ones come.
    static constexpr int kKeptRuns = 1000;
    // The questions missed or hinted kept; the least recent are dropped past it.
    static constexpr int kKeptMisses = 5000;
    // The runs the panel's chart shows.
    static constexpr int kChartRuns = 30;

    struct RunLine {
        int score = 0;
        int maxRow = 0;
        int questions = 0;
        bool daily = false;
    };
    struct KindLine {
        // Questions shown, answered right at once (no wrong tap, no hint), and completed, with the
        // milliseconds the completed ones took in all.
        long long asked = 0;
        long long right = 0;
        long long completed = 0;
        long long milliseconds = 0;
        // A share from 0 to 1, and seconds; 0 with nothing asked.
        double accuracy() const { return asked > 0 ? static_cast<double>(right) / static_cast<double>(asked) : 0.0; }
        double meanSeconds() const {
            return completed > 0 ? static_cast<double>(milliseconds) / 1000.0 / static_cast<double>(completed) : 0.0;
        }
    };
    struct Missed {
        std::string name;
        long long misses = 0;
    };
    struct Summary {
        // The last kChartRuns runs, oldest first.
        std::vector<RunLine> lastRuns;
        // Kinds 1 to 3 at 0 to 2.
        std::array<KindLine, 3> kinds{};
        RunLine bestRun;
        long long runs = 0;
        long long answered = 0;
        // The five champions (ability and champion questions) and items missed most.
        std::vector<Missed> champions;
        std::vector<Missed> items;
    };
    static Summary summary();

    // A question to practise: its kind and bank row, and the name it was kept under.
    struct Question {
        int kind = 0;
        int row = 0;
        std::string name;
    };
    // The questions missed or hinted most recently, newest first, that the bank still has.
    static std::vector<Question> practiceQuestions(int limit);
    // A practised question answered right twice: it no longer counts as missed.
    static bool clearMiss(const Question& question);

    // Whether the run in play is recorded: a practice run is not.
    static void setRecording(bool recording);
    // Starts listening to the runs' events (once; again changes nothing).
    static void listenToRuns();
};
