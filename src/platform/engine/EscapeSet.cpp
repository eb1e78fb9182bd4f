/*
 * Turns one backslash escape at a time into bytes. DecodeEscape tries the set's single letters
 * first and then its one numeric form: two hex digits become one raw byte, while a UTF-16 unit or
 * pair goes through AppendUtf8. The helpers share the caller's cursor i, which may stand inside
 * the escape after a failure.
 */
#include "platform/engine/EscapeSet.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace engine {
namespace {

// Upper-case digits give -1 too, so \x1f is read and \x1F is refused.
int LowerHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Four hex digits of either case at text[i], and i moved past them.
std::optional<uint32_t> Hex4(std::string_view text, size_t& i) {
    if (i + 4 > text.size()) return std::nullopt;
    uint32_t v = 0;
    const char* begin = text.data() + i;
    auto [p, ec] = std::from_chars(begin, begin + 4, v, 16);
    // from_chars stops at the first character that is no hex digit and still reports success:
    // "12g4" would give 0x12, so p must have reached the end.
    if (ec != std::errc() || p != begin + 4) return std::nullopt;
    i += 4;
    return v;
}

bool DecodeUtf16(std::string_view text, size_t& i, std::string& out) {
    auto code = Hex4(text, i);
    if (!code) return false;
    if (*code >= 0xD800 && *code < 0xDC00) {
        if (i + 2 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
        i += 2;
        auto low = Hex4(text, i);
        if (!low || *low < 0xDC00 || *low >= 0xE000) return false;
        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    } else if (*code >= 0xDC00 && *code < 0xE000) {
        return false;
    }
    AppendUtf8(out, *code);
    return true;
}

} // namespace

bool DecodeEscape(std::string_view text, size_t& i, const EscapeSet& set, std::string& out) {
    if (i >= text.size()) return false;
    const char letter = text[i++];
    if (const size_t at = set.letters.find(letter); at != std::string_view::npos) {
        // The two strings are parallel: in STORE_ESCAPES 's' has index 1, and so has the space it
        // means.
        out += set.meanings[at];
        return true;
    }
    switch (set.numeric) {
    case EscapeSet::Numeric::HexByte: {
        if (letter != 'x' || i + 2 > text.size()) return false;
        const int hi = LowerHexDigit(text[i]);
        const int lo = LowerHexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        return true;
    }
    case EscapeSet::Numeric::Utf16:
        return letter == 'u' && DecodeUtf16(text, i, out);
    }
    return false;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For example 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace engine
