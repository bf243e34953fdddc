// The daily challenge's panels: a shade that takes every touch, a box with the day's result and
// its streak, and the buttons; and the day's line added under a daily run's results panel.
#include "scenes/daily_panel.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "platform/wrapper.h"
#include "scenes/gui_utils.h"
#include "scenes/modal_box.h"
#include "scenes/text_button.h"

namespace {

constexpr const char* kFont = "fonts/Marker Felt.ttf";
// Over the menu's panels and the introduction (20).
constexpr int kPanelZ = 30;
// The results panel fades in over this long; its buttons take touches after it.
constexpr float kResultsFadeIn = 0.25f;

// Any mark other than the three named gets the light grey, so a character it does not know still
// takes its place in the row instead of shortening it.
engine::Color4B markColour(char mark) {
    if (mark == DailyChallenge::kRight) return engine::Color4B{60, 170, 80, 255};
    if (mark == DailyChallenge::kHinted) return engine::Color4B{230, 190, 40, 255};
    if (mark == DailyChallenge::kMissed) return engine::Color4B{210, 60, 50, 255};
    return engine::Color4B{225, 225, 225, 255};
}

// Null when the label cannot be made, so each caller tests the result before placing it. The
// anchor is the middle of the text: the y given to setPosition is the centre of the line, not its
// top.
engine::Label* whiteLabel(const std::string& text, float size, const char* name) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (label == nullptr) return nullptr;
    label->setName(name);
    label->setTextColor(engine::Color4B{255, 255, 255, 255});
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

std::string figuresLine(const DailyChallenge::Result& result) {
    return std::to_string(result.answered) + "/" + std::to_string(DailyChallenge::kQuestions) + ", " +
           DailyChallenge::grouped(result.score) + " points, row " + std::to_string(result.maxRow);
}

std::string streakLine() {
    const int days = DailyChallenge::streak();
    // Only 1 takes the singular; a streak of 0 reads "0 days".
    return "Streak: " + std::to_string(days) + (days == 1 ? " day" : " days");
}

// Reads the stored result when the button is tapped, not when the panel was built, and shares
// nothing if there is none by then. Both Share buttons come here, and as it needs no panel their
// callbacks capture nothing.
void shareResult() {
    if (const std::optional<DailyChallenge::Result> result = DailyChallenge::storedResult())
        wrapper::shareText(DailyChallenge::shareText(*result));
}

} // namespace

// Draws one square a mark in a row centred on (x, y). The gap is a quarter of a side, so ten marks
// span 10 + 9/4 = 12.25 sides; callers choose the side with that in mind.
void DailyPanel::addSquares(engine::Node* parent, const std::string& marks, float side, float x, float y) {
    const float gap = side / 4.0f;
    const float width = static_cast<float>(marks.size()) * side + static_cast<float>(marks.size() - 1) * gap;
    float left = x - width / 2.0f;
    int index = 0;
    for (const char mark : marks) {
        engine::ColorLayer* square = engine::ColorLayer::create(markColour(mark));
        // Stops at the first square that cannot be made; those already added stay.
        if (square == nullptr) return;
        // Numbered from 1 in the order of the marks: dailySquare1 is the first.
        square->setName("dailySquare" + std::to_string(++index));
        square->setContentSize(engine::Size(side, side));
        // A square is placed by its lower left corner, hence half a side down from the row's
        // middle.
        square->setPosition(left, y - side / 2.0f);
        parent->addChild(square, 3);
        left += side + gap;
    }
}

// A second call while a panel is up returns null and drops its `closed`: the panel already open
// keeps the callback it was given.
DailyPanel* DailyPanel::open(engine::Node* parent, std::function<void()> closed) {
    if (parent == nullptr || parent->getChildByName(kName) != nullptr) return nullptr;
    DailyPanel* panel = engine::createWith<DailyPanel>([](DailyPanel& made) { return made.initPanel(); });
    if (panel == nullptr) return nullptr;
    panel->onClosed = std::move(closed);
    parent->addChild(panel, kPanelZ, kName);
    return panel;
}

bool DailyPanel::initPanel() {
    if (!Layer::init()) return false;
    // Nothing under the panel reacts while it is up.
    if (!ModalBox::swallowTouches(this)) return false;

    engine::Director& director = engine::Director::getInstance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float m = 20.0f / factor;
    const engine::Vec2 centre(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);

    engine::Sprite* box = ModalBox::addShadeAndBox(this, "daily", 0.8f);
    if (box == nullptr) return false;
    const engine::Rect bounds = box->getBoundingBox();
    // The box is laid out in ninths of its height. Measured down from its top edge, the title is
    // centred at 1 line, the figures at 2.4, the squares at 3.6, the streak at 4.8 and the closing
    // line at 5.8; the buttons are placed up from the bottom edge.
    const float line = bounds.size.height / 9.0f;

    // Read once, so the figures, the squares and the Share button agree. With no result the text
    // speaks of a run left unfinished; nothing here checks that one was started.
    const std::optional<DailyChallenge::Result> result = DailyChallenge::todaysResult();
    const std::string date = DailyChallenge::formatDate(DailyChallenge::today());
    const float titleSize = 80.0f / factor;
    const float textSize = 55.0f / factor;
    const float roomWidth = bounds.size.width - 4.0f * m;
    float y = bounds.getMaxY() - line;
    if (engine::Label* title = whiteLabel("Daily " + date, titleSize, "dailyTitle")) {
        title->setPosition(centre.x, y);
        // The height limit is the label's own, so only the width can make it shrink.
        title->shrinkToFit(engine::Size(roomWidth, title->getContentSize().height));
        addChild(title, 2);
    }
    y -= 1.4f * line;
    const std::string figures = result ? figuresLine(*result) : "Today's run was left unfinished";
    if (engine::Label* label = whiteLabel(figures, textSize, "dailyFigures")) {
        label->setPosition(centre.x, y);
        label->shrinkToFit(engine::Size(roomWidth, label->getContentSize().height));
        addChild(label, 2);
    }
    y -= 1.2f * line;
    // A thirteenth of the width lets up to ten marks fit (12.25 sides); eleven would need 13.5 and
    // run over.
    if (result) addSquares(this, result->marks, std::min(line * 0.6f, roomWidth / 13.0f), centre.x, y);
    y -= 1.2f * line;
    if (engine::Label* label = whiteLabel(streakLine(), textSize, "dailyStreak")) {
        label->setPosition(centre.x, y);
        addChild(label, 2);
    }
    if (engine::Label* label = whiteLabel("A new challenge every day", textSize * 0.8f, "dailyNext")) {
        label->setPosition(centre.x, y - line);
        label->shrinkToFit(engine::Size(roomWidth, label->getContentSize().height));
        addChild(label, 2);
    }

    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return false;
    menu->setName("dailyMenu");
    menu->setPosition(0.0f, 0.0f);
    // Two widths and 6m fill the box: 2m at each edge and 2m between the buttons. Back keeps its
    // left place when there is no Share.
    const engine::Size buttonSize((bounds.size.width - 6.0f * m) / 2.0f, 1.1f * line);
    const float buttonY = bounds.getMinY() + 2.0f * m + buttonSize.height / 2.0f;
    // The back key presses a visible, enabled "backButton": this one while the panel is up.
    engine::ImageButton* back =
        TextButton::create("Back", buttonSize, 60.0f / factor, [this](engine::Ref* sender) { closeCallback(sender); });
    if (back == nullptr) return false;
    back->setName("backButton");
    back->setPosition(bounds.getMinX() + 2.0f * m + buttonSize.width / 2.0f, buttonY);
    menu->addChild(back);
    if (result) {
        engine::ImageButton* share =
            TextButton::create("Share", buttonSize, 60.0f / factor, [](engine::Ref*) { shareResult(); });
        if (share == nullptr) return false;
        share->setName("dailyShareButton");
        share->setPosition(bounds.getMaxX() - 2.0f * m - buttonSize.width / 2.0f, buttonY);
        menu->addChild(share);
    }
    addChild(menu, 2);
    GuiUtils::centreInSafeArea(this, getChildByName("dailyShade"));
    return true;
}

void DailyPanel::closeCallback(engine::Ref*) {
    // Leaving the parent may release the last reference to the panel, and onClosed is a member
    // read after that; this reference keeps it alive until the function returns. The callback runs
    // with the panel already gone from its parent, so open() on that parent is not refused because
    // of it.
    const engine::RefPtr<DailyPanel> keep(this);
    removeFromParent();
    if (onClosed) onClosed();
}

// Adds nothing unless a daily run is active, has a result and the panel has a child named "box",
// whose bounds place everything here.
void DailyPanel::addToResults(engine::Node* resultsPanel) {
    if (resultsPanel == nullptr || !DailyChallenge::active()) return;
    const std::optional<DailyChallenge::Result> result = DailyChallenge::runResult();
    engine::Node* box = resultsPanel->getChildByName("box");
    if (!result || box == nullptr) return;
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    const float m = 20.0f / factor;
    const engine::Rect bounds = box->getBoundingBox();
    const float line = 70.0f / factor;

    float y = bounds.getMinY() - m - line / 2.0f;
    if (engine::Label* label =
            whiteLabel(DailyChallenge::dayLine(*result) + "  " + streakLine(), 55.0f / factor, "dailyLine")) {
        // Replaces whiteLabel's white, as this line stands below the box and not on it.
        label->setTextColor(engine::Color4B{0, 0, 0, 255});
        label->setPosition(bounds.getMidX(), y);
        label->shrinkToFit(engine::Size(bounds.size.width, label->getContentSize().height));
        resultsPanel->addChild(label, 2);
    }
    y -= line;
    addSquares(resultsPanel, result->marks, std::min(0.7f * line, bounds.size.width / 13.0f), bounds.getMidX(), y);
    y -= line / 2.0f + m;

    engine::Menu* menu = engine::Menu::create();
    if (menu == nullptr) return;
    menu->setName("dailyMenu");
    menu->setPosition(0.0f, 0.0f);
    const engine::Size size(bounds.size.width / 2.5f, 1.6f * line);
    engine::ImageButton* share = TextButton::create("Share", size, 60.0f / factor, [](engine::Ref*) { shareResult(); });
    if (share == nullptr) return;
    share->setName("dailyShareButton");
    share->setPosition(bounds.getMidX(), y - size.height / 2.0f);
    // As the panel's own buttons: touches only once it has faded in.
    share->setEnabled(false);
    share->runAction(engine::Sequence::create(
        {engine::Delay::create(kResultsFadeIn), engine::CallBack::create([share] { share->setEnabled(true); })}));
    menu->addChild(share);
    resultsPanel->addChild(menu, 2);
}
