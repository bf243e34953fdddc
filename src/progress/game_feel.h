// One switch for everything the game adds beyond its bare screens: tap feedback, the bonus bar,
// the pause panel, sounds, the new-best line and the run's review. Tests and pictures that need
// the bare screens turn it off; players have it on. With it on, every button takes a finger's
// touches over at least kFingerTarget density-independent pixels each way.
#pragma once

namespace GameFeel {

// The least a finger can aim at, each way, in density-independent pixels: the size both phone
// platforms' guidelines give for a touch target.
constexpr float kFingerTarget = 48.0f;
// The least room between two neighbouring targets, so that a finger meant for one never takes the
// other: 8 density-independent pixels, as the same guidelines give.
constexpr float kFingerApart = 8.0f;

bool enabled();
// Also grows (or, off, stops growing) the engine's touch targets to kFingerTarget.
void setEnabled(bool on);

} // namespace GameFeel
