// Decimal numbers read from text the same way on every standard library and in every locale: the
// C form ("-12.5", ".5", "3e-2"), rounded to the nearest float or double (ties to even), in our own
// code, since some standard libraries (libc++ before LLVM 20) lack floating-point std::from_chars
// and strtod and streams read the decimal separator of the process's locale.
#pragma once

#include <string_view>

namespace engine {

// Reads the longest number at the start of [begin, end): an optional '-', digits with an optional
// '.' (a digit on at least one side), an optional exponent ('e' or 'E', an optional sign, digits).
// No leading '+' or spaces, no "inf", "nan" or hexadecimal, as std::from_chars. Returns where the
// number stops, or nullptr (out left as it was) when none starts there or its value is past the
// type's range (too large, or so small that it rounds to zero).
const char* readDecimal(const char* begin, const char* end, double& out);
const char* readDecimal(const char* begin, const char* end, float& out);

// The whole text is one number, read as above.
bool parseDecimal(std::string_view text, double& out);
bool parseDecimal(std::string_view text, float& out);

} // namespace engine
