// The free-stuff panel of the main menu: two offers of a rewarded video (two extra lives, a doubled
// score, each for the next run), built on demand and emptied again; while no video can be shown
// the offers say so and take no tap. Owns nothing beyond its children; the five members point into
// its own subtree only while that content exists.
#pragma once

#include "engine/core/scene.h"
#include "platform/registered_screens.h"

namespace engine {
class ImageButton;
class Label;
class Sprite;
} // namespace engine

class FreeStuff : public engine::Layer, public RegisteredFreeStuff {
public:
    // Null when the allocation or the initialisation fails.
    static FreeStuff* create();
    ~FreeStuff() override;

    bool init() override;
    // Builds the two offers with fresh, untinted buttons and fades them in, then greys the rewards
    // already held. Content still fading out from moveOut() is dropped first.
    void layout();
    // The watch buttons' callback: asks the host for the reward pop-up of this kind, grey or not;
    // with no video to show it tells the player so instead.
    void watchAdFor(engine::Ref* sender, int kind);
    // Greys the button of each reward already held; with no video to show greys both, turns them
    // off and shows the caption that says so. With the panel empty it changes nothing.
    void clickable() override;
    // Fades the content out and removes it 0.5 s later, leaving the panel empty for the next layout().
    void moveOut();

    engine::Sprite* livesBar = nullptr;
    engine::Sprite* doubleScoreBar = nullptr;
    engine::ImageButton* doubleScoreButton = nullptr;
    engine::ImageButton* livesButton = nullptr;
    engine::Label* noVideoLabel = nullptr;

protected:
    // Made through create(), which hands the panel to reference counting.
    friend engine::RefAccess;
    FreeStuff() = default;

private:
    // Adds the caption that says no video can be shown now, or removes it.
    void showNoVideo(bool shown);
    // Removes the content now and forgets it, so that no member outlives the node it names.
    void clearContent();
};
