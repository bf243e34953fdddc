// Switches the whole process to a locale for one test and back, for the readers that must not
// depend on it.
#pragma once

#include <clocale>
#include <string>

// German writes "0,5": strtod and streams in this locale stop at "0.5"'s point.
inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name) : previous(std::setlocale(LC_ALL, nullptr)) {
        isActive = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, previous.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    bool active() const { return isActive; }

private:
    std::string previous;
    bool isActive = false;
};
