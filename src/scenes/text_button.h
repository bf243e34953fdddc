// A button that says what it does: a plate picture stretched to a size with a caption on it, and
// the same plate tinted grey while pressed, as the game's picture buttons look. For the panels the
// game adds (pause, review), whose buttons have no picture of their own.
#pragma once

#include <string>

#include "engine/core/menu.h"

namespace TextButton {

// A button of that size in design units, the caption in the game's font at `fontSize` (design
// units); null when a picture or the font cannot be made.
engine::ImageButton* create(const std::string& caption, const engine::Size& size, float fontSize,
                            engine::ImageButton::Callback callback);

} // namespace TextButton
