// A panel of the desktop's stand-ins for the host and the services kit, drawn in the director's
// overlay above the game: a modal box over a dimmed backdrop, or a strip covering only its own
// rectangle. Built of colour layers and labels, so it needs no sprite sheet.
#pragma once

#include <functional>
#include <string>

#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/core/touch.h"

namespace engine {
class ColorLayer;
class Label;
} // namespace engine

class OverlayPanel : public engine::Layer {
public:
    // A box of the given share of the visible height in the middle of the screen, over a backdrop
    // that takes every touch: while it shows, the game below gets none.
    static OverlayPanel* createModal(const std::string& name, float boxHeightShare);
    // A strip of the given rectangle (visible coordinates) that takes only the touches on it; it
    // reaches on down to the screen's bottom edge.
    static OverlayPanel* createStrip(const std::string& name, const engine::Rect& area, const engine::Color4B& fill);

    const char* typeName() const override { return "OverlayPanel"; }

    // A label centred at a point given as shares of the box's width and height (0 to 1).
    engine::Label* addText(const std::string& name, const std::string& text, float centreX, float centreY,
                           float heightShare);
    // A button with a word, centred like a label, that runs the callback when tapped.
    engine::ImageButton* addButton(const std::string& name, const std::string& word, float centreX, float centreY,
                                   std::function<void()> callback);

    engine::ColorLayer* getBox() const { return box; }

    // The size of a text given as a share of the visible height, from both of the screen's sides.
    static float textSize(float heightShare);
    // Text smaller than this is not read; only a line too long for its box goes under it.
    static constexpr float kSmallestText = 8.0f;

protected:
    // Made through the create functions, which hand the panel to reference counting.
    friend engine::RefAccess;
    OverlayPanel() = default;

private:
    bool initPanel(const std::string& name, const engine::Rect& boxArea, const engine::Color4B& boxFill, bool modal);
    engine::Vec2 pointInBox(float shareX, float shareY) const;

    engine::RefPtr<engine::TouchListener> blocker;
    engine::ColorLayer* box = nullptr;
    engine::Menu* buttons = nullptr;
    // The share of the safe area's height that the box and what is in it keep to.
    float followShare = 0.5f;
};
