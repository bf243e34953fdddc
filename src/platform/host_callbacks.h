// The game's side of the callbacks a host makes: the player accepted a reward pop-up, the share
// text asks for a best value, a rewarded video was watched through. Plain functions: the JNI
// flavour exports them under the JNI naming rule, the desktop host calls them directly.
#pragma once

// The player accepted the pop-up for this reward kind: it becomes the pending reward kind and the
// rewarded video is requested.
void nativeReturnPop(int kind);

// The stored high score for 1, the stored best row for any other value (0 when nothing is stored).
int nativeGetShareText(int which);

// The rewarded video was watched through: grant the pending reward and tell the player.
void nativeAdSuccess();
