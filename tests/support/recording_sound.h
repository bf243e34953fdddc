// A sound sink that writes down the name of every effect asked for, installed as the engine's
// sink while it lives, for the tests of where the game asks for its effects.
#pragma once

#include <string>
#include <vector>

#include "engine/core/sound.h"

class RecordingSound : public engine::SoundSink {
public:
    RecordingSound() { engine::setSoundSink(this); }
    ~RecordingSound() override {
        if (engine::getSoundSink() == this) engine::setSoundSink(nullptr);
    }
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    void playEffect(const std::string& name) override { names.push_back(name); }

    // The names asked for since the last call, oldest first.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(names);
        return taken;
    }

private:
    std::vector<std::string> names;
};
