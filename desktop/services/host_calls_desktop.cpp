// The desktop flavour of the host calls: each goes to the stand-in panels.
#include "platform/host_calls.h"

#include <string>

#include "desktop/services/desktop_services.h"

namespace host {

void callShare() { DesktopServices::getInstance().share(); }

void shareText(const char* text) { DesktopServices::getInstance().shareText(text != nullptr ? text : ""); }

void AccesBrowerPopUp(const char* url) { DesktopServices::getInstance().openStorePage(url != nullptr ? url : ""); }

void showPopUp(int kind, int x2Score, int extraLives) {
    DesktopServices::getInstance().showRewardPopUp(kind, x2Score, extraLives);
}

void showDonePopUp(const char* message) {
    DesktopServices::getInstance().showAwardMessage(message != nullptr ? message : "");
}

} // namespace host
