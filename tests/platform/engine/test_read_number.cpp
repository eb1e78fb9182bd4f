// Decimal numbers read as the C library reads them: every case is checked bit for bit against
// this machine's strtod and strtof, which round correctly (glibc), including the ties halfway
// between two neighbours, subnormals and the edges of overflow and underflow.
#include "platform/engine/ReadNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::text::ReadDouble;
using engine::text::ReadFloat;

// Both readers on `text` against strtod and strtof on the same text, which must be a whole
// number in the notation they read.
void ExpectAsTheCLibrary(const std::string& text) {
    const std::optional<double> d = ReadDouble(text);
    const std::optional<float> f = ReadFloat(text);
    ASSERT_TRUE(d && f) << "'" << text << "' is not read";
    const double cd = std::strtod(text.c_str(), nullptr);
    const float cf = std::strtof(text.c_str(), nullptr);
    if (std::isnan(cd)) {
        EXPECT_TRUE(std::isnan(*d) && std::isnan(*f)) << text;
        EXPECT_EQ(std::signbit(*d), std::signbit(cd)) << text;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(*d), std::bit_cast<uint64_t>(cd))
        << "'" << text << "': " << *d << " against " << cd;
    EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(cf))
        << "'" << text << "': " << *f << " against " << cf;
}

template <class... T> std::string Printed(const char* format, T... values) {
    std::vector<char> buffer(1400);
    const int n = std::snprintf(buffer.data(), buffer.size(), format, values...);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

TEST(ReadNumber, ReadsWhatTheCLibraryReads) {
    for (const char* text : { // plain numbers and the forms of the notation
             "0", "-0", "+0", "0.0", "000", "1", "-1", "+2", "1.5", "-0.25", ".5", "5.", "1e3",
             "1E3", "1e+3", "1e-3", "-.5e-2", "0.1", "0.3", "3.14159265358979323846", "1e0",
             "00012.3400", "1e-0", "0e999999999999", "123456789012345678901234567890",
             // ties between two doubles and between two floats, and one digit either side
             "9007199254740993", "9007199254740992.9999999999999", "9007199254740993.0000000001",
             "9007199254740995", "16777217", "16777216.99999999", "16777217.0000001", "16777219",
             "0.500000000000000166533453693773481063544750213623046875",
             "1.00000005960464477539062500", "1.000000059604644775390624999",
             "1.00000017881393432617187499", "1.00000017881393432617187500",
             // the double that once hung strtod, neighbours of powers of ten
             "2.2250738585072011e-308", "2.2250738585072012e-308", "1e23", "8.674e22",
             "9.999999999999999e22", "1e22", "1e-22", "7.038531e-26",
             // the largest, overflow and its edge, subnormals, underflow and its edge
             "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
             "1.797693134862315807937289714053e308", "1e309", "-1e400", "3.4028234663852886e38",
             "3.4028235677973366e38", "3.40282357e38", "4.9406564584124654e-324",
             "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-324", "5e-324",
             "2.2250738585072009e-308", "1.401298464324817e-45", "7.006492321624085e-46",
             "7.006492321624086e-46", "1.1754942e-38", "1e-50", "1e-400", "-1e-400",
             // far more digits than rounding needs, with the deciding digit at the very end
             "0.1000000000000000055511151231257827021181583404541015625000000000000000000000001",
             "9007199254740993000000000000000000000000000000000000000000000000000000000000000"
             "000000000000000000000000000000000000000000000000000000000000000000000000000000e-"
             "158",
             // words
             "inf", "-INF", "Infinity", "nan", "-NaN" })
        ExpectAsTheCLibrary(text);

    // A tie settled by a nonzero digit hundreds of places after the first ones.
    std::string longTie = "9007199254740993." + std::string(900, '0');
    ExpectAsTheCLibrary(longTie);
    ExpectAsTheCLibrary(longTie + "1");
    ExpectAsTheCLibrary("1" + std::string(400, '0') + "e-400");
    ExpectAsTheCLibrary("0." + std::string(330, '0') + "1e330");
}

TEST(ReadNumber, RefusesTextThatIsNotAllOneNumber) {
    for (const char* text : { "", "-", "+", ".", "-.", "e3", ".e3", "1e", "1e+", "1e-", "1.5s",
             " 1", "1 ", "1..2", "1.2.3", "--1", "+-1", "1e3.5", "1e 3", "x", "0x10", "0x1p3", "in",
             "infinit", "infinityx", "nan(1)", "nana", "1,5", "١" })
        EXPECT_FALSE(ReadDouble(text) || ReadFloat(text)) << "'" << text << "' is read";
}

// Random doubles as printf writes them at every precision, the exact midpoints between random
// neighbours of both types (the hardest inputs: ties and the digits on either side), and random
// digits at random scales across the whole range.
TEST(ReadNumber, ReadsRandomNumbersAsTheCLibraryDoes) {
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 3000; ++i) {
        double d;
        do d = std::bit_cast<double>(random());
        while (!std::isfinite(d));
        const int digits = static_cast<int>(random() % 20);
        ExpectAsTheCLibrary(Printed("%.*g", digits, d));
        ExpectAsTheCLibrary(Printed("%.17g", d));
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) ExpectAsTheCLibrary(Printed("%.9g", static_cast<double>(f)));
    }
    for (int i = 0; i < 1500; ++i) {
        // Between two floats the midpoint is a double, between two doubles a long double.
        float f;
        do f = std::bit_cast<float>(static_cast<uint32_t>(random()) & 0x7fffffffu);
        while (!std::isfinite(f) || f == std::numeric_limits<float>::max());
        const double fMid
            = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, INFINITY))) / 2.0;
        const std::string fText = Printed("%.1100e", fMid);
        ExpectAsTheCLibrary(fText);
        const std::string mantissa = fText.substr(0, fText.find('e'));
        const std::string exponent = fText.substr(fText.find('e'));
        ExpectAsTheCLibrary(mantissa + "1" + exponent);
        double d;
        do d = std::bit_cast<double>(random() & 0x7fffffffffffffffu);
        while (!std::isfinite(d) || d == std::numeric_limits<double>::max());
        if constexpr (std::numeric_limits<long double>::digits > 54) {
            const long double dMid = (static_cast<long double>(d)
                                         + static_cast<long double>(std::nextafter(d, INFINITY)))
                / 2.0L;
            const std::string dText = Printed("%.1100Le", dMid);
            ExpectAsTheCLibrary(dText);
            const std::string m = dText.substr(0, dText.find('e'));
            ExpectAsTheCLibrary(m + "1" + dText.substr(dText.find('e')));
        }
    }
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int count = 1 + static_cast<int>(random() % 40);
        const int point = random() % 2 ? static_cast<int>(random() % (count + 1)) : -1;
        for (int j = 0; j < count; ++j) {
            if (j == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        text += 'e';
        text += std::to_string(static_cast<int>(random() % 720) - 360);
        ExpectAsTheCLibrary(text);
    }
}

} // namespace
