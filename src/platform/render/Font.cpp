/*
 * Loads a TrueType font, measures and rasterises its glyphs, and lays out UTF-8 text with them.
 * Load reads the file and hands the bytes to TrueTypeFile, which supplies metrics and outlines in
 * font units; the Font methods scale these to a pixel size, and stb_truetype just fills the
 * outlines. LayoutText decodes the text, then places glyph by glyph using the font's advances and
 * kerning. Positions and bitmaps share one convention, pixels with y growing downwards.
 */
#include "platform/render/Font.h"

#include "platform/engine/Printable.h"
#include "platform/engine/RegularFile.h"
#include "platform/render/TrueTypeFile.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace render {

struct Font::State {
    TrueTypeFile file;
};

Font::Font(TrueTypeFile file)
    : state_(std::make_unique<State>(State { std::move(file) })) {
}
// Defined here, where State is a complete type, because the unique_ptr must be able to delete it.
Font::~Font() = default;

namespace {

// 64 << 20 bytes is 64 MiB.
constexpr std::uintmax_t MAX_FONT_BYTES = 64u << 20;

// A glyph's bitmap spans at most this many ems: a larger one comes from a damaged outline.
constexpr float MAX_GLYPH_EMS = 8.0f;

// The vertex type is a 16-bit integer, so the value is clamped to its range before rounding; a
// larger one would not survive the conversion.
stbtt_vertex_type FontUnits(float value) {
    return static_cast<stbtt_vertex_type>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

} // namespace

// Returns the font, or a message that names the file and the reason. The name goes through
// Printable before it enters any message.
std::variant<std::unique_ptr<Font>, std::string> Font::Load(const std::filesystem::path& file) {
    const std::string name = engine::Printable(file.string());
    auto read = engine::ReadRegularFile(file, MAX_FONT_BYTES);
    if (const auto* refusal = std::get_if<engine::FileRefusal>(&read)) {
        switch (refusal->reason) {
        case engine::FileRefusal::Reason::Missing:
            return "cannot open font file " + name;
        case engine::FileRefusal::Reason::Folder:
        case engine::FileRefusal::Reason::NotRegular:
            return "font file " + name + " is not a regular file";
        case engine::FileRefusal::Reason::TooLarge:
            return "font file " + name + " is " + refusal->text;
        case engine::FileRefusal::Reason::Unreadable:
            // Leaves the switch for the general message below, which adds the reader's own text.
            break;
        }
        return "cannot read font file " + name + ": " + refusal->text;
    }
    const std::string& bytes = std::get<std::string>(read);
    auto opened = TrueTypeFile::Open(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (auto* problem = std::get_if<std::string>(&opened))
        return "font file " + name + " " + *problem;
    return std::unique_ptr<Font>(new Font(std::move(std::get<TrueTypeFile>(opened))));
}

VerticalMetrics Font::Metrics(float pixelSize) const {
    const TrueTypeFile& f = state_->file;
    const float scale = pixelSize / static_cast<float>(f.unitsPerEm());
    const float ascent = static_cast<float>(f.ascent()) * scale;
    // The file stores the descent as a negative number below the baseline; it is returned as a
    // positive length. With 1000 units per em, ascent 800, descent -200, gap 100 and size 20, the
    // scale is 0.02 and the result is 16, 4 and a line height of 22.
    const float descent = static_cast<float>(-f.descent()) * scale;
    return { ascent, descent, ascent + descent + static_cast<float>(f.lineGap()) * scale };
}

int Font::GlyphIndex(char32_t codePoint) const {
    return state_->file.GlyphIndex(codePoint);
}

int Font::GlyphCount() const {
    return state_->file.glyphCount();
}

float Font::Advance(int glyph, float pixelSize) const {
    return static_cast<float>(state_->file.AdvanceWidth(glyph)) * pixelSize
        / static_cast<float>(state_->file.unitsPerEm());
}

float Font::Kerning(int left, int right, float pixelSize) const {
    return static_cast<float>(state_->file.Kerning(left, right)) * pixelSize
        / static_cast<float>(state_->file.unitsPerEm());
}

// Returns an empty bitmap when there is nothing to draw or the outline is refused. Otherwise
// offsetX and offsetY say where its top-left pixel lies relative to the glyph's origin on the
// baseline.
GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
    GlyphBitmap out;
    const std::vector<OutlineStep> steps = state_->file.Outline(glyph);
    // Written as a negated comparison so that a NaN size is refused too.
    if (steps.empty() || !(pixelSize > 0.0f)) return out; // a space, or a damaged outline
    // The outline in the rasteriser's terms, and the box of all its points.
    std::vector<stbtt_vertex> vertices(steps.size());
    // The limits start inverted, so the first point sets all four of them.
    int minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    const auto extend = [&](int x, int y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        stbtt_vertex& v = vertices[i];
        v = {};
        v.type = steps[i].kind == OutlineStep::Kind::Move ? STBTT_vmove
            : steps[i].kind == OutlineStep::Kind::Line    ? STBTT_vline
                                                          : STBTT_vcurve;
        v.x = FontUnits(steps[i].x);
        v.y = FontUnits(steps[i].y);
        extend(v.x, v.y);
        if (steps[i].kind == OutlineStep::Kind::Curve) {
            v.cx = FontUnits(steps[i].cx);
            v.cy = FontUnits(steps[i].cy);
            // A quadratic curve stays within the triangle of its end points and control point, so
            // including the control point guarantees that the box holds the curve.
            extend(v.cx, v.cy);
        }
    }
    const float scale = pixelSize / static_cast<float>(state_->file.unitsPerEm());
    // Rows run top to bottom: the bitmap's top is the outline's highest point.
    const int x0 = static_cast<int>(std::floor(static_cast<float>(minX) * scale));
    // Font units grow upwards and rows downwards, hence the sign change. At scale 0.02, maxY 700
    // gives y0 = -14 and minY -200 gives y1 = 4, a bitmap 18 rows high.
    const int y0 = static_cast<int>(std::floor(static_cast<float>(-maxY) * scale));
    const int x1 = static_cast<int>(std::ceil(static_cast<float>(maxX) * scale));
    const int y1 = static_cast<int>(std::ceil(static_cast<float>(-minY) * scale));
    const float largest = MAX_GLYPH_EMS * pixelSize + 2.0f;
    // Tested before the pixels are allocated, so an outline with wild coordinates cannot demand a
    // huge buffer. At 20 pixels the limit is 8 * 20 + 2 = 162 on a side.
    if (x1 <= x0 || y1 <= y0 || static_cast<float>(x1 - x0) > largest
        || static_cast<float>(y1 - y0) > largest)
        return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.offsetX = x0;
    out.offsetY = y0;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // Wraps out.pixels without copying; the third value is the stride, equal to the width because
    // rows are packed.
    stbtt__bitmap bitmap { out.width, out.height, out.width, out.pixels.data() };
    // 0.35 is the flatness tolerance in pixels for splitting curves. x0 and y0 move the box's
    // corner to the bitmap's origin, and the 1 after them flips y.
    stbtt_Rasterize(&bitmap, 0.35f, vertices.data(), static_cast<int>(vertices.size()), scale,
        scale, 0.0f, 0.0f, x0, y0, 1, nullptr);
    return out;
}

// Malformed input never fails the call: a bad sequence yields U+FFFD and decoding resumes at the
// next byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    constexpr char32_t REPLACEMENT = 0xFFFD;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length. A stray continuation byte (10xxxxxx)
        // matches none of them and gets 0.
        int length = byte < 0x80  ? 1
            : (byte >> 5) == 0x6  ? 2
            : (byte >> 4) == 0xE  ? 3
            : (byte >> 3) == 0x1E ? 4
                                  : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: for length 3 the mask is 0xFF >> 4 = 0x0F. The
        // bytes E2 82 AC thus build 0x2, 0x82 and finally 0x20AC.
        char32_t cp = length == 1 ? byte : byte & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t MIN_FOR_LENGTH[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (valid
            && (cp < MIN_FOR_LENGTH[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(REPLACEMENT);
            // Steps over one byte, not the claimed length, so a good character right after a
            // broken lead byte is not swallowed.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Positions are relative to the anchor: x = 0 is the left edge, middle or right edge of each line
// depending on align, and y = 0 is the top of the first line.
TextLayout LayoutText(const Font& font, std::string_view text, float pixelSize, Align align) {
    TextLayout layout;
    layout.metrics = font.Metrics(pixelSize);
    const std::u32string codePoints = DecodeUtf8(text);

    size_t lineStart = 0; // first glyph of the current line in layout.glyphs
    float pen = 0.0f;
    int previous = -1;
    int line = 0;
    auto finishLine = [&] {
        float width = pen;
        float shift = align == Align::Left ? 0.0f
            : align == Align::Center       ? -std::round(width * 0.5f)
                                           : -std::round(width);
        for (size_t g = lineStart; g < layout.glyphs.size(); ++g) layout.glyphs[g].x += shift;
        layout.lineWidths.push_back(width);
        layout.width = std::max(layout.width, width);
    };
    for (char32_t cp : codePoints) {
        if (cp == U'\n') {
            finishLine();
            lineStart = layout.glyphs.size();
            pen = 0.0f;
            // No kerning across a line break: the first glyph of a line has no left neighbour.
            previous = -1;
            ++line;
            continue;
        }
        int glyph = font.GlyphIndex(cp);
        if (previous >= 0) pen += font.Kerning(previous, glyph, pixelSize);
        // Computed from the line number instead of by adding up rounded heights, so rounding
        // errors do not build up down the text.
        float baseline = std::round(
            layout.metrics.ascent + static_cast<float>(line) * layout.metrics.lineHeight);
        // The glyph's x is rounded but pen keeps its fraction, so the spacing error does not grow
        // along the line.
        layout.glyphs.push_back(PlacedGlyph { glyph, std::round(pen), baseline });
        pen += font.Advance(glyph, pixelSize);
        previous = glyph;
    }
    // The last line has no '\n' to close it. Empty text therefore still gives one line of width 0,
    // and "a\n" gives two lines.
    finishLine();
    layout.height = static_cast<float>(line + 1) * layout.metrics.lineHeight;
    return layout;
}

} // namespace render
