// End-to-end runs of the game in the built host, headless: the script of a run grows question by
// question and is replayed from the start each time with the same seed, and the dump at its end
// says which options are right (from the question picture and the bank) and what the screen
// showed. Right and wrong answers of every kind, the score, row and lives labels, the game-over
// panel, its pictures, and the best score and row in the store across two runs.
#include "tests/desktop/dump_reader.h"
#include "tests/desktop/host_process.h"

#include "bank/champion_bank.h"
#include "bank/item_bank.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "platform/wrapper.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using dumptest::DumpNode;
using dumptest::HostDump;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kFrame = 1.0 / 60.0;
// A seed whose first three questions, each answered right, are an ability, a champion and an
// item question.
constexpr const char* kSeed = "9";

// --- Section: a script that grows and is replayed ---

class ScriptedRun {
public:
    ScriptedRun(const hosttest::TempDirectory& directory, std::string runName, std::string runSeed,
                std::string storePath)
        : scratch(directory), name(std::move(runName)), seed(std::move(runSeed)), store(std::move(storePath)),
          snapshot(scratch.path(name + "-store-before.db")) {
        // Every replay starts from the store as this run found it, so that a replay that reaches
        // the end of the run does not count as a run of its own.
        storeExisted = std::filesystem::is_regular_file(store);
        if (storeExisted)
            std::filesystem::copy_file(store, snapshot, std::filesystem::copy_options::overwrite_existing);
    }

    // Commands that run frames keep count, so that the test knows how long a question was shown.
    void wait(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "wait %.3f", seconds);
        lines.push_back({text, false});
        frames += std::lround(seconds / kFrame);
    }
    void press(const std::string& key) {
        lines.push_back({"press " + key, false});
        frames += 1;
    }
    void tap(double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "tap %.1f %.1f", x, y);
        lines.push_back({text, false});
        frames += 2;
    }
    // A picture taken only by the last replay, so that the growing replays stay quick.
    void shotAtTheEnd(const std::string& file) { lines.push_back({"shot " + file, true}); }
    // Frames run so far; a touch of the last command was dispatched in the last of them.
    long long frame() const { return frames; }

    // Replays the script from the start with one more dump at its end, and reads that dump. Every
    // earlier dump must come out byte for byte as before: the run repeats for its seed.
    std::optional<HostDump> look() { return replay(false, nullptr); }
    // The last replay: the pictures too, and the log into `log`.
    std::optional<HostDump> finish(const std::string& log) { return replay(true, &log); }

private:
    struct Line {
        std::string text;
        bool lastReplayOnly;
    };

    std::optional<HostDump> replay(bool last, const std::string* log) {
        const std::string dumpFile = scratch.path(name + "-" + std::to_string(dumps.size()) + ".json");
        lines.push_back({"dump " + dumpFile, false});
        std::string text;
        for (const Line& line : lines)
            if (!line.lastReplayOnly || last) text += line.text + "\n";
        const std::string scriptFile = scratch.path(name + "-script.txt");
        hosttest::writeFile(scriptFile, text);

        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        std::vector<std::string> command = {hosttest::kHostPath, "--headless", "--test-scene", "game"};
        command.insert(command.end(), {"--seed", seed, "--store", store, "--size", size, "--script", scriptFile});
        if (log != nullptr) command.insert(command.end(), {"--log", *log});
        restoreStore();
        const hosttest::ProcessResult result =
            hosttest::runProcess(scratch, name + "-host" + std::to_string(++replays), command);
        if (result.status != 0) {
            ADD_FAILURE() << "the host failed (" << result.status << "):\n" << result.err;
            return std::nullopt;
        }
        for (std::size_t i = 0; i < dumps.size(); ++i) {
            if (hosttest::readFile(scratch.path(name + "-" + std::to_string(i) + ".json")) != dumps[i]) {
                ADD_FAILURE() << "dump " << i << " of " << name << " came out differently on a replay";
                return std::nullopt;
            }
        }
        dumps.push_back(hosttest::readFile(dumpFile));
        std::optional<HostDump> dump = dumptest::readHostDump(dumps.back());
        if (!dump || !dump->scene) ADD_FAILURE() << "unreadable dump " << dumpFile;
        return dump && dump->scene ? dump : std::nullopt;
    }

    void restoreStore() const {
        // The store keeps a rollback journal only while a write is under way; none is left
        // between runs, but a stale one would be replayed into the restored file.
        std::filesystem::remove(store + "-journal");
        std::filesystem::remove(store);
        if (storeExisted) std::filesystem::copy_file(snapshot, store);
    }

    const hosttest::TempDirectory& scratch;
    std::string name;
    std::string seed;
    std::string store;
    std::vector<Line> lines;
    std::vector<std::string> dumps;
    long long frames = 0;
    int replays = 0;
    std::string snapshot;
    bool storeExisted = false;
};

// --- Section: what a dump shows ---

// The question screen and the score panel as one dump shows them.
struct RunScreen {
    bool question = false;
    std::string picture;
    std::string caption;
    dumptest::Bounds pictureBounds;
    int slots = 0;
    // The frame of the option button at each grid position (index 1 to 9); "" where none is left.
    std::array<std::string, 10> options{};
    std::array<dumptest::Bounds, 10> optionBounds{};
    std::string score;
    std::string lives;
    std::string row;
    std::vector<std::string> popUps;
    bool gameOver = false;
    bool homeButton = false;
    bool retryButton = false;
    // Answers placed over the slots.
    int placed = 0;
    // Children of the quiz layer (none once the run has ended and the layer emptied itself) and
    // its displayed opacity.
    std::size_t quizChildren = 0;
    int quizOpacity = 0;
    bool rewardOffer = false;
};

std::string textOf(const DumpNode& root, const std::string& name) {
    const DumpNode* node = root.find(name);
    return node != nullptr ? node->text : std::string("<no " + name + ">");
}

RunScreen readScreen(const HostDump& dump) {
    RunScreen screen;
    const DumpNode& scene = *dump.scene;
    if (const DumpNode* quizer = scene.find("Quizer")) {
        screen.quizChildren = quizer->children.size();
        screen.quizOpacity = quizer->opacity;
        for (int slot = 1; slot <= 5; ++slot)
            if (quizer->find("placed" + std::to_string(slot)) != nullptr) ++screen.placed;
        const DumpNode* picture = quizer->find("questionPicture");
        const DumpNode* menu = quizer->find("answerMenu");
        if (picture != nullptr && menu != nullptr && menu->tag == 20) {
            screen.question = true;
            screen.picture = picture->frame;
            screen.pictureBounds = picture->bounds;
            screen.caption = textOf(*quizer, "captionLabel");
            for (int slot = 1; slot <= 5; ++slot)
                if (quizer->find("box" + std::to_string(slot)) != nullptr) screen.slots = slot;
            for (const DumpNode& button : menu->children) {
                if (button.type != "ImageButton" || button.tag < 1 || button.tag > 9 || !button.enabled) continue;
                if (button.name != "option" + std::to_string(button.tag) || button.children.empty()) continue;
                screen.options[static_cast<std::size_t>(button.tag)] = button.children.front().frame;
                screen.optionBounds[static_cast<std::size_t>(button.tag)] = button.bounds;
            }
        }
    }
    if (const DumpNode* hud = scene.find("HUD")) {
        screen.score = textOf(*hud, "scoreLabel");
        screen.lives = textOf(*hud, "livesLabel");
        screen.row = textOf(*hud, "rowLabel");
        std::vector<const DumpNode*> popUps;
        hud->findAll("scorePopUp", popUps);
        for (const DumpNode* popUp : popUps)
            screen.popUps.push_back(popUp->text);
    }
    if (const DumpNode* panel = scene.find("GameOver")) {
        screen.gameOver = true;
        screen.homeButton = panel->find("homeButton") != nullptr;
        screen.retryButton = panel->find("retryButton") != nullptr;
    }
    screen.rewardOffer = dump.overlay.find("rewardPopUp") != nullptr;
    return screen;
}

// --- Section: the right answers, from the bank ---

struct Solution {
    int kind = 0;
    std::string caption;
    // Right answers in slot order, and the grid position that shows each.
    std::vector<std::string> answers;
    std::vector<int> positions;
    // Grid positions that show no right answer.
    std::vector<int> wrong;
};

std::string featuredIcon(const ChampionRecord& champion) {
    const std::string& key = champion[ChampionField::kFeaturedKey];
    if (key == "passive") return champion[ChampionField::kPassiveFrame];
    if (key == "q") return champion[ChampionField::kQFrame];
    if (key == "w") return champion[ChampionField::kWFrame];
    if (key == "e") return champion[ChampionField::kEFrame];
    if (key == "r") return champion[ChampionField::kRFrame];
    return "";
}

// The question the screen asks, told by its slots (none, five or two) and found in the bank by
// its picture; `problem` says what does not add up.
Solution solve(const RunScreen& screen, std::string& problem) {
    Solution solution;
    int matches = 0;
    if (screen.slots == 0) {
        // An ability icon: the right answer is its champion's portrait.
        solution.kind = 1;
        for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
            const ChampionRecord champion = ChampionBank::record(index);
            if (featuredIcon(champion) != screen.picture) continue;
            ++matches;
            solution.caption = champion[ChampionField::kFeaturedAbility];
            solution.answers = {champion[ChampionField::kPortraitFrame]};
        }
    } else if (screen.slots == 5) {
        // A portrait: its five ability icons, passive first.
        solution.kind = 2;
        for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
            const ChampionRecord champion = ChampionBank::record(index);
            if (champion[ChampionField::kPortraitFrame] != screen.picture) continue;
            ++matches;
            solution.caption = champion[ChampionField::kName];
            solution.answers = {champion[ChampionField::kPassiveFrame], champion[ChampionField::kQFrame],
                                champion[ChampionField::kWFrame], champion[ChampionField::kEFrame],
                                champion[ChampionField::kRFrame]};
        }
    } else if (screen.slots == 2) {
        // An item: its two components.
        solution.kind = 3;
        for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index) {
            const ItemRecord item = ItemBank::record(index);
            if (item[ItemField::kPictureFrame] != screen.picture) continue;
            ++matches;
            solution.caption = item[ItemField::kName];
            solution.answers = {item[ItemField::kFirstComponentFrame], item[ItemField::kSecondComponentFrame]};
        }
    } else {
        problem = std::to_string(screen.slots) + " answer slots";
        return solution;
    }
    if (matches != 1) {
        problem = "the picture '" + screen.picture + "' of a kind " + std::to_string(solution.kind) + " question is " +
                  std::to_string(matches) + " rows of the bank";
        return solution;
    }
    // Each right answer on exactly one button, and never on a button of its own choosing twice.
    for (const std::string& answer : solution.answers) {
        std::vector<int> showing;
        for (int position = 1; position <= 9; ++position)
            if (screen.options[static_cast<std::size_t>(position)] == answer) showing.push_back(position);
        if (showing.size() != 1) {
            problem = "the right answer '" + answer + "' is on " + std::to_string(showing.size()) + " buttons";
            return solution;
        }
        solution.positions.push_back(showing.front());
    }
    for (int position = 1; position <= 9; ++position) {
        const std::string& frame = screen.options[static_cast<std::size_t>(position)];
        if (!frame.empty() &&
            std::find(solution.answers.begin(), solution.answers.end(), frame) == solution.answers.end())
            solution.wrong.push_back(position);
    }
    return solution;
}

// --- Section: playing a run ---

// Base points and bonus time of each kind, to bound what an answer may score.
constexpr double kBase[4] = {0.0, 300.0, 1000.0, 500.0};
constexpr double kBonusTime[4] = {0.0, 2.0, 8.0, 4.0};

// Plays one run through a growing script: every step taps, waits for the screen to settle and
// reads the dump, and checks what the score panel shows against what the test did.
class RunPlayer {
public:
    explicit RunPlayer(ScriptedRun& scriptedRun) : run(scriptedRun) {}

    // The first question, once its buttons have faded in.
    bool start() {
        run.wait(1.1);
        return look();
    }

    // Taps the right answers of the question on screen (an item's second component first: any
    // order fills the slots), then checks the points, the total, the row and the lives.
    bool answerRight() {
        SCOPED_TRACE("right answer " + std::to_string(rights + 1) + ", picture " + screen.picture);
        if (!screen.question) {
            ADD_FAILURE() << "no question on screen";
            return false;
        }
        const int kind = solution.kind;
        std::vector<int> order = solution.positions;
        if (kind == 3) std::reverse(order.begin(), order.end());
        for (const int position : order)
            run.press(std::to_string(position));
        // The completing tap was dispatched at the start of the last frame, before its time ran;
        // the stopwatch counts whole ticks of 0.1 s from the frame after the one that built it.
        const double shown = static_cast<double>(run.frame() - builtAt - 1) * kFrame;
        builtAt = run.frame();
        ++rights;
        ++row;
        maxRow = std::max(maxRow, row);
        kinds.insert(kind);

        // Past the count-up (0.5 s) and short of the pop-up's end (1 s).
        run.wait(0.6);
        if (!look()) return false;
        EXPECT_EQ(screen.popUps.size(), 1u);
        if (screen.popUps.size() != 1) return false;
        int points = -1;
        char rest = 0;
        EXPECT_EQ(std::sscanf(screen.popUps.front().c_str(), "+%d%c", &points, &rest), 1) << screen.popUps.front();
        // The stopwatch lags by less than a tick and a frame.
        const double slowest = shown + 0.01;
        const double fastest = std::max(shown - 0.13, 0.1);
        EXPECT_LT(slowest, kBonusTime[kind]) << "answer within the bonus time";
        const double least = std::trunc(kBase[kind] * kBonusTime[kind] / slowest);
        const double most = std::trunc(kBase[kind] * kBonusTime[kind] / fastest);
        EXPECT_GE(points, least) << "kind " << kind << " after " << shown << " s";
        EXPECT_LE(points, most) << "kind " << kind << " after " << shown << " s";
        total += points;
        expectPanel();
        // The pop-up is gone before the next answer, so each dump shows one answer's points.
        run.wait(0.5);
        return true;
    }

    // Taps an option that is no right answer: by its position in the dump, or by its key.
    bool answerWrong(bool byTouch) {
        SCOPED_TRACE("wrong answer with " + std::to_string(lives) + " lives, picture " + screen.picture);
        if (!screen.question || solution.wrong.empty()) {
            ADD_FAILURE() << "no wrong option to tap";
            return false;
        }
        const int position = solution.wrong.front();
        const std::string picture = screen.picture;
        if (byTouch) {
            const dumptest::Bounds& bounds = screen.optionBounds[static_cast<std::size_t>(position)];
            run.tap(bounds.midX(), bounds.midY());
        } else {
            run.press(std::to_string(position));
        }
        --lives;
        ++wrongs;
        row = 0;
        if (lives == 0) {
            // In the quarter second before the layer empties itself, the right answers and the
            // hint must neither score, nor end the run a second time, nor offer a hint.
            for (const int right : solution.positions)
                run.press(std::to_string(right));
            run.press("h");
            if (!look()) return false;
            EXPECT_EQ(screen.picture, picture) << "no answer after the last life builds another question";
            EXPECT_EQ(screen.placed, 0) << "no answer after the last life fills a slot";
            EXPECT_LT(screen.quizOpacity, 255) << "the quiz layer fades out";
            EXPECT_TRUE(screen.popUps.empty());
            expectPanel();
            run.wait(0.6);
            if (!look()) return false;
            expectPanel();
            return true;
        }
        // The retired button is gone after 0.25 s; the question stays.
        run.wait(0.6);
        if (!look()) return false;
        EXPECT_EQ(screen.picture, picture) << "a wrong answer keeps the question";
        EXPECT_EQ(screen.options[static_cast<std::size_t>(position)], "") << "the wrong button is retired";
        expectPanel();
        return true;
    }

    const RunScreen& current() const { return screen; }
    int score() const { return total; }
    int bestRow() const { return maxRow; }
    const std::set<int>& kindsAnswered() const { return kinds; }
    // The kind of the question on screen.
    int kind() const { return solution.kind; }

private:
    bool look() {
        const std::optional<HostDump> dump = run.look();
        if (!dump) return false;
        screen = readScreen(*dump);
        solution = Solution{};
        if (!screen.question) return true;
        std::string problem;
        solution = solve(screen, problem);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(screen.caption, solution.caption) << screen.picture;
        return problem.empty();
    }

    // The score panel as the answers so far should have left it.
    void expectPanel() const {
        EXPECT_EQ(screen.score, "Score: " + std::to_string(total));
        EXPECT_EQ(screen.lives, "Lives " + std::to_string(lives));
        // The label shows one less than the streak, and stays after the first right answer.
        std::string rowText = wrongs > 0 ? "Rows: 0" : "Row: 0";
        if (row == 2) rowText = "Row: 1";
        if (row >= 3) rowText = "Rows: " + std::to_string(row - 1);
        EXPECT_EQ(screen.row, rowText);
    }

    ScriptedRun& run;
    RunScreen screen;
    Solution solution;
    long long builtAt = 0;
    int rights = 0;
    int wrongs = 0;
    int row = 0;
    int maxRow = 0;
    int lives = 3;
    int total = 0;
    std::set<int> kinds;
};

// --- Section: pictures and the store ---

// A PNG of the frame size whose area `bounds` (design units, y up, one unit a pixel) is not the
// white background on average: the picture shows what the dump says is there.
void expectPictureShows(const std::string& file, const dumptest::Bounds& bounds) {
    SCOPED_TRACE(file);
    const std::string bytes = hosttest::readFile(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kWidth);
    EXPECT_EQ(rgba->h, kHeight);
    const int left = std::clamp(static_cast<int>(bounds.x), 0, rgba->w);
    const int right = std::clamp(static_cast<int>(bounds.x + bounds.width), 0, rgba->w);
    const int top = std::clamp(static_cast<int>(kHeight - bounds.y - bounds.height), 0, rgba->h);
    const int bottom = std::clamp(static_cast<int>(kHeight - bounds.y), 0, rgba->h);
    double sum = 0.0;
    long long count = 0;
    for (int y = top; y < bottom; ++y) {
        const auto* line = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = left; x < right; ++x) {
            const Uint8* pixel = line + static_cast<std::ptrdiff_t>(x) * 4;
            sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            ++count;
        }
    }
    SDL_FreeSurface(rgba);
    ASSERT_GT(count, 0) << "the area lies off the picture";
    EXPECT_LT(sum / static_cast<double>(count), 240.0) << "the area is as white as the background";
}

struct Stored {
    int highScore = -1;
    int maxRow = -1;
    int exp = -1;
};

// The stored values, read through the game's own reader from the host's store file.
Stored readStore(const std::string& path) {
    Stored stored;
    engine::setLogToStandardError(false);
    engine::Store& store = engine::Store::getInstance();
    if (store.open(path)) {
        stored.highScore = wrapper::loadData("highScore");
        stored.maxRow = wrapper::loadData("maxRow");
        stored.exp = wrapper::loadData("exp");
    }
    store.close();
    engine::setLogToStandardError(true);
    return stored;
}

int countLines(const std::string& log, const std::string& wanted) {
    const std::vector<std::string> lines = hosttest::lines(log);
    return static_cast<int>(std::count(lines.begin(), lines.end(), wanted));
}

// The location of a node in a dump, for the pictures' checks.
dumptest::Bounds boundsOf(const std::optional<HostDump>& dump, const std::string& name) {
    const DumpNode* node = dump && dump->scene ? dump->scene->find(name) : nullptr;
    return node != nullptr ? node->bounds : dumptest::Bounds{};
}

// --- Section: the tests ---

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.valid()); }
    std::string path(const std::string& name) const { return scratch.path(name); }

    hosttest::TempDirectory scratch;
};

TEST_F(GameRunTest, RightAndWrongAnswersOfEveryKindToTheGameOverPanelAndTheBestsKeptByAWorseRun) {
    const std::string store = path("store.db");

    // --- The first run: right answers until each kind was answered, then three wrong taps. ---
    ScriptedRun first(scratch, "first", kSeed, store);
    RunPlayer player(first);
    ASSERT_TRUE(player.start());
    std::vector<std::pair<std::string, dumptest::Bounds>> questionShots;
    std::set<int> photographed;
    for (int answered = 0; player.kindsAnswered().size() < 3; ++answered) {
        ASSERT_LT(answered, 6) << "the seed gives no question of some kind early";
        if (photographed.insert(player.kind()).second) {
            const std::string shot = path("kind" + std::to_string(player.kind()) + ".png");
            first.shotAtTheEnd(shot);
            questionShots.push_back({shot, player.current().pictureBounds});
        }
        ASSERT_TRUE(player.answerRight());
    }
    ASSERT_TRUE(player.answerWrong(true));
    ASSERT_TRUE(player.answerWrong(false));
    ASSERT_TRUE(player.answerWrong(false));
    EXPECT_TRUE(player.current().gameOver);
    EXPECT_TRUE(player.current().homeButton);
    EXPECT_TRUE(player.current().retryButton);
    EXPECT_EQ(player.current().quizChildren, 0u) << "the quiz layer empties itself after the last life";
    EXPECT_FALSE(player.current().rewardOffer) << "a hint after the last life offers nothing";
    first.shotAtTheEnd(path("gameover.png"));

    const std::string firstLog = path("first.log");
    const std::optional<HostDump> end = first.finish(firstLog);
    ASSERT_TRUE(end);
    const std::string log = hosttest::readFile(firstLog);
    EXPECT_EQ(countLines(log, "In HUD GAMEOVER"), 1);
    for (const auto& [shot, bounds] : questionShots)
        expectPictureShows(shot, bounds);
    expectPictureShows(path("gameover.png"), boundsOf(end, "box"));

    const int firstScore = player.score();
    const int firstRow = player.bestRow();
    ASSERT_GT(firstScore, 0);
    const Stored afterFirst = readStore(store);
    EXPECT_EQ(afterFirst.highScore, firstScore);
    EXPECT_EQ(afterFirst.maxRow, firstRow);
    EXPECT_EQ(afterFirst.exp, firstScore);

    // --- A second, worse run on the same store: one right answer, then three wrong taps. ---
    ScriptedRun second(scratch, "second", kSeed, store);
    RunPlayer worse(second);
    ASSERT_TRUE(worse.start());
    ASSERT_TRUE(worse.answerRight());
    for (int wrong = 0; wrong < 3; ++wrong)
        ASSERT_TRUE(worse.answerWrong(false));
    EXPECT_TRUE(worse.current().gameOver);
    ASSERT_TRUE(second.finish(path("second.log")));
    EXPECT_EQ(countLines(hosttest::readFile(path("second.log")), "In HUD GAMEOVER"), 1);
    ASSERT_LT(worse.score(), firstScore);
    ASSERT_LT(worse.bestRow(), firstRow);

    const Stored afterSecond = readStore(store);
    EXPECT_EQ(afterSecond.highScore, firstScore) << "a worse score leaves the best";
    EXPECT_EQ(afterSecond.maxRow, firstRow) << "a shorter row leaves the best";
    EXPECT_EQ(afterSecond.exp, firstScore + worse.score()) << "every run's score is experience";
}

} // namespace
