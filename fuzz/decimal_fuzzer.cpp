// The decimal reader over arbitrary text: it must not crash or read past the text, a number it reads
// must be finite and the one the C library reads from the same characters (correctly rounded in the
// C locale, which this process keeps), and a text it refuses must be no number or one out of range.
#include "engine/core/decimal.h"
#include "fuzz/fuzz_support.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool startsANumber(const std::string& text) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

template <typename T> void check(const std::string& text, T (*libraryRead)(const char*, char**)) {
    T value = T(7);
    const char* begin = text.data();
    const char* stop = engine::readDecimal(begin, begin + text.size(), value);
    if (stop == nullptr) {
        if (value != T(7)) fuzz::broken("a refused text changed the output");
        if (!startsANumber(text)) return;
        // Our form starts there, so the C library reads at least as much; refused, it must be past
        // the range.
        errno = 0;
        const T library = libraryRead(text.c_str(), nullptr);
        if (errno != ERANGE && std::isfinite(library)) fuzz::broken("a number in range was refused");
        return;
    }
    if (stop <= begin || stop > begin + text.size()) fuzz::broken("the stop lies outside the text");
    if (!std::isfinite(value)) fuzz::broken("a number read is not finite");
    const std::string read(begin, stop);
    char* libraryStop = nullptr;
    const T library = libraryRead(read.c_str(), &libraryStop);
    if (libraryStop != read.c_str() + read.size()) fuzz::broken("the C library stops elsewhere in what was read");
    if (!(library == value) || std::signbit(library) != std::signbit(value))
        fuzz::broken("the value differs from the C library's");
    T whole = T(0);
    if (engine::parseDecimal(text, whole) != (stop == begin + text.size()))
        fuzz::broken("a whole-text parse disagrees with the reader");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The C library reads up to a NUL; beyond it the two readers see different texts.
    std::string text(fuzz::asText(data, size));
    text = text.substr(0, text.find('\0'));
    check<double>(text, std::strtod);
    check<float>(text, std::strtof);
    return 0;
}
