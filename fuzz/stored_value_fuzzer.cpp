// The stored values of the game: integers kept in scrambled text form in the engine's store. Any
// bytes found under a key (a damaged or edited store file) must read back as some int without a
// crash, and every int written must read back as itself, its stored form printable ASCII.
#include "engine/core/store.h"
#include "fuzz/fuzz_support.h"
#include "platform/wrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::get(); // quiets the log; the store runs in memory, as it does before a host opens one
    engine::Store& store = engine::Store::getInstance();
    if (size == 0) return 0;

    // The first byte picks the key: the first-launch marker reads differently from the others.
    const char* key = (data[0] & 1) != 0 ? "firstTime" : "highScore";
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);

    // Whatever bytes lie under the key decode to some int.
    if (!store.setString(key, stored)) fuzz::broken("the in-memory store refused a write");
    const int read = wrapper::loadData(key);
    if (std::strcmp(key, "firstTime") == 0 && read != (stored.empty() ? 0 : 1))
        fuzz::broken("the first-launch marker reads neither 0 when empty nor 1 when set");

    // An int the game writes reads back as itself.
    if (size - 1 >= sizeof(int)) {
        int value = 0;
        std::memcpy(&value, data + 1, sizeof value);
        wrapper::saveData(value, "highScore");
        const std::string form = store.getString("highScore");
        for (const char character : form) {
            if (character < 0x20 || character > 0x7E) fuzz::broken("a stored int holds a byte outside printable ASCII");
        }
        if (wrapper::loadData("highScore") != value) fuzz::broken("a stored int reads back as another number");
    }
    return 0;
}
