// The bot's play, screen by screen: the stand-in panels first (they cover everything), then the
// introduction, the game-over panel, a question, the menu. It finds what it taps by the names the
// game gives its nodes, and taps only buttons that are shown and enabled, as a finger would find
// them; what is right it reads from the quiz layer's question state.
#include "desktop/bot.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scroll_view.h"
#include "engine/core/touch.h"
#include "engine/testing/harness.h"
#include "platform/wrapper.h"
#include "play/quizer.h"
#include "progress/daily_challenge.h"
#include "progress/hud.h"
#include "progress/run_record.h"
#include "progress/saved_run.h"
#include "scenes/pause_panel.h"
#include "scenes/run_review.h"

namespace {

using engine::Director;
using engine::Node;

// A goal on the menu not in reach for this long is given up.
constexpr double kGoalPatience = 3.0;

Node* findNode(Node* root, const std::function<bool(Node*)>& test) {
    return engine::testing::Harness::findFirst(root, test);
}

// A button that would take a touch now: shown and enabled. In the overlay or the running scene.
engine::ImageButton* activeButton(Node* root, const std::string& name) {
    return dynamic_cast<engine::ImageButton*>(findNode(root, [&name](Node* node) {
        const auto* button = dynamic_cast<const engine::ImageButton*>(node);
        return button != nullptr && node->getName() == name && button->isEnabled() && node->isVisibleInTree();
    }));
}

engine::ImageButton* activeInScene(const std::string& name) {
    return activeButton(Director::getInstance().getRunningScene(), name);
}

Node* overlayPanel(const char* name) { return Director::getInstance().getOverlay()->getChildByName(name); }

template <class T> T* findType(const char* name) {
    return dynamic_cast<T*>(
        findNode(Director::getInstance().getRunningScene(), [name](Node* node) { return node->getName() == name; }));
}

long long countTree(const Node* root) {
    long long count = 1;
    for (const Node* child : root->getChildren())
        count += countTree(child);
    return count;
}

// The resident set of this process, for the soak.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Live nodes but the stand-ins' overlay, whose toasts come and go on their own clock.
std::size_t gameNodes() {
    return Node::liveCount() - static_cast<std::size_t>(countTree(Director::getInstance().getOverlay()));
}

} // namespace

Bot::Bot(const BotOptions& botOptions, ShotWriter shotWriter)
    : options(botOptions), shot(std::move(shotWriter)), generator(botOptions.seed) {}

bool Bot::frame(float dt) {
    if (inRun) runTime += dt;
    if (sinceScored >= 0.0) sinceScored += dt;
    if (sinceWrong >= 0.0) sinceWrong += dt;
    onQuestion += dt;
    if (sinceRight >= 0.0) sinceRight += dt;
    onScreen += dt;
    wait -= dt;
    // The score pop-up of the question just completed, half a second in, at its brightest.
    if (sinceScored >= 0.5) {
        sinceScored = -1.0;
        picture("score_pop_up", 0.0);
    }
    feedbackPictures();
    if (wait <= 0.0) {
        // A screen whose goal is out of reach waits a little and looks again.
        if (!(playOverlay() || playPause() || playIntroduction() || playResume() || playReview() || playGameOver() ||
              playQuestion() || playMenu()))
            wait = 0.1;
    }
    if (failure) return false;
    return options.runs == 0 || finished < options.runs;
}

// --- Section: screens ---

bool Bot::playOverlay() {
    Node* overlay = Director::getInstance().getOverlay();
    if (overlayPanel("rewardedVideo") != nullptr) {
        // Watched through: the stand-in grants the reward when it ends.
        if (!picture("rewarded_video", 1.0)) return true;
        wait = 0.25;
        return true;
    }
    if (overlayPanel("rewardPopUp") != nullptr) {
        if (!picture("reward_pop_up", 0.3)) return true;
        // Pictures want the video too.
        const bool accept = uniform() < 0.8 || !options.pictureDirectory.empty();
        // A reward already held is offered with no video, only a button that closes the pop-up.
        engine::ImageButton* accepting = accept ? activeButton(overlay, "acceptButton") : nullptr;
        tap(accepting != nullptr ? accepting : activeButton(overlay, "declineButton"));
        think(0.3, 0.8);
        return true;
    }
    for (const char* panel : {"interstitial", "leaderboards"}) {
        if (overlayPanel(panel) != nullptr) {
            if (!picture(panel, 0.3)) return true;
            tap(activeButton(overlayPanel(panel), "closeButton"));
            think(0.4, 1.0);
            return true;
        }
    }
    return false;
}

bool Bot::playIntroduction() {
    engine::ImageButton* start = activeInScene("letsStartButton");
    if (start == nullptr) return false;
    if (!picture("introduction", 0.6)) return true;
    tap(start);
    think(0.5, 1.2);
    return true;
}

bool Bot::playResume() {
    engine::ImageButton* keep = activeInScene("continueButton");
    engine::ImageButton* drop = activeInScene("giveUpButton");
    if (keep == nullptr || drop == nullptr) return false;
    if (!picture("resume_offer", 0.3)) return true;
    if (uniform() < 0.15) {
        // Given up, the run ends at once and stores what it had: said first, as before the tap
        // that takes a last life, so that a kill test knows the figures about to be stored.
        const std::optional<SavedRun> kept = SavedRunStore::load();
        noteRunStart();
        engine::log("bot ending run %lld: score %d, best row %d, x2 %d", runNumber, kept ? kept->score : 0,
                    kept ? kept->maxRow : 0, wrapper::loadData("x2Score"));
        std::printf("bot gave up run %lld: score %d, best row %d\n", runNumber, kept ? kept->score : 0,
                    kept ? kept->maxRow : 0);
        std::fflush(stdout);
        tap(drop);
    } else {
        continuing = true;
        tap(keep);
    }
    think(0.5, 1.0);
    return true;
}

bool Bot::playGameOver() {
    HUD* hud = findType<HUD>("HUD");
    if (hud == nullptr || !hud->isGameOver()) return false;
    if (!reported) {
        // The run's results are in the store by now: the end of a run writes them at once.
        reported = true;
        inRun = false;
        ++finished;
        questionMenu = nullptr;
        std::printf("bot run %lld: score %d, best row %d, questions %d, time %.1f s, nodes %zu, rss %ld kB, "
                    "stored exp %d, lp %d, high score %d, best row %d\n",
                    runNumber, hud->score, hud->maxRow, questions, runTime, gameNodes(), residentKilobytes(),
                    wrapper::loadData("exp"), wrapper::loadData("lp"), wrapper::loadData("highScore"),
                    wrapper::loadData("maxRow"));
        if (DailyChallenge::active()) {
            // What the day asked, so that two builds (or two players) can be compared question by question.
            const std::optional<DailyChallenge::Result> result = DailyChallenge::todaysResult();
            std::printf("bot daily %s: %s, asked", DailyChallenge::formatDate(DailyChallenge::today()).c_str(),
                        result ? result->marks.c_str() : "no result");
            for (const ReviewedQuestion& asked : RunRecord::questions())
                std::printf(" | %s", asked.picture.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
        // A look at the review now and then; every time while pictures are wanted, until it has one.
        reviewPlanned = uniform() < 0.3 || (!options.pictureDirectory.empty() && !taken("review"));
        // The panel counts its figures up before a player reads them.
        think(1.5, 2.5);
        return true;
    }
    if (options.runs != 0 && finished >= options.runs) return true;
    if (!picture("game_over", 0.0)) return true;
    if (openReview()) return true;
    const bool home = uniform() < 0.5;
    engine::ImageButton* button = activeInScene(home ? "homeButton" : "retryButton");
    if (button == nullptr) button = activeInScene(home ? "retryButton" : "homeButton");
    if (!tap(button)) return false;
    think(0.8, 1.5);
    return true;
}

void Bot::noteRunStart() {
    inRun = true;
    reported = false;
    ++runNumber;
    questions = 0;
    runTime = 0.0;
    questionMenu = nullptr;
    onMenu = false;
    menuGoals.clear();
}

bool Bot::playQuestion() {
    HUD* hud = findType<HUD>("HUD");
    auto* quizer = findType<Quizer>("Quizer");
    if (hud == nullptr || quizer == nullptr || hud->isGameOver()) return false;
    if (reported) noteRunStart();
    engine::Menu* menu = quizer->answerMenu;
    if (menu == nullptr || menu->getParent() != quizer) return false;

    // A new answer menu is a new question; the one before was completed.
    if (questionMenu.get() != menu) {
        if (continuing) {
            // The continued run as the game shows it: its figures, the options on the grid and
            // the answers in their slots, for a kill test to compare with the run it kept.
            continuing = false;
            std::string options;
            for (int tag = 1; tag <= 9; ++tag)
                options += menu->getChildByTag(tag) != nullptr ? '1' : '0';
            std::string slots;
            for (int slot = 1; slot <= 5; ++slot)
                slots += quizer->getChildByName("placed" + std::to_string(slot)) != nullptr ? '1' : '0';
            std::printf("bot continued run %lld: lives %d, score %d, row %d, best row %d, kind %d, options %s, "
                        "slots %s\n",
                        runNumber, hud->lives, hud->score, hud->row, hud->maxRow, quizer_state::state(),
                        options.c_str(), slots.c_str());
            std::fflush(stdout);
        } else if (questionMenu) {
            ++questions;
            sinceScored = 0.0;
        }
        questionMenu = menu;
        onQuestion = 0.0;
        wrongFirst = uniform() >= options.accuracy;
        hintPlanned = uniform() < 0.08;
        pausePlanned = uniform() < 0.04 || (!options.pictureDirectory.empty() && !taken("pause_panel"));
        // The options fade in row by row over a second; a player reads the question meanwhile.
        think(0.5, 1.2);
        return true;
    }

    const int kind = quizer_state::state();
    if (!picture("question_kind" + std::to_string(kind), 1.1)) return true;
    if (pauseNow()) return true;
    // The champion question's long bonus bar, half drained.
    if (kind == 2 && !options.pictureDirectory.empty() && !taken("bonus_bar")) {
        if (onQuestion < 4.0) {
            wait = 4.0 - onQuestion;
            return true;
        }
        if (!picture("bonus_bar", 0.0)) return true;
    }
    const std::vector<int>& right = quizer_state::correctTags();
    auto button = [menu](int tag) -> engine::ImageButton* {
        auto* found = dynamic_cast<engine::ImageButton*>(menu->getChildByTag(tag));
        return found != nullptr && found->takesTouches() ? found : nullptr;
    };

    const bool throwing = questions >= options.questionsPerRun;
    if (wrongFirst || throwing) {
        std::vector<engine::ImageButton*> wrong;
        for (int tag = 1; tag <= 9; ++tag)
            if (std::find(right.begin(), right.end(), tag) == right.end() && button(tag) != nullptr)
                wrong.push_back(button(tag));
        if (!wrong.empty()) {
            if (hud->lives <= 1) logEnding(hud);
            tap(wrong[static_cast<std::size_t>(uniform() * static_cast<double>(wrong.size()))]);
            sinceWrong = 0.0;
            wrongFirst = false;
            think(0.4, 1.0);
            return true;
        }
    }
    if (hintPlanned && quizer->hintButton != nullptr && quizer->hintButton->isEnabled()) {
        hintPlanned = false;
        tap(quizer->hintButton);
        think(0.4, 1.0);
        return true;
    }
    engine::ImageButton* next = nullptr;
    if (kind == 2) {
        const auto reach = static_cast<std::size_t>(quizer_state::PosReach());
        if (reach >= 1 && reach <= right.size()) next = button(right[reach - 1]);
    } else {
        for (int tag : right)
            if ((next = button(tag)) != nullptr) break;
    }
    if (!tap(next)) return false;
    sinceRight = 0.0;
    think(0.3, 0.9);
    return true;
}

bool Bot::playMenu() {
    if (findType<Node>("MainScene") == nullptr) {
        onMenu = false;
        return false;
    }
    if (!onMenu) {
        // A new visit: now and then a look at a panel before the run.
        onMenu = true;
        menuGoals.clear();
        goalWait = 0.0;
        const bool everyPanel = !options.pictureDirectory.empty() && picturesTaken.size() < 12;
        const double roll = uniform();
        if (everyPanel || roll < 0.2) {
            const char* watch = uniform() < 0.5 ? "livesButton" : "doubleScoreButton";
            menuGoals.insert(menuGoals.end(), {"giftsButton", "picture:free_stuff", watch, "backButton"});
        }
        if (everyPanel || (roll >= 0.2 && roll < 0.25))
            menuGoals.insert(menuGoals.end(), {"moreGamesButton", "picture:more_games", "backButton"});
        if (everyPanel || (roll >= 0.25 && roll < 0.3)) menuGoals.emplace_back("scoresButton");
        // The day's run first, as a player coming back each day would; once it was played, the
        // daily button shows its result now and then.
        const bool dailyShown = options.daily && findType<Node>("dailyButton") != nullptr;
        if (dailyShown && !DailyChallenge::startedToday()) {
            menuGoals.emplace_back("dailyButton");
            think(1.2, 1.8);
            return true;
        }
        const bool pictures = !options.pictureDirectory.empty();
        if (dailyShown && ((pictures && !taken("daily")) || (roll >= 0.3 && roll < 0.35)))
            menuGoals.insert(menuGoals.end(), {"dailyButton", "picture:daily", "backButton"});
        if (dailyShown && ((pictures && !taken("stats")) || (roll >= 0.35 && roll < 0.4)))
            menuGoals.insert(menuGoals.end(), {"statsButton", "picture:stats", "backButton"});
        menuGoals.emplace_back("tapButton");
        // The menu fades in for a second before a player taps it.
        think(1.2, 1.8);
        return true;
    }
    if (menuGoals.size() == 1 && !picture("menu", 0.0)) return true;
    if (menuGoals.empty()) return false;
    const std::string goal = menuGoals.front();
    if (goal.rfind("picture:", 0) == 0) {
        if (!picture(goal.substr(8), 0.0)) return true;
        menuGoals.erase(menuGoals.begin());
        return true;
    }
    if (tap(activeInScene(goal))) {
        menuGoals.erase(menuGoals.begin());
        goalWait = 0.0;
        // A panel slides in over a second.
        think(1.1, 1.6);
        return true;
    }
    goalWait += 0.1;
    if (goalWait > kGoalPatience) {
        menuGoals.erase(menuGoals.begin());
        goalWait = 0.0;
    }
    return false;
}

// --- Section: the pause, the review and the feedback's pictures ---

void Bot::logEnding(const HUD* hud) const {
    // Said before the tap that ends the run, so that a kill test knows the figures that the end of
    // the run is about to store.
    engine::log("bot ending run %lld: score %d, best row %d, x2 %d", runNumber, hud->score, hud->maxRow,
                wrapper::loadData("x2Score"));
}

bool Bot::pauseNow() {
    if (!pausePlanned || !pressKey) return false;
    pausePlanned = false;
    pressKey("escape");
    think(0.3, 0.6);
    return true;
}

bool Bot::playPause() {
    if (PausePanel::current() == nullptr) return false;
    if (!picture("pause_panel", 0.4)) return true;
    HUD* hud = findType<HUD>("HUD");
    // Mostly back to the run; now and then the run ends here, its results kept.
    const bool end = uniform() < 0.25 && hud != nullptr;
    if (end) logEnding(hud);
    if (!tap(activeInScene(end ? "endRunButton" : "resumeButton"))) return false;
    think(0.4, 0.9);
    return true;
}

bool Bot::openReview() {
    if (!reviewPlanned) return false;
    reviewPlanned = false;
    reviewDrags = 0;
    if (!tap(activeInScene("reviewButton"))) return false;
    think(0.6, 1.0);
    return true;
}

bool Bot::playReview() {
    auto* review = findType<RunReview>("RunReview");
    if (review == nullptr) return false;
    // Each picture's own settling time: the one before the first drag, the other after the last.
    if (reviewDrags == 0 && !picture("review", 0.4)) return true;
    engine::ScrollView* list = review->list;
    if (list != nullptr && reviewDrags < 2 && list->maxScroll() > 0.0f) {
        // A finger's drag up the list, which brings its later questions into view.
        const engine::Rect box = list->getWorldBoundingBox();
        const float x = box.getMidX();
        Director& director = Director::getInstance();
        director.queueTouch(engine::TouchPhase::Began, engine::Vec2(x, box.getMinY() + 0.2f * box.size.height));
        director.queueTouch(engine::TouchPhase::Moved, engine::Vec2(x, box.getMinY() + 0.5f * box.size.height));
        director.queueTouch(engine::TouchPhase::Moved, engine::Vec2(x, box.getMinY() + 0.8f * box.size.height));
        director.queueTouch(engine::TouchPhase::Ended, engine::Vec2(x, box.getMinY() + 0.8f * box.size.height));
        ++reviewDrags;
        think(0.5, 1.0);
        return true;
    }
    if (!picture("review_scrolled", 0.3)) return true;
    if (!tap(activeInScene("closeReviewButton"))) return false;
    think(0.5, 1.0);
    return true;
}

void Bot::feedbackPictures() {
    // Moments after the tap: the wrong option red and off its place, the right answer grown green.
    if (sinceWrong >= 0.05) {
        sinceWrong = -1.0;
        picture("feedback_wrong", 0.0);
    }
    if (sinceRight >= 0.1) {
        sinceRight = -1.0;
        picture("feedback_right", 0.0);
    }
}

// --- Section: taps and chance ---

bool Bot::tap(Node* node) {
    if (node == nullptr) return false;
    const engine::Rect bounds = node->getWorldBoundingBox();
    const engine::Vec2 centre(bounds.getMidX(), bounds.getMidY());
    Director::getInstance().queueTouch(engine::TouchPhase::Began, centre);
    Director::getInstance().queueTouch(engine::TouchPhase::Ended, centre);
    return true;
}

// The top 53 bits of two words: the same on every standard library, as the game's own draws are.
double Bot::uniform() {
    const std::uint64_t high = static_cast<std::uint32_t>(generator()) >> 5;
    const std::uint64_t low = static_cast<std::uint32_t>(generator()) >> 6;
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

void Bot::think(double shortest, double longest) { wait = shortest + (longest - shortest) * uniform(); }

// --- Section: pictures ---

bool Bot::taken(const std::string& name) const {
    return std::find(picturesTaken.begin(), picturesTaken.end(), name) != picturesTaken.end();
}

bool Bot::picture(const std::string& name, double settle) {
    if (screen != name) {
        screen = name;
        onScreen = 0.0;
    }
    if (options.pictureDirectory.empty()) return true;
    if (taken(name)) return true;
    if (onScreen < settle) {
        wait = settle - onScreen;
        return false;
    }
    picturesTaken.push_back(name);
    const std::string path = options.pictureDirectory + "/" + name + ".png";
    if (!shot(path)) {
        std::fprintf(stderr, "vantrel: bot: cannot write '%s'\n", path.c_str());
        failure = true;
        return false;
    }
    return true;
}
