// How the quiz layer answers a tap on screen, beyond judging it: the pressed look of an option, a
// green pulse on a right answer (the option itself, or the slot it filled), a red flash and a shake
// on a wrong one, and the mark of an answer a hint placed. Only looks: no timeline of the question
// changes, and every node made here belongs to the quiz layer's tree.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/core/types.h"

namespace AnswerFeedback {

// How long the right pulse and the wrong flash last; a wrong option's shake ends sooner still, so
// that all of it is seen before the option goes.
constexpr float kPulseSeconds = 0.3f;
constexpr float kFlashSeconds = 0.25f;
constexpr float kShakeSeconds = 0.2f;
// The pulse grows the answer by this much at its middle.
constexpr float kPulseGrowth = 1.2f;
constexpr engine::Color3B kRightTint{110, 230, 110};
// A wrong option is covered by red at this opacity, fading to none: a tint multiplies, and turns a
// dark icon black rather than red.
constexpr engine::Color3B kWrongOverlay{235, 20, 20};
constexpr std::uint8_t kWrongOverlayOpacity = 200;
constexpr engine::Color3B kHintTint{120, 170, 255};
constexpr engine::Color3B kPressedTint{160, 160, 160};

// The pressed picture of an option that shows the frame: the same frame tinted grey.
engine::Node* pressedPicture(const std::string& frame);

// A right answer that stays on screen (a filled slot): tinted green, or blue when a hint placed it,
// it grows and shrinks back while the tint fades to none.
void pulseRight(engine::Node* answer, bool hinted);

// A copy of a right answer about to go with its screen (the tapped option, the last slot filled),
// made before the screen goes: the same frame at the same place, scale and anchor, in `layer`'s
// coordinates. Null for a node that shows no frame.
engine::Sprite* copyOf(engine::Node* answer, engine::Node* layer);
// Where in the quiz layer's order a copy goes: the grid's panel is at 1 and the answer menu at 10;
// the slots and their answers are at 1.
constexpr int kCopyOfOptionZ = 9;
constexpr int kCopyOfSlotZ = 0;
// Shows that copy on the next screen, beneath its options and slots: it pulses green (blue when hinted), fades out and
// goes.
void flashCopy(engine::Node* layer, engine::Sprite* copy, bool hinted);

// A wrong option: red laid over its picture fades to nothing, a cross shows on it, and the option
// shakes sideways, ending where it stood.
void flashWrong(engine::Node* option);

// The marks that tell right from wrong by their shape as well as their colour, for players who
// cannot tell red from green: a tick and a cross on a white disc, as wide as a third of the answer
// and never below kMarkDp, shown over the middle of the answer for this long, then fading.
constexpr float kMarkSeconds = 0.45f;
constexpr float kMarkDp = 24.0f;
void markRight(engine::Node* answer);
void markWrong(engine::Node* option);

// Marks an answer that a hint placed with the hint picture just under it, at least kMarkDp tall.
void markHinted(engine::Node* answer);

// Starts listening to the runs' events, which the feedback follows (once; again changes nothing).
void listenToRuns();

// Design units per dp: a phone's density, and on the desktop the window's shorter side over 400,
// as a phone of that shape (one design unit is one pixel of the frame).
float unitsPerDp();

} // namespace AnswerFeedback
