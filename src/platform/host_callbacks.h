// The game's side of the callbacks a host makes: the player accepted a reward pop-up, the share
// text asks for a best value, a rewarded video was watched through or failed, the player pressed
// back, the system bars or cut-out changed. Plain
// functions: the JNI flavour exports them under the JNI naming rule, the desktop host calls them
// directly.
#pragma once

#include <chrono>

// The player accepted the pop-up for this reward kind: it becomes the pending reward kind and the
// rewarded video is requested.
void nativeReturnPop(int kind);

// The stored high score for 1, the stored best row for any other value (0 when nothing is stored).
int nativeGetShareText(int which);

// The rewarded video was watched through: grant the pending reward and tell the player.
void nativeAdSuccess();

// The rewarded video failed to start or stopped mid-way: grant nothing and tell the player.
void nativeAdFailed();

// The player's back (the back key, the back gesture), on the engine's thread: true when the game
// took it (a panel closed, the run paused, the review closed, the results left for the menu), false
// when it had nothing to do (the menu itself), where the host goes to the background. The one back
// decision of the game, BackKey::press, defined beside it in src/scenes/ because it reads the
// screens.
bool nativeBackInvoked();

// How long a host thread waits for the engine's thread to answer a back before it takes the back as
// taken, so that a busy frame never sends the game away: a couple of hundred milliseconds, far
// below what a player notices as a stall. Tests lengthen it so that a loaded machine cannot pass for
// a busy frame.
std::chrono::milliseconds backAnswerBound();
void setBackAnswerBound(std::chrono::milliseconds bound);

// The system bars and the display's cut-out cover this much of the frame from each edge, in pixels,
// at start and whenever that changes, on the engine's thread: the view takes them, bounded to the
// frame (a negative one counts as none, a huge one as the frame's side), and the screens showing keep
// to what is left.
void nativeSafeAreaChanged(int top, int bottom, int left, int right);
