// Where an app keeps its store file on each system: the XDG data directory on the desktop, the
// app's internal storage on Android (private to the app, kept across updates, gone on uninstall).
#pragma once

#include <string>

namespace engine::platform {

// The store file for an app of that name (a single folder name, such as "vantrel"). On the desktop
// $XDG_DATA_HOME/<app>/store.db when XDG_DATA_HOME is absolute, else ~/.local/share/<app>/store.db
// when HOME is absolute; on Android <internal storage>/store.db. Empty when the system gives no
// place (logged on Android; on the desktop the caller says what to set).
std::string defaultStorePath(const std::string& appName);

} // namespace engine::platform
