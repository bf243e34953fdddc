// The callbacks a host makes into the game: an accepted reward pop-up, a best value for the share
// text, a rewarded video watched through or failed; the bound of a host's wait for a back's answer, its one
// state (the pending reward kind is wrapper's).
#include "platform/host_callbacks.h"

#include <atomic>

#include "engine/core/director.h"
#include "platform/wrapper.h"

namespace {

// Read on the host's UI thread, set by tests on theirs.
std::atomic<long long> backBoundMilliseconds{200};

} // namespace

void nativeReturnPop(int kind) {
    wrapper::setCurrency(kind);
    wrapper::showRewardedVideo();
}

int nativeGetShareText(int which) { return wrapper::loadData(which == 1 ? "highScore" : "maxRow"); }

void nativeAdSuccess() { wrapper::showDonePopUp(); }

void nativeAdFailed() { wrapper::videoFailed(); }

std::chrono::milliseconds backAnswerBound() { return std::chrono::milliseconds(backBoundMilliseconds.load()); }

void setBackAnswerBound(std::chrono::milliseconds bound) { backBoundMilliseconds.store(bound.count()); }

void nativeSafeAreaChanged(int top, int bottom, int left, int right) {
    // Whole pixels to the view's floats; the view bounds them to the frame.
    engine::Director::getInstance().setSafeAreaInsets(engine::EdgeInsets{.top = static_cast<float>(top),
                                                                         .bottom = static_cast<float>(bottom),
                                                                         .left = static_cast<float>(left),
                                                                         .right = static_cast<float>(right)});
}
