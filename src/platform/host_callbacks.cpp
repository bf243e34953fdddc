// The callbacks a host makes into the game: an accepted reward pop-up, a best value for the share
// text, a rewarded video watched through. Keeps no state; the pending reward kind is wrapper's.
#include "platform/host_callbacks.h"

#include "platform/wrapper.h"

void nativeReturnPop(int kind) {
    wrapper::setCurrency(kind);
    wrapper::showRewardedVideo();
}

int nativeGetShareText(int which) { return wrapper::loadData(which == 1 ? "highScore" : "maxRow"); }

void nativeAdSuccess() { wrapper::showDonePopUp(); }
