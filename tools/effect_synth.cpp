// Recipes of the effects: each is a few voices (a tone or chirp with its own envelope, or a burst
// of noise) summed into a float buffer, then scaled to the common peak and rounded to 16 bits.
#include "tools/effect_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {

namespace {

enum class Wave { Sine, Triangle, Soft };

// A float buffer of a fixed length that voices are added into.
class Mix {
public:
    explicit Mix(float seconds) : samples(static_cast<std::size_t>(seconds * kSampleRate), 0.0f) {}

    // A tone whose pitch glides from `from` to `to` hertz (equal for a plain tone), starting at
    // `start` seconds: a short linear attack, then an exponential decay that reaches silence at
    // its end, so no voice ends in a click.
    void tone(float start, float seconds, float from, float to, Wave wave, float level) {
        double phase = 0.0;
        const std::size_t first = index(start);
        const std::size_t count = length(seconds);
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            const float frequency = from + (to - from) * t;
            phase += static_cast<double>(frequency) / kSampleRate;
            phase -= std::floor(phase);
            samples[first + i] += level * envelope(i, count) * shape(wave, static_cast<float>(phase));
        }
    }

    // White noise from a fixed seed, under the same envelope.
    void noise(float start, float seconds, float level) {
        const std::size_t first = index(start);
        const std::size_t count = length(seconds);
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            // xorshift32: a fixed sequence on every standard library.
            noiseState ^= noiseState << 13;
            noiseState ^= noiseState >> 17;
            noiseState ^= noiseState << 5;
            const float white = static_cast<float>(noiseState) / 2147483648.0f - 1.0f;
            samples[first + i] += level * envelope(i, count) * white;
        }
    }

    // Scaled so that the loudest sample is at the common peak, then rounded.
    std::vector<std::int16_t> finish() const {
        float loudest = 0.0f;
        for (const float sample : samples)
            loudest = std::max(loudest, std::fabs(sample));
        const float gain = loudest > 0.0f ? kPeak / loudest : 0.0f;
        std::vector<std::int16_t> out;
        out.reserve(samples.size());
        for (const float sample : samples)
            out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(sample * gain, -1.0f, 1.0f) * 32767.0f)));
        return out;
    }

private:
    static std::size_t index(float seconds) { return static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate); }
    static std::size_t length(float seconds) { return std::max<std::size_t>(1, index(seconds)); }

    // 3 ms up, then down to nothing by the end.
    static float envelope(std::size_t i, std::size_t count) {
        const std::size_t attack = std::min<std::size_t>(count / 4, static_cast<std::size_t>(0.003f * kSampleRate));
        if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
        const float t = static_cast<float>(i - attack) / static_cast<float>(count - attack);
        // exp(-4t) falls to 2 % by the end; the (1 - t) factor takes it the rest of the way.
        return std::exp(-4.0f * t) * (1.0f - t);
    }

    static float shape(Wave wave, float phase) {
        const float angle = 2.0f * std::numbers::pi_v<float> * phase;
        switch (wave) {
        case Wave::Sine: return std::sin(angle);
        case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        // A square's first two partials: buzzy, without a square's harsh edges.
        case Wave::Soft: return std::sin(angle) + std::sin(3.0f * angle) / 3.0f;
        }
        return 0.0f;
    }

    std::vector<float> samples;
    std::uint32_t noiseState = 0x12345678u;
};

// Notes of the chimes, in hertz.
constexpr float kC5 = 523.25f;
constexpr float kE5 = 659.25f;
constexpr float kG5 = 783.99f;
constexpr float kC6 = 1046.5f;
constexpr float kE6 = 1318.5f;
constexpr float kG6 = 1568.0f;

} // namespace

std::optional<std::vector<std::int16_t>> synthesiseEffect(const std::string& name) {
    if (name == "tap") {
        // A dry click: a hint of noise over a short high tone.
        Mix mix(0.05f);
        mix.noise(0.0f, 0.02f, 0.35f);
        mix.tone(0.0f, 0.05f, 1800.0f, 1500.0f, Wave::Sine, 0.8f);
        return mix.finish();
    }
    if (name == "right") {
        // A bright upward chirp.
        Mix mix(0.18f);
        mix.tone(0.0f, 0.18f, 700.0f, 1100.0f, Wave::Triangle, 1.0f);
        mix.tone(0.0f, 0.18f, 1400.0f, 2200.0f, Wave::Sine, 0.25f);
        return mix.finish();
    }
    if (name == "wrong") {
        // A low buzz that sinks, twice.
        Mix mix(0.34f);
        mix.tone(0.0f, 0.16f, 220.0f, 180.0f, Wave::Soft, 1.0f);
        mix.tone(0.15f, 0.19f, 190.0f, 140.0f, Wave::Soft, 1.0f);
        return mix.finish();
    }
    if (name == "question") {
        // A rising major chime, its notes ringing into each other.
        Mix mix(0.42f);
        mix.tone(0.0f, 0.22f, kC5, kC5, Wave::Triangle, 1.0f);
        mix.tone(0.08f, 0.22f, kE5, kE5, Wave::Triangle, 1.0f);
        mix.tone(0.16f, 0.26f, kG5, kG5, Wave::Triangle, 1.0f);
        return mix.finish();
    }
    if (name == "countup") {
        // Ticks climbing in pitch over the second the figures count up.
        constexpr int kTicks = 14;
        Mix mix(1.0f);
        for (int tick = 0; tick < kTicks; ++tick) {
            const float t = static_cast<float>(tick) / kTicks;
            mix.tone(t, 0.035f, 600.0f + 900.0f * t, 600.0f + 900.0f * t, Wave::Sine, 1.0f);
        }
        return mix.finish();
    }
    if (name == "record") {
        // A short fanfare: four notes up, the last one held, with a shimmer above it.
        Mix mix(0.95f);
        mix.tone(0.0f, 0.16f, kG5, kG5, Wave::Triangle, 1.0f);
        mix.tone(0.12f, 0.16f, kC6, kC6, Wave::Triangle, 1.0f);
        mix.tone(0.24f, 0.16f, kE6, kE6, Wave::Triangle, 1.0f);
        mix.tone(0.36f, 0.59f, kG6, kG6, Wave::Triangle, 1.0f);
        mix.tone(0.36f, 0.59f, 2.0f * kG6, 2.0f * kG6, Wave::Sine, 0.2f);
        mix.noise(0.36f, 0.3f, 0.08f);
        return mix.finish();
    }
    if (name == "levelup") {
        // A climb up the chord to the octave, the top held: a step up in the world.
        Mix mix(0.9f);
        const float notes[] = {kC5, kE5, kG5, kC6};
        for (int step = 0; step < 4; ++step)
            mix.tone(0.09f * static_cast<float>(step), step == 3 ? 0.6f : 0.2f, notes[step], notes[step],
                     Wave::Triangle, 1.0f);
        mix.tone(0.27f, 0.6f, kE6, kE6, Wave::Sine, 0.3f);
        return mix.finish();
    }
    if (name == "reward") {
        // A sweep up with sparkles: a present opened.
        Mix mix(0.62f);
        mix.tone(0.0f, 0.35f, 500.0f, 2000.0f, Wave::Sine, 0.9f);
        for (int sparkle = 0; sparkle < 5; ++sparkle) {
            const float start = 0.2f + 0.07f * static_cast<float>(sparkle);
            const float pitch = sparkle % 2 == 0 ? kE6 : kG6;
            mix.tone(start, 0.14f, pitch, pitch, Wave::Sine, 0.6f);
        }
        return mix.finish();
    }
    return std::nullopt;
}

} // namespace sounds
