#pragma once
// Decimal numbers read from text, rounded as the C library's strtod and strtof round them (to the
// nearest value, ties to the even one), without the C library's scanner: that one works in long
// double, which the browser build's page would carry as software arithmetic (about 5 KB
// compressed), and the web build's C++ library has no floating-point from_chars.
#include <optional>
#include <string_view>

namespace engine::text {

// The number that all of `text` writes in the C locale's decimal notation: an optional sign,
// digits with an optional decimal point (at least one digit on either side of it), and an
// optional exponent (e or E, an optional sign, digits); or inf, infinity or nan in any case,
// after an optional sign. Too large a number reads as infinity and too small a one as zero, as
// strtod reads them. nullopt when `text` is anything else (leading or trailing spaces included).
std::optional<double> ReadDouble(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);

} // namespace engine::text
