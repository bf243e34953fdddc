// The monkey's events and checks. Events are queued for the frame that follows, as the host's own
// input is; the checks run at frame boundaries, when no callback is in flight and the release pool
// has been drained, so a registered pointer that names no node of the tree is a dangling one.
#include "desktop/monkey.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/touch.h"
#include "platform/wrapper.h"
#include "play/quizer.h"
#include "progress/daily_challenge.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "progress/practice_run.h"

namespace {

using engine::Director;
using engine::Node;

// Experience from which the level is 30 and a run earns LP instead.
constexpr int kLevelThirtyExp = 2175000;
constexpr int kLpCap = 700;

// Reached by a walk from the root; compares addresses only, never looks through the pointer.
bool reaches(Node* root, const void* target) {
    if (root == nullptr) return false;
    if (root == target) return true;
    for (Node* child : root->getChildren())
        if (reaches(child, target)) return true;
    return false;
}

long long countTree(Node* root) {
    if (root == nullptr) return 0;
    long long count = 1;
    for (Node* child : root->getChildren())
        count += countTree(child);
    return count;
}

Node* findNamed(Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findNamed(child, name)) return found;
    return nullptr;
}

void collectButtons(Node* root, std::vector<engine::ImageButton*>& buttons) {
    if (root == nullptr || !root->isVisible()) return;
    if (auto* button = dynamic_cast<engine::ImageButton*>(root); button != nullptr && button->takesTouches())
        buttons.push_back(button);
    for (Node* child : root->getChildren())
        collectButtons(child, buttons);
}

} // namespace

Monkey::Monkey(long long events, std::uint32_t monkeySeed, KeyPresser pressKey)
    : eventsLeft(events), seed(monkeySeed), press(std::move(pressKey)), generator(monkeySeed) {}

bool Monkey::frame(float) {
    checkRegistry();
    followRuns();
    noteScreens();
    // About one frame in three carries an event: fast enough to reach every panel, slow enough
    // for the fades and slides between them to run.
    if (eventsLeft > 0 && uniform() < 0.35) event();
    return eventsLeft > 0 && faults == 0;
}

// --- Section: checks ---

void Monkey::checkRegistry() {
    Node* scene = Director::getInstance().getRunningScene();
    // A scene built while only the overlay ran (a stand-in closed, and the touch after it reached
    // the game) waits for the game's next frame to come in; its screens are registered already.
    Node* pending = Director::getInstance().getPendingScene();
    const struct {
        const char* name;
        const void* pointer;
    } registered[] = {{"score panel", dynamic_cast<const Node*>(wrapper::getHUD())},
                      {"free-stuff panel", dynamic_cast<const Node*>(wrapper::getFS())},
                      {"main menu", dynamic_cast<const Node*>(wrapper::getMS())}};
    for (const auto& entry : registered)
        if (entry.pointer != nullptr && !reaches(scene, entry.pointer) && !reaches(pending, entry.pointer))
            fault(std::string("the registered ") + entry.name + " is no node of the running scene");
}

Monkey::Figures Monkey::stored() {
    return Figures{wrapper::loadData("exp"), wrapper::loadData("lp"), wrapper::loadData("highScore"),
                   wrapper::loadData("maxRow")};
}

std::string Monkey::describe(const Figures& f) {
    return "exp " + std::to_string(f.exp) + ", lp " + std::to_string(f.lp) + ", high score " +
           std::to_string(f.highScore) + ", best row " + std::to_string(f.maxRow);
}

void Monkey::followRuns() {
    Director& director = Director::getInstance();
    auto* hud = dynamic_cast<HUD*>(findNamed(director.getRunningScene(), "HUD"));
    if (hud == nullptr) abandonedPanel = nullptr;
    if (hud != nullptr && hud == abandonedPanel) return;
    if (runPanel != nullptr && !runEnded) {
        // Touches held while in the background all reach the game in the frame it comes back, so a
        // run can end and its scene go home, or to the next run, within one frame; the end of the
        // run handed its figures to the next screen, and those are checked then.
        if (hud == runPanel && hud->isGameOver())
            checkEnd(hud->score, hud->maxRow);
        else if (hud != runPanel)
            checkEnd(PointSystem::getCurrentVariable(0), PointSystem::getCurrentVariable(1));
    }
    // A panel at the address of the last one, which ended, is a new run's.
    if (hud != nullptr && !hud->isGameOver() && (hud != runPanel || runEnded)) {
        // A new run. Between runs nothing may have touched the figures the last one stored.
        const Figures now = stored();
        if (haveAfterEnd && !(now == afterEnd))
            fault("the figures changed after the run that stored them: " + describe(now) + " against " +
                  describe(afterEnd));
        // Every live node belongs to the running scene or the overlay: a screen that left nothing
        // behind brings the count back to where the first run found it.
        const long long stray = static_cast<long long>(Node::liveCount()) - countTree(director.getRunningScene()) -
                                countTree(director.getOverlay());
        if (strayBaseline < 0) strayBaseline = stray;
        largestStray = std::max(largestStray, stray);
        if (stray > strayBaseline)
            fault(std::to_string(stray - strayBaseline) + " more nodes outside every tree than at the first run");
        runPanel = hud;
        runEnded = false;
        // One ordinary run in five is played mostly right, so that runs reach the scores that
        // bring an interstitial; a daily run (ten questions) or a practice seldom can.
        playingWell = uniform() < 0.2 && !DailyChallenge::active() && !PracticeRun::active();
        atStart = now;
        haveAfterEnd = false;
        ++runsStarted;
    }
    if (hud == nullptr) runPanel = nullptr;
}

void Monkey::checkEnd(int score, int bestRow) {
    runEnded = true;
    Figures expected = atStart;
    // A practice counts nothing; every other run (a daily one too) counts as its figures say.
    if (PracticeRun::active()) {
    } else if (atStart.exp < kLevelThirtyExp)
        expected.exp = atStart.exp + score;
    else if (atStart.lp + score / 2500 > 0)
        expected.lp = std::min(atStart.lp + score / 2500, kLpCap);
    if (!PracticeRun::active()) {
        expected.highScore = std::max(atStart.highScore, score);
        expected.maxRow = std::max(atStart.maxRow, bestRow);
    }
    const Figures now = stored();
    if (!(now == expected))
        fault("run " + std::to_string(runsStarted) + " stored " + describe(now) + ", its own figures give " +
              describe(expected));
    // Only 1 means doubled: any other stored value (0, or -1 from an older or damaged store) is not.
    if (wrapper::loadData("x2Score") == 1) fault("a doubled score outlived its run");
    afterEnd = expected;
    haveAfterEnd = true;
    ++runsChecked;
}

void Monkey::noteScreens() {
    Director& director = Director::getInstance();
    Node* overlay = director.getOverlay();
    for (const char* panel : {"rewardPopUp", "rewardedVideo", "interstitial", "leaderboards", "toast", "banner"})
        if (overlay->getChildByName(panel) != nullptr) screens.insert(panel);
    Node* scene = director.getRunningScene();
    if (Node* intro = findNamed(scene, "FirstTimeScene"); intro != nullptr && intro->isVisible())
        screens.insert("introduction");
    if (findNamed(scene, "GameOver") != nullptr) screens.insert("game over");
    if (findNamed(scene, "MainScene") != nullptr) screens.insert("menu");
    for (const char* panel : {"FreeStuff", "MoreGames"})
        if (Node* found = findNamed(scene, panel); found != nullptr && found->getChildrenCount() > 0)
            screens.insert(panel);
    if (auto* quizer = dynamic_cast<Quizer*>(findNamed(scene, "Quizer")); quizer != nullptr && quizer->answerMenu)
        screens.insert("question " + std::to_string(quizer_state::state()));
    if (inBackground) screens.insert("background");
    noteAddedScreens(scene);
}

bool Monkey::tapRightAnswer() {
    Director& director = Director::getInstance();
    auto* quizer = dynamic_cast<Quizer*>(findNamed(pressableRoot(director.getRunningScene()), "Quizer"));
    if (quizer == nullptr || quizer->answerMenu == nullptr) return false;
    const std::vector<int>& right = quizer_state::correctTags();
    std::vector<int> wanted;
    if (quizer_state::state() == 2) {
        const auto reach = static_cast<std::size_t>(quizer_state::PosReach());
        if (reach >= 1 && reach <= right.size()) wanted.push_back(right[reach - 1]);
    } else {
        wanted = right;
    }
    for (const int tag : wanted) {
        auto* button = dynamic_cast<engine::ImageButton*>(quizer->answerMenu->getChildByTag(tag));
        if (button == nullptr || !button->takesTouches() || !button->isVisibleInTree()) continue;
        const engine::Rect box = button->getWorldBoundingBox();
        const engine::Vec2 centre(box.getMidX(), box.getMidY());
        director.queueTouch(engine::TouchPhase::Began, centre);
        director.queueTouch(engine::TouchPhase::Ended, centre);
        return true;
    }
    return false;
}

Node* Monkey::pressableRoot(Node* scene) {
    // The review and the pause panel take every touch while they are up: only their own buttons
    // can be pressed then.
    for (const char* panel : {"RunReview", "PausePanel"})
        if (Node* found = findNamed(scene, panel)) return found;
    return scene;
}

void Monkey::noteAddedScreens(Node* scene) {
    // The panels the game adds over a run and its end.
    if (findNamed(scene, "PausePanel") != nullptr) screens.insert("pause");
    if (findNamed(scene, "RunReview") != nullptr) screens.insert("review");
    if (findNamed(scene, "ResumePanel") != nullptr) screens.insert("resume offer");
    if (findNamed(scene, "DailyPanel") != nullptr) screens.insert("daily result");
    if (findNamed(scene, "StatsPanel") != nullptr) screens.insert("stats");
    if (findNamed(scene, "PracticeDone") != nullptr) screens.insert("practice done");
    if (findNamed(scene, "dailyLine") != nullptr) screens.insert("daily game over");
    if (PracticeRun::active() && findNamed(scene, "Quizer") != nullptr) screens.insert("practice");
}

void Monkey::fault(const std::string& what) {
    ++faults;
    std::fprintf(stderr, "monkey: fault after %lld events: %s\n", eventsMade, what.c_str());
}

// --- Section: events ---

void Monkey::event() {
    --eventsLeft;
    ++eventsMade;
    Director& director = Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    // Two statements, not two arguments of one call: the order of the draws, and so the replay of
    // a seed, must not depend on the compiler. The height is drawn first, as GCC's builds always
    // did, so that the seeds played on them replay as before.
    // Now and then a run played well, mostly right answers: random taps alone seldom make a run
    // long enough to reach what follows a high score.
    if (playingWell && uniform() < 0.9 && tapRightAnswer()) return;
    auto randomPoint = [&] {
        const float y = static_cast<float>(uniform()) * visible.height;
        const float x = static_cast<float>(uniform()) * visible.width;
        return engine::Vec2(x, y);
    };
    const double roll = uniform();
    if (roll < 0.35) {
        const engine::Vec2 point = randomPoint();
        director.queueTouch(engine::TouchPhase::Began, point);
        director.queueTouch(engine::TouchPhase::Ended, point);
    } else if (roll < 0.65) {
        // A button on screen, the stand-ins' included: random points alone seldom find the small ones.
        std::vector<engine::ImageButton*> buttons;
        collectButtons(director.getOverlay(), buttons);
        collectButtons(pressableRoot(director.getRunningScene()), buttons);
        if (buttons.empty()) return;
        const engine::Rect box =
            buttons[static_cast<std::size_t>(below(static_cast<int>(buttons.size())))]->getWorldBoundingBox();
        const engine::Vec2 centre(box.getMidX(), box.getMidY());
        director.queueTouch(engine::TouchPhase::Began, centre);
        director.queueTouch(engine::TouchPhase::Ended, centre);
    } else if (roll < 0.72) {
        // A drag: down on one spot, up on another, which must press nothing.
        director.queueTouch(engine::TouchPhase::Began, randomPoint());
        director.queueTouch(engine::TouchPhase::Moved, randomPoint());
        director.queueTouch(engine::TouchPhase::Ended, randomPoint());
    } else if (roll < 0.955) {
        static const char* const keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "h", "escape"};
        press(keys[below(11)]);
    } else if (roll < 0.96) {
        // The system ends the game and the player starts it again: the run in play, if any, is
        // neither ended nor checked now; the menu offers it, and its end is checked when it comes.
        // Counted again, as one run, if the menu continues it.
        if (runPanel != nullptr && !runEnded) {
            abandonedPanel = runPanel;
            runPanel = nullptr;
            --runsStarted;
        }
        press("relaunch");
    } else {
        press(inBackground ? "foreground" : "background");
        inBackground = !inBackground;
    }
}

double Monkey::uniform() { return static_cast<double>(static_cast<std::uint32_t>(generator()) >> 8) / 16777216.0; }

int Monkey::below(int count) { return std::min(count - 1, static_cast<int>(uniform() * count)); }

std::string Monkey::summary() const {
    std::string reached;
    for (const std::string& screen : screens)
        reached += (reached.empty() ? "" : ", ") + screen;
    char line[256];
    std::snprintf(line, sizeof line,
                  "monkey: seed %u, %lld events, %lld runs started, %lld runs checked, %zu screens reached, "
                  "%lld stray nodes at most, %lld faults",
                  seed, eventsMade, runsStarted, runsChecked, screens.size(), largestStray, faults);
    return std::string(line) + " (" + reached + ")";
}
