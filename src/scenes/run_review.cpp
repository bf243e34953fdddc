// The review's layout: a shade that takes every touch, a box with a title, the scrolling list of
// rows built from a copy of the run's record, and the close button.
#include "scenes/run_review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/ref.h"
#include "engine/core/sprite.h"
#include "engine/core/touch.h"
#include "scenes/gui_utils.h"
#include "scenes/text_button.h"

namespace {

// Turns a list of answered questions into a scrollable overlay on a given panel. open() creates
// the layer through initWith(), which registers the touch listener and calls layout(); that builds
// the shade, box, title and close button, then the list, and has addRow() fill it with one row per
// question. The list member doubles as the sign of success: it stays null when layout() gives up
// early, and open() then returns null with nothing added. The close button takes the whole layer
// off its parent.
constexpr const char* kFont = "fonts/Marker Felt.ttf";
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kMissed{255, 110, 110, 255};
constexpr engine::Color4B kHinted{130, 180, 255, 255};
constexpr engine::Color4B kRight{120, 220, 120, 255};
// A row's height, in picture pixels.
constexpr float kRowHeight = 260.0f;

// Null when the label cannot be made; the callers test for that and simply leave the text out.
engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& colour, const char* name) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (label == nullptr) return nullptr;
    label->setTextColor(colour);
    label->setName(name);
    return label;
}

// A sprite of the frame scaled to fit a square of that side, centred at the point.
engine::Sprite* fitted(const std::string& frame, float side, const engine::Vec2& centre, const char* name) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) return nullptr;
    const engine::Size own = sprite->getContentSize();
    // Scaling by the longer side keeps the proportions: a 200 by 100 frame in a square of 50 gets
    // 0.25 and is drawn 50 by 25. Smaller frames are enlarged the same way, and an empty one keeps
    // its scale, which avoids a division by zero.
    const float longest = std::max(own.width, own.height);
    if (longest > 0.0f) sprite->setScale(side / longest);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(centre);
    sprite->setName(name);
    return sprite;
}

// "3.2 s", one decimal, as the stopwatch's tenths give it.
std::string secondsText(float seconds) {
    char text[32];
    // A NaN or infinite time reads "0.0 s". A number too long for the buffer is cut at 31
    // characters but still terminated.
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(std::isfinite(seconds) ? seconds : 0.0f));
    return text;
}

// What happened to the question, in words: right, right after wrong taps, hinted, not answered.
std::string verdictText(const ReviewedQuestion& question) {
    const std::string taps =
        std::to_string(question.wrongTaps) + (question.wrongTaps == 1 ? " wrong tap" : " wrong taps");
    std::string text;
    if (!question.completed)
        text = question.wrongTaps > 0 ? "not answered, " + taps : "not answered";
    else if (question.wrongTaps > 0)
        text = "right after " + taps;
    else
        return question.hinted ? "hinted" : "right";
    return question.hinted ? text + ", hinted" : text;
}

} // namespace

RunReview* RunReview::open(engine::Node* panel, const std::vector<ReviewedQuestion>& questions, std::size_t leftOut) {
    if (panel == nullptr) return nullptr;
    RunReview* review = engine::createWith<RunReview>(
        [&questions, leftOut](RunReview& made) { return made.initWith(questions, leftOut); });
    if (review == nullptr) return nullptr;
    // Over everything of the panel, the count-up included.
    panel->addChild(review, 100, "RunReview");
    return review;
}

bool RunReview::initWith(const std::vector<ReviewedQuestion>& questions, std::size_t leftOut) {
    if (!Layer::init()) return false;
    // The panel beneath takes no touch while the review is up.
    engine::TouchListener* swallow = engine::TouchListener::create();
    if (swallow == nullptr) return false;
    swallow->onTouchBegan = [this](engine::Touch*) { return isVisibleInTree(); };
    engine::Director::getInstance().getTouchDispatcher().addListener(swallow, this);
    layout(questions, leftOut);
    return list != nullptr;
}

void RunReview::layout(const std::vector<ReviewedQuestion>& questions, std::size_t leftOut) {
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float factor = director.getContentScaleFactor();
    const float m = 25.0f / factor;

    // Opaque: through a see-through shade the results panel's lines and labels showed in slivers
    // beside and between the review's box, cut by its edges.
    engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B{22, 27, 50, 255});
    if (shade != nullptr) {
        shade->setName("reviewShade");
        shade->setPosition(origin);
        addChild(shade, 0);
    }
    // Between the top bar and the banner at the bottom, within what no system bar covers.
    const engine::Rect safe = GuiUtils::safeArea();
    const engine::Rect box(safe.getMinX() + m, safe.getMinY() + 0.1f * safe.size.height, safe.size.width - 2.0f * m,
                           0.78f * safe.size.height);
    if (engine::ColorLayer* back = engine::ColorLayer::create(engine::Color4B{38, 46, 84, 255})) {
        back->setName("reviewBox");
        back->setPosition(box.origin);
        back->setContentSize(box.size);
        addChild(back, 1);
    }

    // The title counts every question of the run, those left out of the list too.
    const std::size_t asked = questions.size() + leftOut;
    const std::string heading = std::to_string(asked) + (asked == 1 ? " question" : " questions");
    if (engine::Label* title = makeLabel("Your run: " + heading, 70.0f / factor, kWhite, "reviewTitle")) {
        title->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        title->setPosition(box.getMidX(), box.getMaxY() - m);
        addChild(title, 2);
    }

    const engine::Size buttonSize(0.5f * box.size.width, 130.0f / factor);
    engine::Menu* menu = engine::Menu::create();
    engine::ImageButton* close =
        TextButton::create("Close", buttonSize, 60.0f / factor, [this](engine::Ref* sender) { closeCallback(sender); });
    if (menu == nullptr || close == nullptr) return;
    menu->setName("reviewMenu");
    menu->setPosition(0.0f, 0.0f);
    close->setName("closeReviewButton");
    close->setPosition(box.getMidX(), box.getMinY() + m + buttonSize.height / 2.0f);
    menu->addChild(close);
    addChild(menu, 2);

    // The list fills the box between the title and the button.
    const float listBottom = box.getMinY() + 2.0f * m + buttonSize.height;
    const float listTop = box.getMaxY() - m - 100.0f / factor;
    list = engine::ScrollView::create(engine::Size(box.size.width - 2.0f * m, std::max(0.0f, listTop - listBottom)));
    if (list == nullptr) return;
    list->setName("reviewList");
    list->setPosition(box.getMinX() + m, listBottom);
    addChild(list, 2);

    const float rowHeight = kRowHeight / factor;
    // The rows stop short of the scroll bar.
    const float width = list->getContentSize().width - list->scrollBarRoom();
    // The questions left out are one line between the first ones and the last, which ended the run.
    const bool gap = leftOut > 0 && !questions.empty();
    const float gapHeight = gap ? 0.5f * rowHeight : 0.0f;
    list->setContentHeight(rowHeight * static_cast<float>(questions.size()) + gapHeight);
    float top = list->getContentHeight();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (gap && i + 1 == questions.size()) {
            addLeftOut(leftOut, top, width, gapHeight);
            top -= gapHeight;
        }
        addRow(questions[i], i, top, width, rowHeight);
        top -= rowHeight;
    }
    GuiUtils::keepChildrenInSafeArea(this, shade);
}

void RunReview::addLeftOut(std::size_t leftOut, float top, float width, float height) {
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    const std::string text =
        std::to_string(leftOut) + (leftOut == 1 ? " question" : " questions") + " left out of this list";
    engine::Label* label = makeLabel(text, 45.0f / factor, kWhite, "reviewLeftOut");
    if (label == nullptr) return;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(width / 2.0f, top - height / 2.0f);
    // A narrow screen shrinks the line rather than cut it.
    const float own = label->getContentSize().width;
    if (own > width && own > 0.0f) label->setScale(width / own);
    list->getContainer()->addChild(label);
}

void RunReview::addRow(const ReviewedQuestion& question, std::size_t index, float top, float width, float height) {
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    const float m = 15.0f / factor;
    engine::Node* container = list->getContainer();

    engine::ColorLayer* row = engine::ColorLayer::create(index % 2 == 0 ? engine::Color4B{52, 62, 108, 255}
                                                                        : engine::Color4B{44, 53, 95, 255});
    if (row == nullptr) return;
    row->setName("reviewRow" + std::to_string(index + 1));
    row->setContentSize(engine::Size(width, height));
    row->setPosition(0.0f, top - height);
    container->addChild(row);

    // The question's picture on the left, the caption and the right answers beside it.
    const float pictureSide = height - 2.0f * m;
    if (engine::Sprite* picture =
            fitted(question.picture, pictureSide, engine::Vec2(m + pictureSide / 2.0f, height / 2.0f), "reviewPicture"))
        row->addChild(picture);
    const float textLeft = 2.0f * m + pictureSide;
    if (engine::Label* caption = makeLabel(question.caption, 45.0f / factor, kWhite, "reviewCaption")) {
        caption->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        caption->setPosition(textLeft, height - m);
        row->addChild(caption);
    }
    const float answerSide = 0.45f * height;
    for (std::size_t k = 0; k < question.answers.size(); ++k) {
        const engine::Vec2 centre(textLeft + answerSide / 2.0f + static_cast<float>(k) * (answerSide + m),
                                  m + answerSide / 2.0f);
        if (engine::Sprite* answer = fitted(question.answers[k], answerSide, centre, "reviewAnswer"))
            row->addChild(answer);
    }

    // How it went, at the right: the time, and what happened.
    const engine::Color4B colour = question.missed() ? kMissed : question.hinted ? kHinted : kRight;
    const std::string time = question.completed ? secondsText(question.seconds) : "open";
    if (engine::Label* status = makeLabel(verdictText(question), 45.0f / factor, colour, "reviewVerdict")) {
        status->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        status->setPosition(width - m, height - m);
        // A long verdict shrinks rather than run over the caption beside it.
        const float room = 0.5f * (width - textLeft);
        const float own = status->getContentSize().width;
        if (own > room && own > 0.0f) status->setScale(room / own);
        row->addChild(status, 1);
    }
    if (engine::Label* seconds = makeLabel(time, 45.0f / factor, kWhite, "reviewTime")) {
        seconds->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
        seconds->setPosition(width - m, m);
        row->addChild(seconds, 1);
    }
}

// A later open() builds a new review from the questions it is then given; nothing is kept from
// this one.
void RunReview::closeCallback(engine::Ref*) {
    // The last thing done here: removing the review may free it.
    removeFromParent();
}
