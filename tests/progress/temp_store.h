// Test fixture shared by the progress tests: the engine's one store opened on a fresh file in a
// temporary folder for each test, removed afterwards, so no test sees another's values.
#pragma once

#include "engine/core/log.h"
#include "engine/core/store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// The stored form, written out from its rule: the decimal text with the byte at position i
// exclusive-or'ed with (scramble base + i) reduced to one byte.
inline std::string scrambledText(const std::string& text) {
    std::string bytes;
    for (std::size_t position = 0; position < text.size(); ++position) {
        const unsigned key = (static_cast<unsigned>(VANTREL_SCRAMBLE_BASE) + static_cast<unsigned>(position)) % 256u;
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(text[position]) ^ key));
    }
    return bytes;
}

class TempStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-progress-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        path = directory + "/store.db";
        engine::setLogToStandardError(false);
        ASSERT_TRUE(store().open(path));
    }
    void TearDown() override {
        store().close();
        engine::setLogToStandardError(true);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    static engine::Store& store() { return engine::Store::getInstance(); }

    std::string directory;
    std::string path;
};
