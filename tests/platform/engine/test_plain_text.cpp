/*
 * Checks the plain-text writer, word splitter and number readers, using the standard streams as
 * the yardstick where they have an equivalent. The writer is compared with an ostringstream given
 * the same values, and the splitter with repeated extraction from an istringstream. The number
 * readers are stricter than a stream, so they are checked against tables that list both the
 * accepted words and the refused ones.
 */
#include "platform/engine/PlainText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::text::ParseFloat;
using engine::text::ParseInt;
using engine::text::SplitWords;
using engine::text::Words;
using engine::text::Writer;

// The writer puts numbers and texts down as a default string stream does.
TEST(PlainText, WriterWritesWhatAStringStreamWrites) {
    // The values sit around the points where six significant digits change the notation: 123456
    // stays as it is but 1234567 becomes 1.23457e+06, and 1e-4 prints as 0.0001 but 1e-5 as 1e-05.
    // Negative zero must keep its sign.
    const std::vector<double> doubles { 0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 123456.0, 1234567.0,
        1e-5, 1e-4, 1e21, 2.0 / 3.0 * 1e-300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min() };
    for (double d : doubles) {
        std::ostringstream stream;
        stream << d;
        Writer writer;
        writer << d;
        EXPECT_EQ(writer.str(), stream.str()) << d;
    }
    const std::vector<float> floats { 0.0f, 390.0f, 129.333f, -0.5f, 16.6667f, 1e-3f, 3e9f };
    for (float f : floats) {
        std::ostringstream stream;
        stream << f;
        Writer writer;
        writer << f;
        EXPECT_EQ(writer.str(), stream.str()) << f;
    }

    std::ostringstream stream;
    Writer writer;
    // The smallest int64_t has no positive counterpart, so a writer that negates first would
    // overflow; the largest uint64_t doesn't fit a signed type.
    const int64_t big = std::numeric_limits<int64_t>::min();
    const uint64_t frames = std::numeric_limits<uint64_t>::max();
    const std::string name = "Board";
    stream << "{\"frames\":" << frames << ",\"min\":" << big << ",\"int\":" << -7
           << ",\"size\":" << name.size() << ",\"scene\":\"" << name << '"'
           << std::string_view("}");
    // Must stay the same chain as the one above, since the two results are compared as whole
    // strings.
    writer << "{\"frames\":" << frames << ",\"min\":" << big << ",\"int\":" << -7
           << ",\"size\":" << name.size() << ",\"scene\":\"" << name << '"'
           << std::string_view("}");
    EXPECT_EQ(writer.str(), stream.str());
}

TEST(PlainText, WordsSplitAtWhiteSpaceAsAStreamReadsThem) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases {
        { "", {} },
        { " \t\n ", {} },
        { "e2e4", { "e2e4" } },
        { "e2e4 e7e5", { "e2e4", "e7e5" } },
        { "  e2e4\t\te7e5 \r\n g1f3\v\fb8c6  ", { "e2e4", "e7e5", "g1f3", "b8c6" } },
    };
    for (const auto& [text, expected] : cases) {
        std::istringstream stream(text);
        std::vector<std::string> read;
        for (std::string w; stream >> w;) read.push_back(w);
        // Tests the table itself against the stream first, so a wrong expectation isn't blamed on
        // SplitWords.
        ASSERT_EQ(read, expected) << "the stream itself, on '" << text << "'";
        EXPECT_EQ(SplitWords(text), expected) << "'" << text << "'";
    }

    // The words of a query, then the rest of its line.
    Words query("  fen  rnbqkbnr/8/8 w - - 0 1\nnext line");
    EXPECT_EQ(query.Next(), "fen");
    // Rest drops the blanks before its text, keeps those inside it and stops at the line break, so
    // "next line" is not returned.
    EXPECT_EQ(query.Rest(), "rnbqkbnr/8/8 w - - 0 1");
    Words done("ui");
    EXPECT_EQ(done.Next(), "ui");
    // Running out of words gives an empty string, which can't be mistaken for a word because words
    // are never empty.
    EXPECT_EQ(done.Next(), "");
    EXPECT_EQ(done.Rest(), "");
}

TEST(PlainText, NumbersAreReadOnlyWhenTheyAreTheWholeWord) {
    struct IntCase {
        const char* word;
        bool ok;
        int value;
    };
    // 2147483647 is the largest int and one more is refused rather than wrapped. A leading plus is
    // refused here, though ParseFloat below takes "+2".
    for (const IntCase& c : std::vector<IntCase> { { "0", true, 0 }, { "7", true, 7 },
             { "-12", true, -12 }, { "2147483647", true, 2147483647 }, { "2147483648", false, 0 },
             { "", false, 0 }, { "-", false, 0 }, { "+3", false, 0 }, { "3x", false, 0 },
             { " 3", false, 0 }, { "3 ", false, 0 }, { "1.5", false, 0 } }) {
        // 99 appears in no case, so finding it afterwards shows that a refused word leaves the
        // caller's variable untouched.
        int value = 99;
        EXPECT_EQ(ParseInt(c.word, value), c.ok) << "'" << c.word << "'";
        EXPECT_EQ(value, c.ok ? c.value : 99) << "'" << c.word << "'";
    }

    struct FloatCase {
        const char* word;
        bool ok;
        double value;
    };
    for (const FloatCase& c : std::vector<FloatCase> { { "0", true, 0.0 }, { "1.5", true, 1.5 },
             { "-0.25", true, -0.25 }, { "+2", true, 2.0 }, { "1e3", true, 1000.0 },
             { ".5", true, 0.5 }, { "", false, 0.0 }, { "1.5s", false, 0.0 }, { " 1", false, 0.0 },
             { "1 ", false, 0.0 }, { "x", false, 0.0 }, { "1e", false, 0.0 } }) {
        double value = 99.0;
        EXPECT_EQ(ParseFloat(c.word, value), c.ok) << "'" << c.word << "'";
        EXPECT_EQ(value, c.ok ? c.value : 99.0) << "'" << c.word << "'";
        float single = 99.0f;
        EXPECT_EQ(ParseFloat(c.word, single), c.ok) << "'" << c.word << "'";
        // The accepted values are all exact in a float, so the cast loses nothing and an exact
        // comparison is fair.
        EXPECT_EQ(single, c.ok ? static_cast<float>(c.value) : 99.0f) << "'" << c.word << "'";
    }
    // Only the word is read: a view into a longer text stops where the word does.
    const std::string_view line = "12 34";
    int first = 0;
    // The view has no null at its end; the next character in memory is the blank before 34, and
    // reading it would make the word fail as "3 " does above.
    EXPECT_TRUE(ParseInt(line.substr(0, 2), first));
    EXPECT_EQ(first, 12);
    float part = 0.0f;
    EXPECT_TRUE(ParseFloat(line.substr(0, 2), part));
    EXPECT_EQ(part, 12.0f);
}

} // namespace
