// Every screen on every shape of phone: the menu with seven-digit figures, each question kind with
// the widest caption of the banks, the game-over panel, the free-stuff and more-games panels and
// the stand-ins' panels, each built at a table of frame sizes from 9:21 phones through 1:1 to a
// landscape window. From the node tree, once every fade has ended, it finds any visible label off
// the screen, two visible labels over each other, a label over a button it does not belong to, a
// light label off any picture (white on white), a frame or banner short of the screen's width, a
// button or the grid under the banner, and an option whose hit area is not its whole grid cell or a
// button that does not take the touches of its whole picture. Phones that draw their system bars
// and cut-outs over the game run the same screens with those insets: there it also finds any label
// or anything that takes a tap outside the safe area, and a framing bar or banner that no longer
// reaches the screen's edge.
#include "desktop/services/desktop_services.h"

#include "bank/quiz_bank.h"
#include "bank/quiz_graphic.h"
#include "engine/core/assets.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sheet_manifest.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_frame_cache.h"
#include "engine/core/store.h"
#include "engine/testing/harness.h"
#include "platform/services_kit.h"
#include "platform/wrapper.h"
#include "play/game_scene.h"
#include "play/quiz_events.h"
#include "play/quizer.h"
#include "progress/daily_challenge.h"
#include "progress/hud.h"
#include "progress/play_stats.h"
#include "progress/point_system.h"
#include "progress/practice_run.h"
#include "scenes/hello_world.h"
#include "scenes/main_scene.h"
#include "tests/desktop/host_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::testing::Harness;

// A shape of screen and what the system draws over it.
struct Shape {
    Size frame;
    engine::EdgeInsets insets;
    const char* name = "";
};

// Portrait phones from 9:21 to 16:9, tablets, the inner screen of a foldable, a square window and
// a landscape one. Nothing narrower than a phone: at 64 by 4096 a picture drawn for 1536 by 2048
// is 24 times smaller than drawn, and no text of any size could be read there. Then phones drawn
// edge to edge: a punch-hole camera under the status bar over a gesture bar, a notch, and a
// foldable's inner screen with its camera's cut-out at the side and a taskbar below, each at its
// own size.
const std::vector<Shape> kFrames = {
    {Size(1080.0f, 2520.0f), {}, ""},
    {Size(1080.0f, 2400.0f), {}, ""},
    {Size(1080.0f, 2340.0f), {}, ""},
    {Size(1440.0f, 3200.0f), {}, ""},
    {Size(1080.0f, 1920.0f), {}, ""},
    {Size(720.0f, 1280.0f), {}, ""},
    {Size(540.0f, 960.0f), {}, ""},
    {Size(270.0f, 480.0f), {}, ""},
    {Size(1200.0f, 1920.0f), {}, ""},
    {Size(1600.0f, 2560.0f), {}, ""},
    {Size(1536.0f, 2048.0f), {}, ""},
    {Size(1768.0f, 2208.0f), {}, ""},
    {Size(800.0f, 800.0f), {}, ""},
    {Size(960.0f, 540.0f), {}, ""},
    {Size(1080.0f, 2400.0f), {.top = 110.0f, .bottom = 63.0f}, "punchHole"},
    {Size(1170.0f, 2532.0f), {.top = 132.0f}, "notch"},
    {Size(1768.0f, 2208.0f), {.top = 84.0f, .bottom = 48.0f, .right = 90.0f}, "foldableSideCutOut"},
};

// Rectangles closer than this count as touching, not overlapping: bounds are float sums.
constexpr float kSlack = 0.5f;

bool overlaps(const Rect& a, const Rect& b) {
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > kSlack &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > kSlack;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

std::string describe(const Rect& box) {
    char text[96] = {};
    std::snprintf(text, sizeof text, "(%.1f,%.1f %.1fx%.1f)", static_cast<double>(box.origin.x),
                  static_cast<double>(box.origin.y), static_cast<double>(box.size.width),
                  static_cast<double>(box.size.height));
    return text;
}

std::string nameOf(const Node* node) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        return (node->getName().empty() ? std::string("label") : node->getName()) + " \"" + label->getString() + "\"";
    return node->getName().empty() ? std::string(node->typeName()) : node->getName();
}

// What is drawn: visible through every ancestor, and not faded out.
bool shown(const Node* node) { return node->isVisibleInTree() && node->getDisplayedOpacity() > 0; }

void collect(Node* node, std::vector<Node*>& out) {
    if (node == nullptr || !node->isVisible()) return;
    out.push_back(node);
    for (Node* child : node->getChildren())
        collect(child, out);
}

// A label that means to sit over a button that is not its parent.
bool drawnOverOnPurpose(const Node* label, const Node* button) {
    return label->getName() == "hintCountLabel" && button->getName() == "hintButton";
}

bool light(const Node* label) {
    const auto* text = dynamic_cast<const engine::Label*>(label);
    const engine::Color4B& ink = text->getTextColor();
    const engine::Color3B& tint = label->getColor();
    return std::min({ink.r * tint.r, ink.g * tint.g, ink.b * tint.b}) >= 200 * 255;
}

// A node that puts a picture or a colour behind a light label. The white layers under the
// screens are what a light label must not stand on.
bool backs(const Node* node) {
    if (dynamic_cast<const engine::Label*>(node) != nullptr) return false;
    if (dynamic_cast<const engine::Sprite*>(node) != nullptr) return true;
    if (dynamic_cast<const engine::ColorLayer*>(node) != nullptr) {
        const engine::Color3B& fill = node->getColor();
        return std::min({fill.r, fill.g, fill.b}) < 200;
    }
    return false;
}

class LayoutTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        engine::setLogToStandardError(false);
        ASSERT_TRUE(engine::Store::getInstance().open(scratch.path("store.db")));
        const std::string pack = std::string(VANTREL_BINARY_DIR) + "/assets";
        engine::setAssetDirectory(pack);
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        cache.removeAll();
        cache.setSearchPath(pack);
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Main.plist"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile("Misc.plist"));
        wrapper::resetForTesting();
        PointSystem::resetForTests();
        MainScene::resetForTesting();
        quizer_state::resetForTests();
        QuizGraphic::resetForTests();
        DesktopServices::getInstance().resetForTesting();
        engine::seedRandom(7u);
        engine::seedSystemRandom(7u);
        harness = std::make_unique<Harness>(GetParam().frame);
        Director::getInstance().setSafeAreaInsets(GetParam().insets);
        // The launch's factor for this frame.
        Director::getInstance().setContentScaleFactor(std::max(1536.0f / width(), 2048.0f / height()));
    }
    void TearDown() override {
        DesktopServices::getInstance().resetForTesting();
        harness.reset();
        Director::getInstance().reset();
        Director::getInstance().setContentScaleFactor(1.0f);
        quizer_state::resetForTests();
        QuizBank::resetForTests();
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::Store::getInstance().close();
        engine::setLogToStandardError(true);
    }

    float width() const { return GetParam().frame.width; }
    float height() const { return GetParam().frame.height; }
    Node* sceneNode(const std::string& name) const { return Harness::findByName(harness->scene(), name); }
    static Node* overlayNode(const std::string& name) {
        return Harness::findByName(Director::getInstance().getOverlay(), name);
    }

    // --- Section: the checks ---

    // Everything wrong with what shows now, one line each. `within` limits the labels and buttons
    // checked to one subtree (a modal panel, whose backdrop hides the rest); null checks all.
    std::vector<std::string> findings(const std::string& screen, Node* within = nullptr) {
        std::vector<std::string> found;
        auto report = [&](const std::string& what) { found.push_back(screen + ": " + what); };
        std::vector<Node*> all;
        collect(harness->scene(), all);
        collect(Director::getInstance().getOverlay(), all);
        std::vector<Node*> nodes;
        std::copy_if(all.begin(), all.end(), std::back_inserter(nodes), [within](Node* node) {
            return shown(node) && (within == nullptr || node->isDescendantOf(within));
        });
        std::vector<Node*> labels;
        std::vector<engine::ImageButton*> buttons;
        for (Node* node : nodes) {
            if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr && !label->getString().empty())
                labels.push_back(label);
            if (auto* button = dynamic_cast<engine::ImageButton*>(node)) buttons.push_back(button);
        }
        const Rect screenRect(0.0f, 0.0f, width(), height());
        // The whole screen when nothing is drawn over it.
        const Rect safe = Director::getInstance().getSafeArea();
        const bool insets = !(safe == screenRect);

        for (std::size_t i = 0; i < labels.size(); ++i) {
            const Rect box = labels[i]->getWorldBoundingBox();
            if (!inside(box, screenRect))
                report(nameOf(labels[i]) + " off the screen " + describe(box));
            else if (insets && !inside(box, safe))
                report(nameOf(labels[i]) + " under an inset " + describe(box));
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                if (overlaps(box, labels[j]->getWorldBoundingBox()))
                    report(nameOf(labels[i]) + " over " + nameOf(labels[j]));
            for (engine::ImageButton* button : buttons)
                if (!labels[i]->isDescendantOf(button) && !drawnOverOnPurpose(labels[i], button) &&
                    overlaps(box, button->getWorldBoundingBox()))
                    report(nameOf(labels[i]) + " over the button " + nameOf(button));
            if (light(labels[i]) && std::none_of(all.begin(), all.end(), [&](Node* node) {
                    return shown(node) && backs(node) && inside(box, node->getWorldBoundingBox());
                }))
                report(nameOf(labels[i]) + " light on the white screen");
        }

        // The bars and banners that frame the screen, the game's and the stand-ins'.
        for (const char* frame : {"topBar", "mainTop", "mainBot", "bannerBox"}) {
            Node* bar = Harness::findByName(harness->scene(), frame);
            if (bar == nullptr) bar = overlayNode(frame);
            if (bar == nullptr || !shown(bar)) continue;
            const Rect box = bar->getWorldBoundingBox();
            if (box.getMinX() > kSlack || box.getMaxX() < width() - kSlack)
                report(std::string(frame) + " short of the width " + describe(box));
            // Each reaches its own edge of the screen, whatever covers it there.
            const bool atTop = std::string(frame) == "topBar" || std::string(frame) == "mainTop";
            if (atTop ? box.getMaxY() < height() - kSlack : box.getMinY() > kSlack)
                report(std::string(frame) + " short of the screen's " + (atTop ? "top " : "bottom ") + describe(box));
        }
        // Nothing that takes a tap lies under an inset, not even in part: a finger there reaches
        // the system's bar instead, or nothing at all under a cut-out.
        if (insets) {
            for (engine::ImageButton* button : buttons)
                if (button->isEnabled() && !inside(button->getWorldBoundingBox(), safe))
                    report(nameOf(button) + " takes taps under an inset " + describe(button->getWorldBoundingBox()));
            if (Node* grid = sceneNode("answerPanel");
                grid != nullptr && shown(grid) && within == nullptr && !inside(grid->getWorldBoundingBox(), safe))
                report("the grid under an inset " + describe(grid->getWorldBoundingBox()));
        }
        if (Node* banner = overlayNode("bannerBox"); banner != nullptr && shown(banner) && within == nullptr) {
            const Rect strip = banner->getWorldBoundingBox();
            for (Node* node : nodes) {
                const bool covered = dynamic_cast<engine::ImageButton*>(node) != nullptr ||
                                     node->getName() == "answerPanel" || node->getName() == "box";
                if (covered && !node->isDescendantOf(banner) && overlaps(node->getWorldBoundingBox(), strip))
                    report(nameOf(node) + " under the banner");
            }
        }

        // Targets: a button takes the touches of its whole picture (inset by a pixel at each corner).
        for (engine::ImageButton* button : buttons) {
            if (!button->isEnabled() || button->getNormalImage() == nullptr) continue;
            const Rect picture = button->getNormalImage()->getWorldBoundingBox();
            if (button->getRotation() != 0.0f) continue; // its world box is wider than its picture
            for (const Vec2& corner : {Vec2(picture.getMinX() + 1, picture.getMinY() + 1),
                                       Vec2(picture.getMaxX() - 1, picture.getMinY() + 1),
                                       Vec2(picture.getMinX() + 1, picture.getMaxY() - 1),
                                       Vec2(picture.getMaxX() - 1, picture.getMaxY() - 1)})
                if (!button->hitTest(corner)) report(nameOf(button) + " misses a tap on its own picture");
        }
        return found;
    }

    // An option takes the touches of its whole cell: out to the panel's rim and halfway to the
    // options beside it, and none of its neighbours' cells.
    std::vector<std::string> optionCellFindings(const std::string& screen) {
        std::vector<std::string> found;
        Node* panelNode = sceneNode("answerPanel");
        Node* menu = sceneNode("answerMenu");
        if (panelNode == nullptr || menu == nullptr) return {screen + ": no grid"};
        const Rect panel = panelNode->getWorldBoundingBox();
        auto option = [menu](int position) {
            return dynamic_cast<engine::ImageButton*>(menu->getChildByTag(position));
        };
        for (int position = 1; position <= 9; ++position)
            if (option(position) == nullptr) return {screen + ": option " + std::to_string(position) + " missing"};
        auto centre = [&](int position) {
            const Rect box = option(position)->getWorldBoundingBox();
            return Vec2(box.getMidX(), box.getMidY());
        };
        const float columns[4] = {panel.getMinX(), (centre(1).x + centre(2).x) / 2.0f,
                                  (centre(2).x + centre(3).x) / 2.0f, panel.getMaxX()};
        const float rows[4] = {panel.getMinY(), (centre(1).y + centre(4).y) / 2.0f, (centre(4).y + centre(7).y) / 2.0f,
                               panel.getMaxY()};
        for (int position = 1; position <= 9; ++position) {
            const int row = (position - 1) / 3;
            const int column = (position - 1) % 3;
            const Rect cell(columns[column], rows[row], columns[column + 1] - columns[column],
                            rows[row + 1] - rows[row]);
            for (const Vec2& point :
                 {Vec2(cell.getMinX() + 1, cell.getMinY() + 1), Vec2(cell.getMaxX() - 1, cell.getMinY() + 1),
                  Vec2(cell.getMinX() + 1, cell.getMaxY() - 1), Vec2(cell.getMaxX() - 1, cell.getMaxY() - 1)}) {
                for (int other = 1; other <= 9; ++other) {
                    const bool hit = option(other)->hitTest(point);
                    if (other == position && !hit)
                        found.push_back(screen + ": option " + std::to_string(position) + " misses a tap in its cell " +
                                        describe(cell));
                    if (other != position && hit)
                        found.push_back(screen + ": option " + std::to_string(other) + " takes a tap in the cell of " +
                                        std::to_string(position));
                }
            }
        }
        return found;
    }

    // --- Section: the screens ---

    void launchMenu() {
        harness->runScene(HelloWorld::createScene());
        harness->advance(1.5f);
    }

    // The caption of the bank that is widest at the caption's size.
    static std::string widestCaption(int kind) {
        std::string widest;
        float widestWidth = 0.0f;
        auto consider = [&](const std::string& caption) {
            engine::Label* label = engine::Label::createWithTTF(caption, "fonts/Marker Felt.ttf", 50.0f);
            if (label != nullptr && label->getContentSize().width > widestWidth) {
                widestWidth = label->getContentSize().width;
                widest = caption;
            }
        };
        if (kind == 3) {
            for (int row = QuizBank::firstItem(); row <= QuizBank::lastItem(); ++row)
                consider(QuizGraphic::getItemSet(row)[ItemField::kName]);
        } else {
            for (int row = QuizBank::firstChampion(); row <= QuizBank::lastChampion(); ++row)
                consider(
                    QuizGraphic::getChampSet(row)[kind == 1 ? ChampionField::kFeaturedAbility : ChampionField::kName]);
        }
        return widest;
    }

    // Draws questions on the running game scene until one of the kind shows that caption.
    bool questionWithCaption(int kind, const std::string& caption) {
        auto* layer = dynamic_cast<Quizer*>(sceneNode("Quizer"));
        if (layer == nullptr) return false;
        for (int attempt = 0; attempt < 5000; ++attempt) {
            if (quizer_state::state() == kind && layer->captionLabel != nullptr &&
                layer->captionLabel->getString() == caption)
                return true;
            layer->unschedule(&Quizer::UpdateTimer);
            layer->removeAllChildren();
            layer->getQuiz(nullptr);
        }
        return false;
    }

    // Each kind of question with the widest caption of the bank in use (at least `longest` bytes
    // long), under the widest figures of the top bar.
    void checkEachKindWithItsWidestCaption(HUD* panel, const std::string& name, std::size_t longest) {
        for (int kind = 1; kind <= 3; ++kind) {
            const std::string caption = widestCaption(kind);
            SCOPED_TRACE(caption);
            ASSERT_GE(caption.size(), longest);
            ASSERT_TRUE(questionWithCaption(kind, caption));
            panel->scoreLabel->setString("Score: 9999999");
            panel->livesLabel->setString("Lives 99");
            panel->rowLabel->setString("Rows: 999");
            panel->hintCountLabel->setString("99");
            harness->advance(1.5f);
            const std::string screen = name + std::to_string(kind);
            expectNone(findings(screen));
            expectNone(optionCellFindings(screen));
        }
    }

    // The play record as wide as it gets: thirty runs of seven digits, and the names of the bank
    // that are widest missed most.
    static void recordWidestPlay() {
        GameScene::connectListeners();
        std::vector<std::pair<float, int>> champions;
        std::vector<std::pair<float, int>> items;
        for (int row = 2; row <= 41; ++row)
            if (engine::Label* label =
                    engine::Label::createWithTTF(QuizGraphic::subjectName(2, row), "fonts/Marker Felt.ttf", 50.0f))
                champions.emplace_back(-label->getContentSize().width, row);
        for (int row = 1; row <= 32; ++row)
            if (engine::Label* label =
                    engine::Label::createWithTTF(QuizGraphic::subjectName(3, row), "fonts/Marker Felt.ttf", 50.0f))
                items.emplace_back(-label->getContentSize().width, row);
        std::sort(champions.begin(), champions.end());
        std::sort(items.begin(), items.end());
        for (int run = 0; run < PlayStats::kChartRuns; ++run) {
            QuizEvents::runStarted(nullptr);
            for (std::size_t i = 0; i < 5 && i < champions.size() && i < items.size(); ++i) {
                for (const auto& [kind, row] :
                     {std::make_pair(2, champions[i].second), std::make_pair(3, items[i].second)}) {
                    QuestionShown shown;
                    shown.kind = kind;
                    shown.record = row;
                    QuizEvents::questionShown(shown);
                    TapJudged wrong;
                    wrong.kind = kind;
                    QuizEvents::tapJudged(wrong);
                }
            }
            wrapper::saveAsOne([] { QuizEvents::runEnded(RunEnded{.score = 9999999, .maxRow = 9999}); });
        }
    }

    void expectNone(const std::vector<std::string>& found) {
        for (const std::string& line : found)
            ADD_FAILURE() << line;
        findingCount += found.size();
    }

    std::unique_ptr<Harness> harness;
    hosttest::TempDirectory scratch;
    std::size_t findingCount = 0;
};

TEST_P(LayoutTest, EveryScreenFitsTheFrame) {
    int screens = 0;
    // The menu with the widest figures it may show: seven digits, level 30 and its LP.
    wrapper::saveData(9999999, "highScore");
    wrapper::saveData(9999999, "maxRow");
    wrapper::saveData(999999999, "exp");
    wrapper::saveData(699, "lp");
    // The first launch of all: the introduction over the menu.
    launchMenu();
    ASSERT_NE(sceneNode("FirstTimeScene"), nullptr);
    expectNone(findings("introduction", sceneNode("FirstTimeScene")));
    ++screens;
    // Its start button lifts the menu's input guard; the menu comes without it from now on.
    MainScene::resetForTesting();
    launchMenu();
    ASSERT_EQ(sceneNode("FirstTimeScene"), nullptr);
    expectNone(findings("menu"));
    ++screens;

    // The two panels the menu opens over itself.
    for (const char* button : {"giftsButton", "moreGamesButton"}) {
        launchMenu();
        Node* opener = sceneNode(button);
        ASSERT_NE(opener, nullptr);
        const Rect box = opener->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
        harness->advance(1.5f);
        expectNone(findings(button));
        ++screens;
    }

    // The daily challenge's result and the Stats panel, with the widest figures and names they show.
    DailyChallenge::resetForTests();
    DailyChallenge::setDate(DailyChallenge::Date{2027, 12, 28});
    engine::Store::getInstance().setString(DailyChallenge::kResultKey, "1 2027-12-28 10 9999999 9999 RHMRHMRHM-");
    wrapper::saveData(static_cast<int>(DailyChallenge::dayNumber(DailyChallenge::today())),
                      DailyChallenge::kStartedKey);
    wrapper::saveData(9999, DailyChallenge::kStreakKey);
    recordWidestPlay();
    for (const char* button : {"dailyButton", "statsButton"}) {
        launchMenu();
        Node* opener = sceneNode(button);
        ASSERT_NE(opener, nullptr);
        const Rect box = opener->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
        harness->advance(1.0f);
        Node* opened = sceneNode(std::string(button) == "dailyButton" ? "DailyPanel" : "StatsPanel");
        ASSERT_NE(opened, nullptr) << button;
        expectNone(findings(button, opened));
        ++screens;
    }

    // A practice's end over its run.
    PracticeRun::requestRun();
    harness->runScene(GameScene::createScene());
    ASSERT_TRUE(PracticeRun::active());
    dynamic_cast<HUD*>(sceneNode("HUD"))->gameOver();
    harness->advance(1.0f);
    ASSERT_NE(sceneNode("PracticeDone"), nullptr);
    expectNone(findings("practice done", sceneNode("PracticeDone")));
    ++screens;
    PracticeRun::resetForTests();

    // A daily run's results panel, its day line and squares under it.
    engine::Store::getInstance().setString(DailyChallenge::kResultKey, "");
    wrapper::saveData(0, DailyChallenge::kStartedKey);
    DailyChallenge::requestRun();
    harness->runScene(GameScene::createScene());
    ASSERT_TRUE(DailyChallenge::active());
    {
        auto* daily = dynamic_cast<HUD*>(sceneNode("HUD"));
        ASSERT_NE(daily, nullptr);
        daily->score = 9999999;
        daily->maxRow = 9999;
        auto* quiz = dynamic_cast<Quizer*>(sceneNode("Quizer"));
        ASSERT_NE(quiz, nullptr);
        quiz->giveUp();
        harness->advance(2.0f);
        if (Node* close = Harness::findByName(overlayNode("interstitial"), "closeButton")) {
            const Rect closeBox = close->getWorldBoundingBox();
            harness->tap(closeBox.getMidX(), closeBox.getMidY());
            harness->advanceFrames(1);
        }
        ASSERT_NE(sceneNode("dailyLine"), nullptr);
        expectNone(findings("daily game over"));
        ++screens;
    }
    DailyChallenge::resetForTests();

    // Each kind of question with the widest caption of its bank, under the widest figures of the
    // top bar.
    harness->runScene(GameScene::createScene());
    auto* panel = dynamic_cast<HUD*>(sceneNode("HUD"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(checkEachKindWithItsWidestCaption(panel, "question kind ", 0));
    screens += 3;

    // The game-over panel, counted up to seven digits, with the banner still up: wrong taps to the
    // last life, then the interstitial such a score brings is closed.
    panel->score = 9999999;
    panel->maxRow = 9999;
    auto* layer = dynamic_cast<Quizer*>(sceneNode("Quizer"));
    ASSERT_NE(layer, nullptr);
    for (int wrong = 0; wrong < 99 && !panel->isGameOver(); ++wrong)
        layer->answerCallback(nullptr, "no such option", 1 + wrong % 9);
    harness->advance(2.0f);
    ASSERT_NE(sceneNode("GameOver"), nullptr);
    Node* advertClose = Harness::findByName(overlayNode("interstitial"), "closeButton");
    ASSERT_NE(advertClose, nullptr);
    const Rect closeBox = advertClose->getWorldBoundingBox();
    harness->tap(closeBox.getMidX(), closeBox.getMidY());
    harness->advanceFrames(1);
    ASSERT_EQ(overlayNode("interstitial"), nullptr);
    expectNone(findings("game over"));
    ++screens;

    // The stand-ins' modal panels, each over the game with the widest texts they show.
    DesktopServices& services = DesktopServices::getInstance();
    const std::vector<std::pair<std::string, std::function<void()>>> standIns = {
        {"rewardPopUp", [&] { services.showRewardPopUp(1, 1, 2); }},
        {"rewardedVideo", [&] { services.playRewardedVideo(); }},
        {"interstitial", [&] { services.showInterstitial(); }},
        {"leaderboards",
         [&] {
             services.submitScore(kLeaderboardHighScore, 9999999);
             services.submitScore(kLeaderboardMaxRow, 9999999);
             services.showLeaderboards();
         }},
    };
    for (const auto& [name, show] : standIns) {
        show();
        harness->advanceFrames(1);
        Node* standIn = overlayNode(name);
        ASSERT_NE(standIn, nullptr) << name;
        std::vector<std::string> found = findings(name, standIn);
        // A modal panel's texts and buttons stay within its box.
        const Rect box = overlayNode(name + "Box")->getWorldBoundingBox();
        std::vector<Node*> parts;
        collect(standIn, parts);
        for (Node* part : parts)
            if ((dynamic_cast<engine::Label*>(part) != nullptr ||
                 dynamic_cast<engine::ImageButton*>(part) != nullptr) &&
                !inside(part->getWorldBoundingBox(), box))
                found.push_back(name + ": " + nameOf(part) + " outside its box");
        expectNone(found);
        services.resetForTesting();
        ++screens;
    }

    const engine::EdgeInsets& insets = GetParam().insets;
    std::printf("layout %4.0fx%-4.0f insets %3.0f,%3.0f,%3.0f,%3.0f %-18s %2d screens, %zu findings\n",
                static_cast<double>(width()), static_cast<double>(height()), static_cast<double>(insets.top),
                static_cast<double>(insets.bottom), static_cast<double>(insets.left), static_cast<double>(insets.right),
                GetParam().name, screens, findingCount);
}

// The questions of a roster as large as the real game's, from a pack of its own in more sheets than
// two, each kind with the roster's widest caption (names and captions of the longest a bank takes).
TEST_P(LayoutTest, TheQuestionsOfALargeRosterFitTheFrame) {
    const std::string pack = std::string(VANTREL_BINARY_DIR) + "/assets-roster";
    engine::setAssetDirectory(pack);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeAll();
    cache.setSearchPath(pack);
    std::string problem;
    const std::optional<std::vector<std::string>> more = engine::SheetManifest::readFromPack(problem);
    ASSERT_TRUE(more) << problem;
    ASSERT_FALSE(more->empty());
    std::vector<std::string> sheets = {"Main.plist", "Misc.plist"};
    sheets.insert(sheets.end(), more->begin(), more->end());
    for (const std::string& sheet : sheets)
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    ASSERT_TRUE(QuizBank::loadFromPack(problem)) << problem;
    ASSERT_EQ(QuizBank::lastChampion(), 171);
    ASSERT_EQ(QuizBank::lastItem(), 250);

    harness->runScene(GameScene::createScene());
    auto* panel = dynamic_cast<HUD*>(sceneNode("HUD"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(checkEachKindWithItsWidestCaption(panel, "roster question kind ", 80));
    const engine::EdgeInsets& insets = GetParam().insets;
    std::printf("layout %4.0fx%-4.0f insets %3.0f,%3.0f,%3.0f,%3.0f %-18s roster of 170 and 250, 3 screens, %zu "
                "findings\n",
                static_cast<double>(width()), static_cast<double>(height()), static_cast<double>(insets.top),
                static_cast<double>(insets.bottom), static_cast<double>(insets.left), static_cast<double>(insets.right),
                GetParam().name, findingCount);
}

// The insets arrive while the screens show, as a phone's host sends them a frame or two after the
// first screen (the menu still sliding in) and again on a fold or when the bars change: the menu,
// a question of each kind and the results panel, each built with no insets, then given the shape's.
TEST_P(LayoutTest, ScreensShowingWhenTheInsetsArriveKeepToTheSafeArea) {
    const engine::EdgeInsets insets = GetParam().insets;
    if (insets == engine::EdgeInsets{}) GTEST_SKIP() << "no insets to arrive";
    Director& director = Director::getInstance();
    director.setSafeAreaInsets({});
    wrapper::saveData(9999999, "highScore");
    wrapper::saveData(9999999, "maxRow");
    launchMenu();
    MainScene::resetForTesting();
    // The menu's entrance under way: its banners and buttons are sliding in.
    PointSystem::setFirstScene(true);
    harness->runScene(HelloWorld::createScene());
    harness->advance(0.2f);
    director.setSafeAreaInsets(insets);
    harness->advance(1.5f);
    expectNone(findings("menu, insets arrived while it slid in"));

    director.setSafeAreaInsets({});
    harness->runScene(GameScene::createScene());
    auto* panel = dynamic_cast<HUD*>(sceneNode("HUD"));
    ASSERT_NE(panel, nullptr);
    for (int kind = 1; kind <= 3; ++kind) {
        director.setSafeAreaInsets({});
        ASSERT_TRUE(questionWithCaption(kind, widestCaption(kind)));
        harness->advance(0.3f);
        director.setSafeAreaInsets(insets);
        harness->advance(1.5f);
        const std::string screen = "question kind " + std::to_string(kind) + ", insets arrived";
        expectNone(findings(screen));
        expectNone(optionCellFindings(screen));
    }

    director.setSafeAreaInsets({});
    auto* layer = dynamic_cast<Quizer*>(sceneNode("Quizer"));
    ASSERT_NE(layer, nullptr);
    for (int wrong = 0; wrong < 99 && !panel->isGameOver(); ++wrong)
        layer->answerCallback(nullptr, "no such option", 1 + wrong % 9);
    harness->advance(0.1f);
    director.setSafeAreaInsets(insets);
    harness->advance(2.0f);
    if (Node* advert = overlayNode("interstitial")) {
        Node* close = Harness::findByName(advert, "closeButton");
        ASSERT_NE(close, nullptr);
        const Rect box = close->getWorldBoundingBox();
        harness->tap(box.getMidX(), box.getMidY());
        harness->advanceFrames(1);
    }
    ASSERT_NE(sceneNode("GameOver"), nullptr);
    expectNone(findings("game over, insets arrived"));
    std::printf(
        "layout %4.0fx%-4.0f insets %3.0f,%3.0f,%3.0f,%3.0f %-18s arriving while 5 screens show, %zu findings\n",
        static_cast<double>(width()), static_cast<double>(height()), static_cast<double>(insets.top),
        static_cast<double>(insets.bottom), static_cast<double>(insets.left), static_cast<double>(insets.right),
        GetParam().name, findingCount);
}

std::string frameName(const ::testing::TestParamInfo<Shape>& shape) {
    std::string name = std::to_string(static_cast<int>(shape.param.frame.width)) + "x" +
                       std::to_string(static_cast<int>(shape.param.frame.height));
    if (*shape.param.name != '\0') name += std::string("_") + shape.param.name;
    return name;
}

TEST_P(LayoutTest, AToastCoversNeitherTheAdvertsBannerNorTheMenusBottomBanner) {
    MainScene::resetForTesting();
    launchMenu();
    DesktopServices::getInstance().showBanner();
    DesktopServices::getInstance().showAwardMessage("You have been awarded x2 score");
    Node* toast = overlayNode("toast");
    ASSERT_NE(toast, nullptr);
    const Rect shown = toast->getWorldBoundingBox();
    for (Node* banner : {sceneNode("mainBot"), overlayNode("bannerBox")}) {
        ASSERT_NE(banner, nullptr);
        EXPECT_GE(shown.getMinY(), banner->getWorldBoundingBox().getMaxY() - 0.5f) << banner->getName();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, LayoutTest, ::testing::ValuesIn(kFrames), frameName);

} // namespace
