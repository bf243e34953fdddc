// The game's sound effects: the name of each, the player's mute setting (kept in the store under
// "muted", beside the progress figures) and the one call that asks the engine for an effect. Asks
// for nothing while the game-feel switch is off or the player muted the game.
#pragma once

#include <array>

namespace SoundEffects {

// The effects, named as the sound pack's files are ("sounds/<name>.wav").
inline constexpr const char* kTap = "tap";
inline constexpr const char* kRight = "right";
inline constexpr const char* kWrong = "wrong";
inline constexpr const char* kQuestion = "question";
inline constexpr const char* kCountUp = "countup";
inline constexpr const char* kRecord = "record";
inline constexpr const char* kReward = "reward";
inline constexpr const char* kLevelUp = "levelup";
inline constexpr std::array<const char*, 8> kAll = {kTap,     kRight,  kWrong,  kQuestion,
                                                    kCountUp, kRecord, kReward, kLevelUp};

// Starts listening to the runs' events, which a right answer's chime follows (once; again changes
// nothing).
void listenToRuns();

// Asks the engine to play the effect, unless the game feel is off or the game is muted.
void play(const char* name);

// Every button of every screen taps as it is pressed, through the same switches as play(): the
// engine's activation hook, installed once at launch.
void tapOnEveryButton();

// The stored mute setting: read from the store on every call, so a setting written by another
// screen (or a reloaded store) is the one in force.
bool isMuted();
void setMuted(bool muted);

} // namespace SoundEffects
