// The recording host of the wrapper tests: defines the host seam (host_calls.h) and the services
// kit (services_kit.h) by writing each call, with its arguments, to one list.
#include "tests/support/recording_host.h"

#include "platform/host_calls.h"
#include "platform/services_kit.h"

namespace {

// Built at the first call, so a host call made while other files' globals are still being set up
// finds a working list. Every stub that records and both functions that read or clear the calls
// share this one list.
std::vector<std::string>& list() {
    static std::vector<std::string> recorded;
    return recorded;
}

// A std::string may not be built from a null pointer, so a null argument is written out:
// shareText(nullptr) records "shareText|(null)".
std::string text(const char* value) { return value != nullptr ? value : "(null)"; }

bool videoAvailable = true;
int videoAsked = 0;
bool gameService = true;

} // namespace

namespace recording {

// This is the live list, not a copy: calls made later show up in it and clearCalls() empties it
// under the holder.
const std::vector<std::string>& calls() { return list(); }
void clearCalls() {
    list().clear();
    videoAvailable = true;
    videoAsked = 0;
    gameService = true;
}

void setVideoAvailable(bool available) { videoAvailable = available; }
int videoQuestions() { return videoAsked; }
void setGameService(bool present) { gameService = present; }

} // namespace recording

void host::callShare() { list().push_back("callShare"); }

void host::shareText(const char* shared) { list().push_back("shareText|" + text(shared)); }

void host::AccesBrowerPopUp(const char* url) { list().push_back("AccesBrowerPopUp|" + text(url)); }

void host::showPopUp(int kind, int x2Score, int extraLives) {
    // The fields keep the argument order, so a test can match on a prefix. A prefix without its
    // closing bar matches more: "showPopUp|3" also fits a kind of 30.
    list().push_back("showPopUp|" + std::to_string(kind) + "|" + std::to_string(x2Score) + "|" +
                     std::to_string(extraLives));
}

void host::showDonePopUp(const char* message) { list().push_back("showDonePopUp|" + text(message)); }

void AdMob::showBannerAd(int position) { list().push_back("showBannerAd|" + std::to_string(position)); }
void AdMob::hideBannerAd() { list().push_back("hideBannerAd"); }
void AdMob::showFullscreenAd() { list().push_back("showFullscreenAd"); }

void AdColony::showVideoAC(bool withPrePopup, bool withPostPopup) {
    list().push_back(std::string("showVideoAC|") + (withPrePopup ? "1" : "0") + "|" + (withPostPopup ? "1" : "0"));
}

bool AdColony::canShowVideo() {
    // Counted before the answer is given, so a question answered with no counts as well.
    ++videoAsked;
    return videoAvailable;
}

void GooglePlayServices::submitScore(const char* leaderboardId, long score) {
    list().push_back("submitScore|" + text(leaderboardId) + "|" + std::to_string(score));
}
void GooglePlayServices::showLeaderboards() { list().push_back("showLeaderboards"); }
bool GooglePlayServices::hasGameService() { return gameService; }
