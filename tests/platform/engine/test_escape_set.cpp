// The escapes of the two line formats that share one decoder: the key-value store's and the
// analytics queue's JSON. Each set decodes its own escapes and refuses the other's, so neither
// format reads more than its writer makes.
#include "platform/engine/EscapeSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::EscapeSet;

// The table below names its set by pointer, so one test body serves both formats.
const EscapeSet* const STORE = &engine::STORE_ESCAPES;
const EscapeSet* const JSON = &engine::JSON_ESCAPES;

struct EscapeCase {
    const char* name;
    const EscapeSet* set;
    const char* text; // what follows the backslash
    std::optional<std::string> decoded; // none: refused
    size_t used; // how much of text the escape takes, when decoded
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EscapeCase; a failing case is then printed by its name.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Escapes : public ::testing::TestWithParam<EscapeCase> { };

TEST_P(Escapes, DecodeTheirOwnAndRefuseTheRest) {
    const EscapeCase& c = GetParam();
    const std::string text = c.text;
    size_t i = 0;
    // Text already present, so a decoder that replaced the output instead of adding to it would
    // fail.
    std::string out = ">";
    const bool decoded = engine::DecodeEscape(text, i, *c.set, out);
    ASSERT_EQ(decoded, c.decoded.has_value()) << "decoded as " << out;
    // For a refused escape neither i nor the text in out is checked, so the 0 in those rows is
    // only a filler.
    if (!decoded) return;
    EXPECT_EQ(out, ">" + *c.decoded) << "appended to what was there";
    EXPECT_EQ(i, c.used);
}

// Counts begin after the backslash: u and four digits make 5, and a surrogate pair makes 11, its
// second backslash included. For ud83d and ude00 the value is 0x10000 + 0x3d * 0x400 + 0x200 =
// 0x1f600, four bytes in UTF-8. Trailing characters such as rest, z and ! show that decoding stops
// at the end of the escape. The zero byte is built by length, because a literal holding just that
// byte would convert to an empty string. The store refuses upper-case hex digits, while JSON takes
// either case.
INSTANTIATE_TEST_SUITE_P(Engine, Escapes,
    ::testing::Values(EscapeCase { "StoreBackslash", STORE, "\\rest", "\\", 1 },
        EscapeCase { "StoreSpace", STORE, "s", " ", 1 },
        EscapeCase { "StoreNewline", STORE, "n", "\n", 1 },
        EscapeCase { "StoreReturn", STORE, "r", "\r", 1 },
        EscapeCase { "StoreTab", STORE, "t", "\t", 1 },
        EscapeCase { "StoreByte", STORE, "x7fz", "\x7f", 3 },
        EscapeCase { "StoreByteZero", STORE, "x00", std::string(1, '\0'), 3 },
        EscapeCase { "StoreByteUpperCase", STORE, "x7F", std::nullopt, 0 },
        EscapeCase { "StoreByteCutShort", STORE, "x4", std::nullopt, 0 },
        EscapeCase { "StoreByteNotHex", STORE, "xg0", std::nullopt, 0 },
        EscapeCase { "StoreNothingAfter", STORE, "", std::nullopt, 0 },
        EscapeCase { "StoreRefusesJsonQuote", STORE, "\"", std::nullopt, 0 },
        EscapeCase { "StoreRefusesJsonSlash", STORE, "/", std::nullopt, 0 },
        EscapeCase { "StoreRefusesJsonUnicode", STORE, "u0041", std::nullopt, 0 },
        EscapeCase { "StoreRefusesBackspace", STORE, "b", std::nullopt, 0 },
        EscapeCase { "JsonQuote", JSON, "\"", "\"", 1 },
        EscapeCase { "JsonBackslash", JSON, "\\", "\\", 1 },
        EscapeCase { "JsonSlash", JSON, "/", "/", 1 },
        EscapeCase { "JsonBackspace", JSON, "b", "\b", 1 },
        EscapeCase { "JsonFormFeed", JSON, "f", "\f", 1 },
        EscapeCase { "JsonNewline", JSON, "n", "\n", 1 },
        EscapeCase { "JsonReturn", JSON, "r", "\r", 1 },
        EscapeCase { "JsonTab", JSON, "t", "\t", 1 },
        EscapeCase { "JsonAscii", JSON, "u0041", "A", 5 },
        EscapeCase { "JsonTwoBytes", JSON, "u00E9", "\xc3\xa9", 5 },
        EscapeCase { "JsonThreeBytes", JSON, "u20ac", "\xe2\x82\xac", 5 },
        EscapeCase { "JsonSurrogatePair", JSON, "ud83d\\ude00!", "\xf0\x9f\x98\x80", 11 },
        EscapeCase { "JsonLoneHighSurrogate", JSON, "ud83dx", std::nullopt, 0 },
        EscapeCase { "JsonHighThenNoLow", JSON, "ud83d\\u0041", std::nullopt, 0 },
        EscapeCase { "JsonLoneLowSurrogate", JSON, "ude00", std::nullopt, 0 },
        EscapeCase { "JsonUnicodeCutShort", JSON, "u004", std::nullopt, 0 },
        EscapeCase { "JsonUnicodeSigned", JSON, "u+041", std::nullopt, 0 },
        EscapeCase { "JsonRefusesStoreSpace", JSON, "s", std::nullopt, 0 },
        EscapeCase { "JsonRefusesStoreByte", JSON, "x41", std::nullopt, 0 }));

} // namespace
