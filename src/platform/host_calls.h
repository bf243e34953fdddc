// What the game asks of its host: sharing, opening a store page, the reward pop-up and the award
// message, one function per static method of the Java host activity. Each host defines all four:
// the JNI flavour in host_calls_jni.cpp, the desktop host in desktop/. All run on the main thread.
#pragma once

namespace host {

// Share a text about the player's bests; the host builds it from nativeGetShareText (host_callbacks.h).
void callShare();

// Share a text the game made whole (the daily challenge's result), as the host shares any text.
void shareText(const char* text);

// Open the store page at this https address in the browser.
void AccesBrowerPopUp(const char* url);

// Offer a rewarded video for the reward kind (1 two extra lives, 2 a doubled score, 3 one hint).
// x2Score and extraLives are the stored values, passed for the host's own use. On acceptance the
// host calls nativeReturnPop(kind) on the main thread.
void showPopUp(int kind, int x2Score, int extraLives);

// Show the award message to the player.
void showDonePopUp(const char* message);

} // namespace host
