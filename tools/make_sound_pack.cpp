// The sound-pack generator that the build runs: synthesises every effect the game names and writes
// each as OUTPUT_DIR/sounds/<name>.wav. Usage: vantrel_sound_pack OUTPUT_DIR. Prints one summary
// line on success; any failure names the effect and the file, and exits 1.
#include "tools/effect_synth.h"
#include "tools/wav_writer.h"

#include "progress/sound_effects.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kProgram = "vantrel_sound_pack";

int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("usage: vantrel_sound_pack OUTPUT_DIR");
    const std::filesystem::path directory = std::filesystem::path(argv[1]) / "sounds";
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory, error))
        return fail("cannot make the directory '" + directory.string() + "'");

    std::size_t bytes = 0;
    for (const char* name : SoundEffects::kAll) {
        const std::optional<std::vector<std::int16_t>> samples = sounds::synthesiseEffect(name);
        if (!samples) return fail(std::string("no recipe for the effect '") + name + "'");
        const std::string path = (directory / (std::string(name) + ".wav")).string();
        std::string problem;
        if (!sounds::writeWav(path, *samples, sounds::kSampleRate, problem))
            return fail(std::string("effect '") + name + "': " + problem);
        bytes += samples->size() * 2;
    }
    std::printf("%s: %zu effects, %zu bytes of samples, in %s\n", kProgram, SoundEffects::kAll.size(), bytes,
                directory.string().c_str());
    return 0;
}
