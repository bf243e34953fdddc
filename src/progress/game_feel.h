// One switch for everything the game adds beyond its bare screens: tap feedback, the bonus bar,
// the pause panel, sounds, the new-best line and the run's review. Tests and pictures that need
// the bare screens turn it off; players have it on.
#pragma once

namespace GameFeel {

bool enabled();
void setEnabled(bool on);

} // namespace GameFeel
