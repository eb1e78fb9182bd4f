#pragma once
// Outside text quoted in an error message. A terminal or a log viewer shows whole UTF-8
// characters; control characters, NUL, broken UTF-8 and the invisible byte-order mark would
// garble the line or hide what was typed, so they are written as \xNN.
#include <string>
#include <string_view>

namespace engine {

inline std::string Printable(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char byte) {
        out += "\\x";
        out += HEX[byte >> 4];
        out += HEX[byte & 0xF];
    };
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F)
                escape(lead);
            else
                out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of a well-formed sequence, with the ranges of RFC 3629 for the second byte
        // (no overlong forms, no surrogates, nothing above U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const unsigned char next = byteAt(i + k);
            whole = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        }
        const bool byteOrderMark = whole && length == 3 && lead == 0xEF && byteAt(i + 1) == 0xBB
            && byteAt(i + 2) == 0xBF;
        if (!whole) {
            escape(lead);
            ++i;
        } else if (byteOrderMark) {
            for (size_t k = 0; k < length; ++k) escape(byteAt(i + k));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace engine
