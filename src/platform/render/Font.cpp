#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace render {

struct Font::State {
    std::vector<unsigned char> data;
    stbtt_fontinfo info {};
    float unitsAscent = 0.0f;
    float unitsDescent = 0.0f;
    float unitsLineGap = 0.0f;
};

Font::Font()
    : state_(std::make_unique<State>()) {
}
Font::~Font() = default;

std::variant<std::unique_ptr<Font>, std::string> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open font file " + file.string();
    std::unique_ptr<Font> font(new Font());
    State& s = *font->state_;
    s.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (s.data.size() < 12) return "font file " + file.string() + " is empty or truncated";
    int offset = stbtt_GetFontOffsetForIndex(s.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&s.info, s.data.data(), offset))
        return "font file " + file.string() + " is not a TrueType font";
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &lineGap);
    s.unitsAscent = static_cast<float>(ascent);
    s.unitsDescent = static_cast<float>(-descent);
    s.unitsLineGap = static_cast<float>(lineGap);
    return font;
}

VerticalMetrics Font::Metrics(float pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&state_->info, pixelSize);
    float ascent = state_->unitsAscent * scale, descent = state_->unitsDescent * scale;
    return { ascent, descent, ascent + descent + state_->unitsLineGap * scale };
}

int Font::GlyphIndex(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&state_->info, static_cast<int>(codePoint));
}

float Font::Advance(int glyph, float pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&state_->info, glyph, &advance, &bearing);
    return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&state_->info, pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&state_->info, left, right))
        * stbtt_ScaleForMappingEmToPixels(&state_->info, pixelSize);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
    GlyphBitmap out;
    float scale = stbtt_ScaleForMappingEmToPixels(&state_->info, pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&state_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return out; // a space or another blank glyph
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.offsetX = x0;
    out.offsetY = y0;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    stbtt_MakeGlyphBitmap(
        &state_->info, out.pixels.data(), out.width, out.height, out.width, scale, scale, glyph);
    return out;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    constexpr char32_t REPLACEMENT = 0xFFFD;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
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
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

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
            previous = -1;
            ++line;
            continue;
        }
        int glyph = font.GlyphIndex(cp);
        if (previous >= 0) pen += font.Kerning(previous, glyph, pixelSize);
        float baseline = std::round(
            layout.metrics.ascent + static_cast<float>(line) * layout.metrics.lineHeight);
        layout.glyphs.push_back(PlacedGlyph { glyph, std::round(pen), baseline });
        pen += font.Advance(glyph, pixelSize);
        previous = glyph;
    }
    finishLine();
    layout.height = static_cast<float>(line + 1) * layout.metrics.lineHeight;
    return layout;
}

} // namespace render
