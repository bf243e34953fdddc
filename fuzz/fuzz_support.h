// Shared pieces of the fuzz targets: a private scratch directory for the files the readers under
// test insist on opening by path, and a quiet engine log (a reader reports every bad input).
#pragma once

#include "engine/core/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fuzz {

// A directory of this process alone under $TMPDIR (or /tmp), removed at exit. The readers take
// paths, so each input is written to a file here first.
class Scratch {
public:
    static Scratch& get() {
        static Scratch scratch;
        return scratch;
    }
    const std::filesystem::path& directory() const { return root; }

    // Writes the bytes to a file in the scratch directory, replacing it; aborts when it cannot, since
    // a fuzz run over files that were never written would test nothing.
    std::string write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = root / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
            std::abort();
        }
        return path.string();
    }
    void remove(const std::string& name) const {
        std::error_code ignored;
        std::filesystem::remove(root / name, ignored);
    }

    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

private:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vantrel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        root = std::filesystem::path(pattern).lexically_normal();
        engine::setLogToStandardError(false);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
};

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A property the code under test promises did not hold: report it like a crash so that libFuzzer
// keeps the input.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

} // namespace fuzz
