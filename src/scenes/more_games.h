// The more-games panel of the main menu: a bar for each of the maker's two other games with an
// install button that opens its store page, built on demand and emptied again. Owns nothing beyond
// its children; the four members point into its own subtree only while that content exists.
#pragma once

#include "engine/core/scene.h"

namespace engine {
class ImageButton;
class Sprite;
} // namespace engine

class MoreGames : public engine::Layer {
public:
    // Null when the allocation or the initialisation fails.
    static MoreGames* create();

    bool init() override;
    // Builds the two bars and their install buttons and fades them in. Content still fading out
    // from moveOut() is dropped first.
    void layout();
    // The install buttons' callback: 0 opens the first promoted game's store page, any other value
    // the second's.
    void openURL(engine::Ref* sender, int game);
    // Fades the content out and removes it 0.5 s later, leaving the panel empty for the next layout().
    void moveOut();

    engine::Sprite* firstGameBar = nullptr;
    engine::Sprite* secondGameBar = nullptr;
    engine::ImageButton* firstInstallButton = nullptr;
    engine::ImageButton* secondInstallButton = nullptr;

protected:
    // Made through create(), which hands the panel to reference counting.
    friend engine::RefAccess;
    MoreGames() = default;

private:
    // Removes the content now and forgets it, so that no member outlives the node it names.
    void clearContent();
};
