// The bonus bar's track and fill, its place under the top bar, and its frame-by-frame reading of
// the stopwatch.
#include "play/bonus_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "play/quiz_events.h"
#include "progress/game_feel.h"
#include "progress/hud.h"
#include "scenes/gui_utils.h"

namespace {

constexpr engine::Color4B kTrack{200, 200, 200, 255};
constexpr engine::Color4B kFill{60, 190, 80, 255};

// Each question shown gets its bar while the game feel is on, on its own screen over everything
// but the feedback; the bar reads the screen's stopwatch, and goes with the screen.
class BarListener : public QuizListener {
public:
    void questionShown(const QuestionShown& shown) override {
        if (!GameFeel::enabled() || shown.screen == nullptr) return;
        if (BonusBar* bar = BonusBar::create(shown.kind, shown.stopwatch)) {
            bar->placeUnder(shown.barBottom);
            shown.screen->addChild(bar, 5);
        }
    }
};

BarListener barListener;

} // namespace

float BonusBar::bonusTime(int kind) { return HUD::bonusTime(kind); }

BonusBar* BonusBar::create(int kind, std::function<float()> elapsed) {
    return engine::createWith<BonusBar>([&](BonusBar& bar) { return bar.initForKind(kind, std::move(elapsed)); });
}

bool BonusBar::initForKind(int kind, std::function<float()> elapsed) {
    if (!Node::init() || bonusTime(kind) <= 0.0f || !elapsed) return false;
    seconds = bonusTime(kind);
    stopwatch = std::move(elapsed);
    setName("bonusBar");
    engine::ColorLayer* track = engine::ColorLayer::create(kTrack);
    fill = engine::ColorLayer::create(kFill);
    if (track == nullptr || fill == nullptr) return false;
    // Sized by placeUnder; a colour layer starts over the whole screen.
    track->setContentSize(engine::Size());
    fill->setContentSize(engine::Size());
    track->setName("bonusBarTrack");
    fill->setName("bonusBarFill");
    addChild(track, 0);
    addChild(fill, 1);
    // The bar fades with whatever holds it, the quiz layer's fade at the end of a run included.
    setCascadeOpacityEnabled(true);
    schedule(&BonusBar::refresh, 0.0f);
    refresh(0.0f);
    return true;
}

void BonusBar::placeUnder(float barBottom) {
    engine::Director& director = engine::Director::getInstance();
    const float factor = director.getContentScaleFactor();
    const float margin = 25.0f / factor;
    const float height = kHeight / factor;
    // Across the safe area's width: the screen's when nothing covers its sides.
    const engine::Rect safe = GuiUtils::safeArea();
    const engine::Size size(std::max(0.0f, safe.size.width - 2.0f * margin), height);
    setContentSize(size);
    for (engine::Node* child : getChildren())
        child->setContentSize(size);
    // In the margin between the top bar and the hint button below it.
    setPosition(safe.getMinX() + margin, barBottom - (margin + height) / 2.0f);
    GuiUtils::keepInSafeArea(this, engine::kSafeStart, engine::kSafeEnd);
}

void BonusBar::refresh(float) {
    const float elapsed = stopwatch();
    // A NaN reading shows a drained bar rather than a full one.
    const float left = std::isfinite(elapsed) ? 1.0f - elapsed / seconds : 0.0f;
    shown = std::clamp(left, 0.0f, 1.0f);
    fill->setScaleX(shown);
}

void BonusBar::listenToRuns() { QuizEvents::listen(&barListener); }
