#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The backslash escapes of one text format: single letters that each stand for one character,
// and one numeric form. The key-value store's lines and the analytics queue's JSON both read
// their texts through DecodeEscape with their own set, so each reads exactly the escapes its
// writer makes (and its format allows) and refuses the rest.
struct EscapeSet {
    enum class Numeric : unsigned char {
        HexByte, // \xHH: one byte, two lower-case hex digits
        Utf16, // \uXXXX: a UTF-16 unit, a surrogate pair for what lies beyond, read as UTF-8
    };
    std::string_view letters; // the letters that may follow the backslash
    std::string_view meanings; // what each of them stands for, in the same order
    Numeric numeric;
};

// The key-value store's: what its writer escapes (backslash, space, line breaks, tab) and \xHH for
// the other control bytes.
inline constexpr EscapeSet STORE_ESCAPES { "\\snrt", "\\ \n\r\t", EscapeSet::Numeric::HexByte };
// JSON's.
inline constexpr EscapeSet JSON_ESCAPES { "\"\\/bfnrt", "\"\\/\b\f\n\r\t",
    EscapeSet::Numeric::Utf16 };

// Decodes the escape whose backslash stands at text[i - 1]: appends what it stands for to out and
// moves i past it. False when it is not one of the set's, or is cut short; out and i may then
// hold part of it.
[[nodiscard]] bool DecodeEscape(
    std::string_view text, size_t& i, const EscapeSet& set, std::string& out);

// Appends the UTF-8 form of a code point below 0x110000.
void AppendUtf8(std::string& out, uint32_t code);

} // namespace engine
