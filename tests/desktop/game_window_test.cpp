// The real game in a window on an X server (CTest runs it under xvfb-run, label "window"), played by
// hand with real mouse clicks through xdotool: a tap on the menu's empty screen starts a run, the
// first question's right answer and then wrong ones end it, and the game-over panel's home button
// brings the menu back with the new high score. The click positions and the right answer come from
// headless runs of the same seed on copies of the same store, which show the same questions.
#include "tests/desktop/dump_reader.h"
#include "tests/desktop/host_process.h"

#include "bank/champion_bank.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using dumptest::DumpNode;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kHeight = 960;
constexpr const char* kSize = "540x960";
// A seed whose first question, reached from the menu of a store launched once before, is an
// ability question.
constexpr const char* kSeed = "3";
// Empty screen on the menu, in design units (y up): below the tap picture, above the buttons.
constexpr double kEmptyX = 270.0;
constexpr double kEmptyY = 200.0;

// --- Section: positions from a headless run ---

// A design point (y up) as a point of the window (y down); at this size one unit is one pixel.
struct WindowPoint {
    int x = 0;
    int y = 0;
};

WindowPoint windowPoint(double x, double y) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(kHeight - y))};
}

WindowPoint centreOf(const DumpNode& node) { return windowPoint(node.bounds.midX(), node.bounds.midY()); }

std::string featuredIcon(const ChampionRecord& champion) {
    const std::string& key = champion[ChampionField::kFeaturedKey];
    if (key == "passive") return champion[ChampionField::kPassiveFrame];
    if (key == "q") return champion[ChampionField::kQFrame];
    if (key == "w") return champion[ChampionField::kWFrame];
    if (key == "e") return champion[ChampionField::kEFrame];
    if (key == "r") return champion[ChampionField::kRFrame];
    return "";
}

// An ability question as a dump shows it: the centres of its nine options in the window, and the
// position (1 to 9) of the one that answers it.
struct AbilityQuestion {
    std::vector<WindowPoint> options;
    int right = 0;

    WindowPoint at(int position) const { return options[static_cast<std::size_t>(position - 1)]; }
};

// `problem` says what does not add up.
std::optional<AbilityQuestion> readAbilityQuestion(const std::string& json, std::string& problem) {
    const std::optional<dumptest::HostDump> dump = dumptest::readHostDump(json);
    if (!dump || !dump->scene) {
        problem = "unreadable dump";
        return std::nullopt;
    }
    const DumpNode& scene = *dump->scene;
    const DumpNode* picture = scene.find("questionPicture");
    if (picture == nullptr || scene.find("box1") != nullptr) {
        problem = "no ability question on screen";
        return std::nullopt;
    }
    // An ability icon: the right answer is its champion's portrait.
    std::vector<std::string> portraits;
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        const ChampionRecord champion = ChampionBank::record(index);
        if (featuredIcon(champion) == picture->frame) portraits.push_back(champion[ChampionField::kPortraitFrame]);
    }
    if (portraits.size() != 1) {
        problem = "the picture '" + picture->frame + "' is " + std::to_string(portraits.size()) + " rows of the bank";
        return std::nullopt;
    }
    AbilityQuestion question;
    for (int position = 1; position <= 9; ++position) {
        const DumpNode* option = scene.find("option" + std::to_string(position));
        if (option == nullptr || option->type != "ImageButton" || !option->enabled || option->children.empty()) {
            problem = "no option " + std::to_string(position);
            return std::nullopt;
        }
        question.options.push_back(centreOf(*option));
        if (option->children.front().frame == portraits.front()) question.right = position;
    }
    if (question.right == 0) {
        problem = "no option shows '" + portraits.front() + "'";
        return std::nullopt;
    }
    return question;
}

std::optional<WindowPoint> readHomeButton(const std::string& json) {
    const std::optional<dumptest::HostDump> dump = dumptest::readHostDump(json);
    if (!dump || !dump->scene || dump->scene->find("GameOver") == nullptr) return std::nullopt;
    const DumpNode* home = dump->scene->find("homeButton");
    if (home == nullptr || !home->enabled) return std::nullopt;
    return centreOf(*home);
}

// --- Section: the host in its window ---

// The windowed host and its log. Ended on leaving, whatever happened to the test.
class WindowHost {
public:
    WindowHost(const hosttest::TempDirectory& directory, std::string logPath) : scratch(directory), log(logPath) {}
    ~WindowHost() {
        if (stop(milliseconds(10000)) == -1 && pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            status = hosttest::waitProcess(pid);
        }
    }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    bool start(const std::vector<std::string>& arguments, const hosttest::EnvironmentChanges& environment) {
        std::vector<std::string> command = {hosttest::kHostPath};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid = hosttest::startProcess(command, scratch.path("window.out"), scratch.path("window.err"), environment);
        return pid > 0;
    }

    bool running() {
        if (pid <= 0 || status) return false;
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) != pid) return true;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
        return false;
    }

    std::vector<std::string> logged() const { return hosttest::lines(hosttest::readFile(log)); }

    // Reads the log every 20 ms until `seen` accepts its lines, for at most `limit` and no longer
    // than the host runs (it writes a line before the frame goes on, so none comes after its end).
    bool waitForLog(const std::function<bool(const std::vector<std::string>&)>& seen, milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (true) {
            const bool alive = running();
            if (seen(logged())) return true;
            if (!alive || Clock::now() >= end) return false;
            std::this_thread::sleep_for(milliseconds(20));
        }
    }

    // The host ends its frame loop on the signal and writes its exit files; its status says it was
    // stopped (128 and the signal's number). The status, or -1 when it was still running after `limit`.
    int stop(milliseconds limit) {
        if (running()) ::kill(pid, SIGTERM);
        const Clock::time_point end = Clock::now() + limit;
        while (running() && Clock::now() < end)
            std::this_thread::sleep_for(milliseconds(20));
        return status.value_or(-1);
    }

    std::string errors() const { return hosttest::readFile(scratch.path("window.err")); }

private:
    const hosttest::TempDirectory& scratch;
    std::string log;
    pid_t pid = -1;
    std::optional<int> status;
};

std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The lines after the first one equal to `line` (none when it is absent).
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, lines.end());
}

TEST(GameWindow, ClicksStartARunAnswerToItsEndAndGoHome) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
    hosttest::TempDirectory scratch;
    ASSERT_TRUE(scratch.valid());
    const std::string store = scratch.path("store.db");

    // Launched once before, so the menu shows no introduction. The headless runs play on copies
    // of that store, so that they draw what the window will; how long an answer takes changes its
    // points but no draw. They run as the headless tests do, away from the X server (whose D-Bus
    // session keeps allocations past exit), with the leak check on.
    const hosttest::EnvironmentChanges noDisplay = {{"DISPLAY", std::nullopt}};
    const hosttest::ProcessResult launched = hosttest::runProcess(
        scratch, "launch", {hosttest::kHostPath, "--headless", "--frames", "2", "--store", store}, noDisplay);
    ASSERT_EQ(launched.status, 0) << launched.err;
    const auto headless = [&](const std::string& name, const std::string& commands) {
        std::filesystem::copy_file(store, scratch.path(name + ".db"));
        hosttest::writeFile(scratch.path(name + ".txt"), commands);
        return hosttest::runProcess(scratch, name,
                                    {hosttest::kHostPath, "--headless", "--size", kSize, "--seed", kSeed, "--store",
                                     scratch.path(name + ".db"), "--script", scratch.path(name + ".txt")},
                                    noDisplay);
    };
    char tap[64];
    std::snprintf(tap, sizeof tap, "tap %.1f %.1f\n", kEmptyX, kEmptyY);
    // From the menu, a tap on empty screen and the first question once its buttons are in: the
    // menu leaves in half a second, and the options take taps once they show, the top row 0.875 s
    // after the question.
    const std::string toFirst = std::string(tap) + "wait 1.6\n";
    const hosttest::ProcessResult firstRun = headless("first", toFirst + "dump " + scratch.path("first.json") + "\n");
    ASSERT_EQ(firstRun.status, 0) << firstRun.err;
    std::string problem;
    const std::optional<AbilityQuestion> first =
        readAbilityQuestion(hosttest::readFile(scratch.path("first.json")), problem);
    ASSERT_TRUE(first) << "first question: " << problem;
    // Its right answer, the second question, then every key in turn until the lives are gone.
    std::string commands =
        toFirst + "press " + std::to_string(first->right) + "\nwait 1.1\ndump " + scratch.path("second.json") + "\n";
    for (int round = 0; round < 6; ++round)
        for (int key = 1; key <= 9; ++key)
            commands += "press " + std::to_string(key) + "\nwait 0.1\n";
    commands += "wait 2\ndump " + scratch.path("over.json") + "\n";
    const hosttest::ProcessResult secondRun = headless("second", commands);
    ASSERT_EQ(secondRun.status, 0) << secondRun.err;
    const std::optional<AbilityQuestion> second =
        readAbilityQuestion(hosttest::readFile(scratch.path("second.json")), problem);
    ASSERT_TRUE(second) << "second question: " << problem;
    const std::optional<WindowPoint> home = readHomeButton(hosttest::readFile(scratch.path("over.json")));
    ASSERT_TRUE(home) << "the headless run did not reach the game-over panel";

    // In the sanitizer build the leak check stays off for the windowed run only: the GL driver and
    // D-Bus keep allocations past exit in libraries unloaded by then.
    hosttest::EnvironmentChanges environment;
    if (const char* options = std::getenv("ASAN_OPTIONS"))
        environment["ASAN_OPTIONS"] = std::string(options) + ":detect_leaks=0";
    // Without a window manager the focus follows the pointer, and SDL drops a click that it reads
    // within 10 ms of the focus coming in, as the click that focused the window; a host busy with
    // its first frame reads both at once. A finger on a phone has no such click.
    environment["SDL_MOUSE_FOCUS_CLICKTHROUGH"] = "1";
    const std::string dump = scratch.path("exit.json");
    WindowHost host(scratch, scratch.path("window.log"));
    // The frame limit only ends a run whose clicks went astray (about a minute at 60 frames a second).
    ASSERT_TRUE(host.start({"--size", kSize, "--store", store, "--seed", kSeed, "--log", scratch.path("window.log"),
                            "--dump", dump, "--frames", "3600"},
                           environment));

    const auto xdotool = [&scratch](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {VANTREL_XDOTOOL};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return hosttest::runProcess(scratch, "xdotool", command);
    };
    // The window, once it is mapped: asked again every 50 ms, for at most 20 s.
    std::string window;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
         window.empty() && host.running() && Clock::now() < end;) {
        const hosttest::ProcessResult search = xdotool({"search", "--onlyvisible", "--name", "^Vantrel$"});
        const std::vector<std::string> found = hosttest::lines(search.out);
        if (search.status == 0 && !found.empty())
            window = found.front();
        else
            std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_FALSE(window.empty()) << "no window: " << host.errors();
    const auto click = [&](WindowPoint point) {
        return xdotool({"mousemove", "--window", window, "--sync", std::to_string(point.x), std::to_string(point.y),
                        "click", "1"})
            .status;
    };
    const auto has = [](const std::string& line) {
        return [line](const std::vector<std::string>& lines) { return countOf(lines, line) > 0; };
    };

    // The menu waits for its tap: no run before the click on empty screen, one after it.
    EXPECT_EQ(countOf(host.logged(), "Ability question"), 0u);
    ASSERT_EQ(click(windowPoint(kEmptyX, kEmptyY)), 0);
    ASSERT_TRUE(host.waitForLog(has("Ability question"), milliseconds(5000))) << "no run started";

    // The first question's right answer builds the second, an ability question too; three of its
    // wrong answers take the three lives.
    // The options take clicks once the player can see them, the next question's also only a moment
    // after the click that completed the one before: a click before then is taken by none, and
    // the player clicks again. A wrong option costs a life once; it is gone after that.
    const auto twoQuestions = [](const std::vector<std::string>& lines) {
        return countOf(lines, "Ability question") >= 2;
    };
    bool answered = false;
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        ASSERT_EQ(click(first->at(first->right)), 0);
        answered = host.waitForLog(twoQuestions, milliseconds(1000));
    }
    ASSERT_TRUE(answered) << "the right answer was not taken";
    bool over = false;
    for (int attempt = 0; attempt < 5 && !over; ++attempt) {
        int wrong = 0;
        for (int position = 1; position <= 9 && wrong < 3; ++position) {
            if (position == second->right) continue;
            ASSERT_EQ(click(second->at(position)), 0);
            ++wrong;
        }
        over = host.waitForLog(has("In HUD GAMEOVER"), milliseconds(1000));
    }
    ASSERT_TRUE(over) << "three wrong answers did not end the run:\n" << hosttest::readFile(scratch.path("window.log"));

    // The panel is up once it has logged its start; home builds a new menu, whose two panels log
    // theirs in turn. A run that scores this little is shown no advert over the panel.
    const auto panelsAfterTheEnd = [](std::size_t count) {
        return [count](const std::vector<std::string>& lines) {
            return countOf(after(lines, "In HUD GAMEOVER"), "init!!!!!!") >= count;
        };
    };
    ASSERT_TRUE(host.waitForLog(panelsAfterTheEnd(1), milliseconds(5000))) << "no game-over panel";
    EXPECT_EQ(countOf(host.logged(), "vantrel: the game is covered by a video or an advert"), 0u);
    // Its buttons take clicks once it has faded in, a quarter of a second after it appeared: a
    // click before then is taken by neither, and the player clicks again.
    bool menuAgain = false;
    for (int attempt = 0; attempt < 5 && !menuAgain; ++attempt) {
        ASSERT_EQ(click(*home), 0);
        menuAgain = host.waitForLog(panelsAfterTheEnd(3), milliseconds(1000));
    }
    ASSERT_TRUE(menuAgain) << "no menu after the home button:\n" << hosttest::readFile(scratch.path("window.log"));

    ASSERT_EQ(host.stop(milliseconds(20000)), 128 + SIGTERM) << host.errors();
    const std::vector<std::string> logged = host.logged();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.starts_with("vantrel: 540x960 window, "); }));
    EXPECT_EQ(countOf(logged, "In HUD GAMEOVER"), 1u);

    // The exit dump shows the menu alone, with the run's score as its high score: the clicked right
    // answer scored, and the score panel posted that score.
    const std::optional<dumptest::HostDump> exit = dumptest::readHostDump(hosttest::readFile(dump));
    ASSERT_TRUE(exit && exit->scene) << "unreadable exit dump";
    EXPECT_NE(exit->scene->find("MainScene"), nullptr);
    EXPECT_EQ(exit->scene->find("GameOver"), nullptr);
    EXPECT_EQ(exit->scene->find("GameScene"), nullptr);
    EXPECT_EQ(exit->scene->find("FirstTimeScene"), nullptr);
    const DumpNode* highScore = exit->scene->find("highScoreLabel");
    ASSERT_NE(highScore, nullptr);
    const std::string prefix = "High Score: ";
    ASSERT_TRUE(highScore->text.starts_with(prefix)) << highScore->text;
    const std::string score = highScore->text.substr(prefix.size());
    // One ability question answered at once scores 300 x 2 / 0.1 points at most.
    EXPECT_GT(std::atoi(score.c_str()), 0) << "no right answer scored";
    EXPECT_LE(std::atoi(score.c_str()), 6000);
    const DumpNode* maxRow = exit->scene->find("maxRowLabel");
    ASSERT_NE(maxRow, nullptr);
    EXPECT_EQ(maxRow->text, "Max Row: 1");
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&score](const std::string& line) {
                                return line.starts_with("vantrel: posted " + score + " to the leaderboard ");
                            }))
        << "the score " << score << " was not posted";
}

} // namespace
