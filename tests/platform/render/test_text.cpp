/*
 * Checks UTF-8 decoding, text layout, glyph rasterising and font loading against a real DejaVu
 * Sans file. The Text fixture loads the font once and its tests share it through a const
 * reference. The FontLoad tests go through scratch files instead: they write junk, or the font's
 * own bytes cut or altered, and load the result. Load answers with either a message or a font, so
 * a test establishes which one it holds before using it. The outline test finds its glyph through
 * the font's own tables, so that the damage lands on known fields.
 */
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using render::Align;

constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans, as the programs use it (Debian's fonts-dejavu-core, installed by install-deps).
class Text : public testing::Test {
protected:
    // Runs once before the first Text test. FAIL() returns from this function, so after a load
    // error font_ stays null and the std::get below, which would throw on a message, is not
    // reached.
    static void SetUpTestSuite() {
        auto loaded = render::Font::Load(FONT_FILE);
        if (auto* e = std::get_if<std::string>(&loaded))
            FAIL() << *e << " (is fonts-dejavu-core installed?)";
        // release() passes ownership to the static raw pointer, and TearDownTestSuite deletes it.
        font_ = std::move(std::get<std::unique_ptr<render::Font>>(loaded)).release();
    }
    static void TearDownTestSuite() { delete font_; }
    // A fatal failure in SetUp makes gtest skip the test body, so font() does not dereference null
    // after a failed load.
    void SetUp() override { ASSERT_NE(font_, nullptr); }
    static const render::Font& font() { return *font_; }

private:
    static render::Font* font_;
};
render::Font* Text::font_ = nullptr;

// Malformed input gives one U+FFFD per rejected byte, not one per sequence: E2 82 at the end gives
// two, the surrogate ED A0 80 three. A valid byte after a bad one survives, as the "A" after C3
// does.
TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x80b"
    // would be read as a single escape, while "\x80" "b" is two bytes.
    const Case cases[] = {
        { "ascii", "Ab1", U"Ab1" },
        { "two bytes", "caf\xC3\xA9", U"caf\u00E9" },
        { "three bytes",
            "\xE2\x82\xAC"
            "5",
            U"\u20AC5" },
        { "four bytes", "\xF0\x9F\x99\x82", U"\U0001F642" },
        { "lone continuation",
            "a\x80"
            "b",
            U"a\uFFFDb" },
        { "truncated at the end", "a\xE2\x82", U"a\uFFFD\uFFFD" },
        { "cut by a new start",
            "\xC3"
            "A",
            U"\uFFFDA" },
        { "overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD" },
        { "surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD" },
    };
    for (const Case& c : cases) EXPECT_EQ(render::DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST_F(Text, WidthGrowsWithSizeAndKerningTightensPairs) {
    auto small = render::LayoutText(font(), "Hello", 20.0f, Align::Left);
    auto large = render::LayoutText(font(), "Hello", 40.0f, Align::Left);
    ASSERT_EQ(small.glyphs.size(), 5u);
    EXPECT_GT(small.width, 40.0f);
    EXPECT_LT(small.width, 70.0f);
    EXPECT_NEAR(large.width, 2.0f * small.width, 3.0f);
    EXPECT_NEAR(large.metrics.ascent, 2.0f * small.metrics.ascent, 0.01f);

    // DejaVu kerns "AV": the pair is narrower than its two advances.
    auto av = render::LayoutText(font(), "AV", 100.0f, Align::Left);
    // Advance is asked about one glyph at a time, so this sum holds no kerning to compare the laid
    // out pair with.
    float advances = font().Advance(font().GlyphIndex('A'), 100.0f)
        + font().Advance(font().GlyphIndex('V'), 100.0f);
    EXPECT_LT(av.width, advances - 3.0f);
}

TEST_F(Text, AlignmentPlacesEachLineAroundTheReference) {
    const char* text = "Play\nMain menu";
    for (Align align : { Align::Left, Align::Center, Align::Right }) {
        auto layout = render::LayoutText(font(), text, 30.0f, align);
        ASSERT_EQ(layout.lineWidths.size(), 2u);
        ASSERT_EQ(layout.glyphs.size(), 13u); // the line break is not a glyph
        EXPECT_EQ(layout.width, std::max(layout.lineWidths[0], layout.lineWidths[1]));
        EXPECT_NEAR(layout.height, 2.0f * layout.metrics.lineHeight, 1e-3f);
        // First pen of each line: line 1 starts at glyph 0, line 2 at glyph 4.
        for (auto [first, line] : { std::pair { 0, 0 }, std::pair { 4, 1 } }) {
            float start = layout.glyphs[static_cast<size_t>(first)].x;
            float width = layout.lineWidths[static_cast<size_t>(line)];
            float expected = align == Align::Left ? 0.0f
                : align == Align::Center          ? -width / 2.0f
                                                  : -width;
            // The start is rounded to a whole pixel, so it may differ from the exact value by a
            // fraction; 1 px of slack covers that.
            EXPECT_NEAR(start, expected, 1.0f) << "line " << line;
            EXPECT_EQ(start, std::round(start)); // whole pixels keep glyphs sharp
        }
        // Baselines are measured downwards from the top of the layout, so the first lies one
        // ascent down and the next one line height further.
        float firstBaseline = layout.glyphs[0].baseline, secondBaseline = layout.glyphs[4].baseline;
        EXPECT_NEAR(firstBaseline, layout.metrics.ascent, 1.0f);
        EXPECT_NEAR(secondBaseline - firstBaseline, layout.metrics.lineHeight, 1.0f);
    }
    auto empty = render::LayoutText(font(), "", 30.0f, Align::Center);
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_EQ(empty.width, 0.0f);
}

TEST_F(Text, GlyphBitmapsSitOnTheBaseline) {
    // A capital H at 100 px: about 73 px tall, standing on the baseline, ink in its bars.
    render::GlyphBitmap h = font().Rasterize(font().GlyphIndex('H'), 100.0f);
    EXPECT_NEAR(h.height, 73, 2);
    // offsetY is the bitmap's top row relative to the baseline, growing downwards. An H 73 px tall
    // has offsetY -73, so the sum 0 means its last row rests on the baseline.
    EXPECT_EQ(h.offsetY + h.height, 0);
    ASSERT_EQ(h.pixels.size(), static_cast<size_t>(h.width * h.height));
    int inked = 0;
    for (uint8_t p : h.pixels) inked += p > 128;
    EXPECT_GT(inked, h.width * h.height / 4);
    // A "g" hangs below the baseline; a space has no ink.
    render::GlyphBitmap g = font().Rasterize(font().GlyphIndex('g'), 100.0f);
    // Here the same sum counts the rows below the baseline, which is the tail of the "g".
    EXPECT_GT(g.offsetY + g.height, 10);
    EXPECT_TRUE(font().Rasterize(font().GlyphIndex(' '), 100.0f).pixels.empty());
    // U+10FFFF is a noncharacter the font does not map; index 0 is the TrueType glyph for missing
    // characters.
    EXPECT_EQ(font().GlyphIndex(0x10FFFF), 0);
}

TEST(FontLoad, ReportsMissingAndBrokenFiles) {
    auto missing = render::Font::Load("/nonexistent/NoSuchFont.ttf");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_NE(
        std::get<std::string>(missing).find("/nonexistent/NoSuchFont.ttf"), std::string::npos);

    // The process id in the name keeps test processes running side by side from sharing a file.
    auto junk = std::filesystem::temp_directory_path()
        / ("chess3d-junk-font-" + std::to_string(::getpid()) + ".ttf");
    {
        // The inner block closes the stream, so the text is flushed to disk before Load opens the
        // file.
        std::ofstream out(junk, std::ios::binary);
        out << "this is not a font at all, just some text";
    }
    auto broken = render::Font::Load(junk);
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // file behind.
    std::filesystem::remove(junk);
    ASSERT_TRUE(std::holds_alternative<std::string>(broken));
    EXPECT_NE(std::get<std::string>(broken).find("not a TrueType font"), std::string::npos);
}

// Truncated, damaged and non-file fonts are refused with a message instead of being handed to
// the rasteriser, which trusts every offset in the file (ASan catches any read past the data).
TEST(FontLoad, RefusesTruncatedDamagedAndNonFileFonts) {
    std::ifstream in(FONT_FILE, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Also stops the test when the font could not be opened: bytes is then empty, and the cuts and
    // bytes[4] below would reach past its end.
    ASSERT_GT(bytes.size(), 200000u);
    auto scratch = std::filesystem::temp_directory_path()
        / ("chess3d-font-check-" + std::to_string(::getpid()) + ".ttf");
    auto loadBytes = [&](const std::vector<char>& data) {
        {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            out.write(data.data(), std::streamsize(data.size()));
        }
        return render::Font::Load(scratch);
    };
    // The cuts fall inside the 12-byte header (8), inside the second 16-byte table record (40),
    // further into the file, and one byte before its end.
    for (size_t keep : { size_t(8), size_t(40), size_t(1000), size_t(200000), bytes.size() - 1 }) {
        auto loaded = loadBytes(std::vector<char>(bytes.begin(), bytes.begin() + long(keep)));
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << keep << " bytes";
        EXPECT_NE(std::get<std::string>(loaded).find(scratch.string()), std::string::npos);
    }
    // Every byte of the table directory set to 0xff in turn: each result is a refusal or a
    // font whose glyphs can be read and drawn.
    size_t directoryEnd = 12 + 16 * ((uint8_t(bytes[4]) << 8) | uint8_t(bytes[5]));
    for (size_t at = 0; at < directoryEnd; ++at) {
        std::vector<char> damaged = bytes;
        damaged[at] = char(0xff);
        auto loaded = loadBytes(damaged);
        // Nothing is asserted about the drawing: a directory byte may change without making the
        // font unusable, and the test asks only that the calls finish cleanly.
        if (auto* font = std::get_if<std::unique_ptr<render::Font>>(&loaded)) {
            for (char32_t c : { U'A', U'g', U'8' })
                (*font)->Rasterize((*font)->GlyphIndex(c), 24.0f);
        }
    }
    std::filesystem::remove(scratch);

    auto folder = render::Font::Load(std::filesystem::temp_directory_path());
    ASSERT_TRUE(std::holds_alternative<std::string>(folder));
    EXPECT_NE(std::get<std::string>(folder).find("not a regular file"), std::string::npos);
}

// DejaVu Sans with two bytes changed inside one glyph's outline, each a way a damaged font has
// made a rasteriser read past its data or recurse without end. The font still loads; the damaged
// glyph draws blank, and every other glyph draws as in the sound font.
TEST(FontLoad, ADamagedOutlineDrawsBlankAndHarmsNoOtherGlyph) {
    std::ifstream in(FONT_FILE, std::ios::binary);
    const std::vector<char> sound(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // TrueType stores numbers high byte first, so they are put together byte by byte whatever the
    // machine's own order.
    const auto u16 = [](const std::vector<char>& d, size_t at) {
        return size_t((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
    };
    const auto u32 = [&](const std::vector<char>& d, size_t at) {
        return (u16(d, at) << 16) | u16(d, at + 2);
    };
    // Each directory record is 16 bytes and starts with the 4-letter tag; the table's offset in
    // the file is at byte 8 of the record.
    const auto table = [&](const char* tag) {
        for (size_t i = 0; i < u16(sound, 4); ++i)
            if (std::string(&sound[12 + 16 * i], 4) == tag) return u32(sound, 12 + 16 * i + 8);
        ADD_FAILURE() << "no " << tag << " table";
        return size_t(0);
    };
    // A 1 in this field of "head" means that "loca" holds 32-bit offsets. The outline lookup below
    // steps by 4 bytes and depends on it.
    const bool longLoca = u16(sound, table("head") + 50) == 1;
    ASSERT_TRUE(longLoca);
    // Where a glyph's outline begins: its number of contours, then its box.
    const auto outline
        = [&](int glyph) { return table("glyf") + u32(sound, table("loca") + 4 * size_t(glyph)); };
    auto scratch = std::filesystem::temp_directory_path()
        / ("chess3d-font-outline-" + std::to_string(::getpid()) + ".ttf");
    auto loaded = render::Font::Load(FONT_FILE);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<render::Font>>(loaded));
    const render::Font& font = *std::get<std::unique_ptr<render::Font>>(loaded);
    const int a = font.GlyphIndex('A'), eAcute = font.GlyphIndex(U'\u00E9');
    const size_t aOutline = outline(a), eOutline = outline(eAcute);
    ASSERT_EQ(u16(sound, aOutline), 2u) << "A has two contours";
    // A negative contour count marks a composite glyph, so the unsigned value is cast to int16_t
    // before the test.
    ASSERT_LT(int16_t(u16(sound, eOutline)), 0) << "e acute is built of components";

    // The count and box take 10 bytes. With A's two contours, their last-point numbers are at 10
    // and 12 and the instruction length at 14. In a composite, the first component's flags are at
    // 10 and its glyph index at 12, so offset 12 means something different for each glyph.
    const struct {
        const char* name;
        int glyph;
        size_t at;
        uint16_t value;
    } cases[] = {
        { "a contour's last point far beyond the glyph", a, aOutline + 12, 0xFFF0 },
        { "more contours than the glyph holds", a, aOutline, 0x7FFF },
        { "instructions longer than the glyph", a, aOutline + 14, 0xFFFF },
        { "a composite that contains itself", eAcute, eOutline + 12, uint16_t(eAcute) },
        { "a component the font lacks", eAcute, eOutline + 12, 0xFFFE },
    };
    const int other = font.GlyphIndex('B');
    const render::GlyphBitmap soundOther = font.Rasterize(other, 40.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> damaged = sound;
        damaged[c.at] = char(c.value >> 8);
        damaged[c.at + 1] = char(c.value & 0xFF);
        {
            std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
            out.write(damaged.data(), std::streamsize(damaged.size()));
        }
        auto reloaded = render::Font::Load(scratch);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<render::Font>>(reloaded));
        const render::Font& broken = *std::get<std::unique_ptr<render::Font>>(reloaded);
        for (float size : { 14.0f, 40.0f }) {
            const render::GlyphBitmap bitmap = broken.Rasterize(c.glyph, size);
            EXPECT_TRUE(bitmap.pixels.empty()) << bitmap.width << "x" << bitmap.height;
        }
        // Drawn after the damaged glyph from the same font, so it also shows that the failed
        // drawings left nothing behind that spoils a later one.
        const render::GlyphBitmap stillSound = broken.Rasterize(other, 40.0f);
        EXPECT_EQ(stillSound.pixels, soundOther.pixels);
        EXPECT_EQ(stillSound.offsetX, soundOther.offsetX);
        EXPECT_EQ(stillSound.offsetY, soundOther.offsetY);
    }
    std::filesystem::remove(scratch);
}

} // namespace
