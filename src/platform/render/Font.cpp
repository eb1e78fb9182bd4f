#include "platform/render/Font.h"

#include "platform/engine/Printable.h"
#include "platform/engine/RegularFile.h"

#include <stb_truetype.h>

#include <cmath>

#include <iterator>
#include <optional>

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

namespace {

// stb_truetype trusts every offset in the file, so a truncated or damaged font would make it
// read outside the buffer. These checks cover what it follows: the table directory, the
// tables it reads, the cmap subtables and the glyph offsets in loca.
constexpr std::uintmax_t MAX_FONT_BYTES = 64u << 20;

uint32_t Be16(const std::vector<unsigned char>& d, size_t at) {
    return (uint32_t(d[at]) << 8) | d[at + 1];
}
uint32_t Be32(const std::vector<unsigned char>& d, size_t at) {
    return (Be16(d, at) << 16) | Be16(d, at + 2);
}

struct TableSpan {
    size_t offset = 0;
    size_t length = 0;
};

std::optional<std::string> CheckTrueType(const std::vector<unsigned char>& d) {
    const size_t size = d.size();
    if (size < 12) return "is empty or truncated";
    uint32_t version = Be32(d, 0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */)
        return "is not a TrueType font";
    size_t numTables = Be16(d, 4);
    if (numTables == 0 || 12 + 16 * numTables > size) return "has a truncated table directory";
    std::optional<TableSpan> cmap, head, hhea, hmtx, loca, glyf, maxp;
    for (size_t i = 0; i < numTables; ++i) {
        size_t rec = 12 + 16 * i;
        uint64_t offset = Be32(d, rec + 8), length = Be32(d, rec + 12);
        if (offset + length > size) return "has a table that reaches past the end of the file";
        TableSpan span { size_t(offset), size_t(length) };
        switch (Be32(d, rec)) {
        case 0x636d6170u:
            cmap = span;
            break; // 'cmap'
        case 0x68656164u:
            head = span;
            break; // 'head'
        case 0x68686561u:
            hhea = span;
            break; // 'hhea'
        case 0x686d7478u:
            hmtx = span;
            break; // 'hmtx'
        case 0x6c6f6361u:
            loca = span;
            break; // 'loca'
        case 0x676c7966u:
            glyf = span;
            break; // 'glyf'
        case 0x6d617870u:
            maxp = span;
            break; // 'maxp'
        default:
            break;
        }
    }
    if (!cmap || !head || !hhea || !hmtx || !loca || !glyf || !maxp)
        return "lacks a table a TrueType font needs (cmap, head, hhea, hmtx, loca, glyf, maxp)";
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6 || cmap->length < 4)
        return "has a truncated header table";

    size_t numGlyphs = Be16(d, maxp->offset + 4);
    size_t numHMetrics = Be16(d, hhea->offset + 34);
    if (numHMetrics == 0 || numHMetrics > numGlyphs || hmtx->length < 4 * numHMetrics)
        return "has inconsistent horizontal metrics";

    bool longOffsets = Be16(d, head->offset + 50) != 0;
    size_t entry = longOffsets ? 4 : 2;
    if (loca->length < entry * (numGlyphs + 1)) return "has a truncated glyph index";
    uint64_t previous = 0;
    for (size_t g = 0; g <= numGlyphs; ++g) {
        size_t at = loca->offset + entry * g;
        uint64_t glyphOffset = longOffsets ? Be32(d, at) : uint64_t(Be16(d, at)) * 2;
        if (glyphOffset < previous || glyphOffset > glyf->length)
            return "has a glyph outside its glyph table";
        previous = glyphOffset;
    }

    size_t numSubtables = Be16(d, cmap->offset + 2);
    if (cmap->length < 4 + 8 * numSubtables) return "has a truncated character map";
    for (size_t i = 0; i < numSubtables; ++i) {
        uint64_t sub = Be32(d, cmap->offset + 4 + 8 * i + 4);
        if (sub + 4 > cmap->length) return "has a character map outside its table";
        size_t at = cmap->offset + size_t(sub);
        uint32_t format = Be16(d, at);
        uint64_t length
            = format >= 8 ? (sub + 8 <= cmap->length ? Be32(d, at + 4) : ~0u) : Be16(d, at + 2);
        if (sub + length > cmap->length) return "has a character map outside its table";
    }
    return std::nullopt;
}

} // namespace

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
            break;
        }
        return "cannot read font file " + name + ": " + refusal->text;
    }
    const std::string& bytes = std::get<std::string>(read);
    std::unique_ptr<Font> font(new Font());
    State& s = *font->state_;
    s.data.assign(bytes.begin(), bytes.end());
    if (auto problem = CheckTrueType(s.data)) return "font file " + name + " " + *problem;
    int offset = stbtt_GetFontOffsetForIndex(s.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&s.info, s.data.data(), offset))
        return "font file " + name + " is not a TrueType font";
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
