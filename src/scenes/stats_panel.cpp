// The Stats panel: a shade that takes every touch, a box laid out in lines from its top (title,
// chart, the three kinds, the best run, the missed most) and two buttons at its foot.
#include "scenes/stats_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "play/game_scene.h"
#include "progress/daily_challenge.h"
#include "progress/play_stats.h"
#include "progress/practice_run.h"
#include "scenes/gui_utils.h"
#include "scenes/modal_box.h"
#include "scenes/text_button.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr int kPanelZ = 30;
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBar{240, 140, 40, 255};
constexpr engine::Color4B kDailyBar{90, 180, 230, 255};
// Alpha 40 of 255 is about 16 percent, so the box's picture still shows through the chart's
// ground.
constexpr engine::Color4B kChartGround{255, 255, 255, 40};

// The cast cuts off the fraction, so the added half rounds a share of zero or more to the nearest
// percent: 0.666 becomes 67.1 and then "67%".
std::string percent(double share) { return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + "%"; }

std::string seconds(double value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

// The names and counts in two lines of at most three, so that long names stay readable.
std::string missedLine(const char* what, const std::vector<PlayStats::Missed>& missed) {
    // The separator before each name depends on its index: none before the first, a line break
    // before the fourth, a comma elsewhere. Five names give three on the first line and two on the
    // second. There is one break only, so a seventh name would lengthen the second line.
    std::string line = std::string(what) + ": ";
    if (missed.empty()) return line + "none yet";
    for (std::size_t i = 0; i < missed.size(); ++i)
        line += (i == 0 ? "" : i == 3 ? ",\n" : ", ") + missed[i].name + " " + std::to_string(missed[i].misses);
    return line;
}

} // namespace

// On null the callback is dropped without being run, so a caller must not count on `closed` after
// a failed open.
StatsPanel* StatsPanel::open(engine::Node* parent, std::function<void()> closed) {
    // The panel is added under kName below, so finding that name on the parent means one is
    // already up.
    if (parent == nullptr || parent->getChildByName(kName) != nullptr) return nullptr;
    // The lambda stands inside a member function, which is what lets it call the private
    // initPanel.
    StatsPanel* panel = engine::createWith<StatsPanel>([](StatsPanel& made) { return made.initPanel(); });
    if (panel == nullptr) return nullptr;
    panel->onClosed = std::move(closed);
    parent->addChild(panel, kPanelZ, kName);
    return panel;
}

// Builds the panel from top to bottom and returns false when the box, the menu or a button can't
// be made. A label or a chart piece that fails is merely left out.
bool StatsPanel::initPanel() {
    if (!Layer::init()) return false;
    // Nothing under the panel reacts while it is up.
    if (!ModalBox::swallowTouches(this)) return false;

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    // Twenty picture pixels in design units: with a scale factor of 2, m is 10.
    const float m = 20.0f / factor;
    const engine::Vec2 centre(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);

    // The box takes most of the screen, above the menu's buttons over its bottom banner.
    engine::Sprite* box = ModalBox::addShadeAndBox(this, "stats", 1.0f);
    if (box == nullptr) return false;
    const engine::Size own = box->getContentSize();
    // Both sides are divisors in the scale below.
    if (own.width <= 0.0f || own.height <= 0.0f) return false;
    // On a wide screen the picture's own width sets the limit: with 1000 visible and a picture 600
    // wide, the box is 750 wide, not 920.
    const float width = std::min(0.92f * visible.width, 1.25f * own.width);
    const float height = 0.74f * visible.height;
    box->setScale(width / own.width, height / own.height);
    // With its anchor in the middle, the box spans from 0.16 to 0.90 of the visible height.
    box->setPosition(centre.x, origin.y + 0.53f * visible.height);
    // Read only after the scale and the position are set, since it includes both; everything below
    // is placed from it.
    const engine::Rect bounds = box->getBoundingBox();
    const float room = bounds.size.width - 4.0f * m;
    // Lines are a fifteenth of the box: the text is sized from them, so every shape reads alike.
    const float line = bounds.size.height / 15.0f;
    const float textSize = std::min(55.0f / factor, 0.62f * line);

    // y is the middle of the next line and only moves down. Counted in lines from the box's top,
    // the chart ends at 5.1, the kinds start at 6.7, the best run is at 9.4 and the items missed
    // are at 12.55. The buttons begin near 13.7, so there is little space for another line.
    float y = bounds.getMaxY() - 0.9f * line;
    // Captures y by reference, so it sees each step made between calls. It never moves y itself,
    // so a label that fails leaves its gap and the lines below stay in place.
    const auto addLine = [this, &y, &centre, room](const std::string& text, float size, const char* name) {
        engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
        if (label == nullptr) return;
        label->setName(name);
        label->setTextColor(kWhite);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(centre.x, y);
        // The label's own height is passed back as the limit, so only a text wider than the room
        // shrinks.
        label->shrinkToFit(engine::Size(room, label->getContentSize().height));
        addChild(label, 2);
    };

    const PlayStats::Summary summary = PlayStats::summary();
    addLine("Your play", std::min(85.0f / factor, 0.95f * line), "statsTitle");
    y -= line;

    // The chart: a bar a run, as high as its score against the highest shown; the daily runs in blue.
    const float chartHeight = 3.0f * line;
    const float chartBottom = y - chartHeight - 0.2f * line;
    if (engine::ColorLayer* ground = engine::ColorLayer::create(kChartGround)) {
        ground->setName("statsChart");
        ground->setContentSize(engine::Size(room, chartHeight));
        ground->setPosition(centre.x - room / 2.0f, chartBottom);
        addChild(ground, 2);
    }
    int highest = 0;
    for (const PlayStats::RunLine& run : summary.lastRuns)
        highest = std::max(highest, run.score);
    // Slots are counted from kChartRuns, not from the runs present, so a few runs keep the usual
    // bar width and fill the chart from the left.
    const float slot = room / static_cast<float>(PlayStats::kChartRuns);
    for (std::size_t i = 0; i < summary.lastRuns.size(); ++i) {
        const PlayStats::RunLine& run = summary.lastRuns[i];
        // Scores of 500, 2000 and 1000 give shares of 0.25, 1 and 0.5. When no run scored above 0,
        // the test avoids a division by zero.
        const float share = highest > 0 ? static_cast<float>(run.score) / static_cast<float>(highest) : 0.0f;
        engine::ColorLayer* bar = engine::ColorLayer::create(run.daily ? kDailyBar : kBar);
        if (bar == nullptr) break;
        bar->setName("statsBar" + std::to_string(i + 1));
        // At least one unit high, so a run with no points still leaves a mark.
        bar->setContentSize(engine::Size(0.7f * slot, std::max(1.0f, share * chartHeight)));
        // The bar takes 0.7 of its slot, with 0.15 free on either side.
        bar->setPosition(centre.x - room / 2.0f + static_cast<float>(i) * slot + 0.15f * slot, chartBottom);
        addChild(bar, 3);
    }
    y = chartBottom - 0.6f * line;
    // `highest` covers only the runs in the chart, so it can be lower than the best run's score
    // further down.
    addLine(summary.lastRuns.empty() ? "No runs yet"
                                     : "Last " + std::to_string(summary.lastRuns.size()) + " runs, best shown " +
                                           DailyChallenge::grouped(highest),
            0.8f * textSize, "statsChartLine");
    y -= line;

    // Paired with summary.kinds by index: the order here must be the order there.
    const char* kinds[] = {"Abilities", "Champions", "Items"};
    const char* kindNames[] = {"statsKind1", "statsKind2", "statsKind3"};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const PlayStats::KindLine& figures = summary.kinds[kind];
        addLine(std::string(kinds[kind]) + ": " + percent(figures.accuracy()) + " right, " +
                    seconds(figures.meanSeconds()) + " on average",
                textSize, kindNames[kind]);
        y -= 0.85f * line;
    }
    y -= 0.15f * line;
    addLine("Best run: " + DailyChallenge::grouped(summary.bestRun.score) + " points, row " +
                std::to_string(summary.bestRun.maxRow),
            textSize, "statsBest");
    y -= 0.85f * line;
    addLine("Questions answered: " + DailyChallenge::grouped(summary.answered), textSize, "statsAnswered");
    y -= line;
    addLine(missedLine("Champions missed", summary.champions), 0.8f * textSize, "statsMissedChampions");
    // A wider step than elsewhere, because the missed names can take two lines each.
    y -= 1.3f * line;
    addLine(missedLine("Items missed", summary.items), 0.8f * textSize, "statsMissedItems");

    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return false;
    menu->setName("statsMenu");
    menu->setPosition(0.0f, 0.0f);
    // Two buttons and a gap of 2m between them fill the room exactly.
    const engine::Size buttonSize((room - 2.0f * m) / 2.0f, 1.3f * line);
    const float buttonY = bounds.getMinY() + 1.5f * m + buttonSize.height / 2.0f;
    engine::ImageButton* back =
        TextButton::create("Back", buttonSize, textSize, [this](engine::Ref* sender) { closeCallback(sender); });
    // Decides the caption and whether the button works, once, as the panel is built;
    // practiceCallback asks again when pressed.
    const bool practice = PracticeRun::available();
    engine::ImageButton* start =
        TextButton::create(practice ? "Practise missed" : "Nothing to practise", buttonSize, textSize,
                           [this](engine::Ref* sender) { practiceCallback(sender); });
    if (back == nullptr || start == nullptr) return false;
    // The back key presses a visible, enabled "backButton": this one while the panel is up.
    back->setName("backButton");
    back->setPosition(centre.x - room / 2.0f + buttonSize.width / 2.0f, buttonY);
    start->setName("practiceButton");
    start->setPosition(centre.x + room / 2.0f - buttonSize.width / 2.0f, buttonY);
    start->setEnabled(practice);
    if (!practice) start->setOpacity(150);
    menu->addChild(back);
    menu->addChild(start);
    addChild(menu, 2);
    GuiUtils::centreInSafeArea(this, getChildByName("statsShade"));
    return true;
}

void StatsPanel::closeCallback(engine::Ref*) {
    // Removal may drop the last reference to the panel. This one keeps it, and the onClosed member
    // read afterwards, alive until the callback has returned.
    const engine::RefPtr<StatsPanel> keep(this);
    // Done before the callback, which therefore finds the panel gone from its parent and can open
    // a new one.
    removeFromParent();
    if (onClosed) onClosed();
}

void StatsPanel::practiceCallback(engine::Ref*) {
    if (!PracticeRun::available()) return;
    // The request goes in before the game scene is created, so it is already there while that
    // scene is built. onClosed does not run on this path: the whole scene is replaced.
    PracticeRun::requestRun();
    engine::Director::getInstance().replaceScene(GameScene::createScene());
}
