#pragma once
// A TrueType font read from a file (DejaVu Sans from Debian's fonts-dejavu-core in the programs)
// and the text layout the UI needs: glyph positions, line widths and vertical metrics at a given
// pixel size. Nothing here touches the GPU, so layout can be tested headless; the renderer turns
// the glyph bitmaps into an atlas texture.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace render {

class TrueTypeFile;

enum class Align { Left, Center, Right };

// A glyph's coverage bitmap (one byte per pixel, rows top to bottom) and where its top-left
// corner sits relative to the pen position on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<uint8_t> pixels;
};

struct VerticalMetrics {
    float ascent; // above the baseline, positive
    float descent; // below the baseline, positive
    float lineHeight;
};

class Font {
public:
    // Reads a .ttf file; the error names the file and what was wrong with it.
    [[nodiscard]] static std::variant<std::unique_ptr<Font>, std::string> Load(
        const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Font sizes are em sizes in pixels, as in most UI toolkits.
    VerticalMetrics Metrics(float pixelSize) const;
    // 0 (the font's missing-glyph box) when the font has no glyph for the code point.
    int GlyphIndex(char32_t codePoint) const;
    int GlyphCount() const;
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int left, int right, float pixelSize) const;
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    explicit Font(TrueTypeFile file);
    struct State;
    std::unique_ptr<State> state_;
};

// UTF-8 to code points; a malformed sequence becomes one U+FFFD per bad byte.
std::u32string DecodeUtf8(std::string_view text);

struct PlacedGlyph {
    int glyph;
    float x; // pen position relative to the block's reference point (see LayoutText)
    float baseline; // baseline height below the block's top
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float width = 0.0f; // widest line
    float height = 0.0f; // lines × line height
    VerticalMetrics metrics {};
};

// Lays out `text` (lines split at '\n') at `pixelSize`. Horizontal positions are relative to a
// reference x that is the left edge, the centre or the right edge of each line as `align` says;
// pens sit on whole pixels so glyphs stay crisp. Vertical positions are from the block's top.
TextLayout LayoutText(const Font& font, std::string_view text, float pixelSize, Align align);

} // namespace render
