#pragma once
// The tables of a TrueType font that text needs (character map, metrics, kerning, glyph
// outlines), read from bytes that may be damaged or hostile. Every read is checked against the
// table it belongs to, so no input makes it read outside the font: what does not fit is
// refused when the font opens (the table directory and the headers), or reads as nothing when
// it is looked up (no glyph, no kerning, a blank outline). Composite glyphs nest at most
// MAX_COMPONENT_DEPTH deep and an outline has at most MAX_OUTLINE_POINTS points, so no glyph can
// loop forever or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace render {

// One step of an outline in font units, y up: a move to (x, y) that starts a contour, a line to
// it, or a quadratic curve to it through the control point (cx, cy).
struct OutlineStep {
    enum class Kind : uint8_t { Move, Line, Curve };
    Kind kind;
    float x, y;
    float cx = 0.0f, cy = 0.0f;
};

class TrueTypeFile {
public:
    static constexpr int MAX_COMPONENT_DEPTH = 8;
    static constexpr size_t MAX_OUTLINE_POINTS = 1 << 16;

    // The font, or what about it cannot be read (in words that follow "font file X ").
    [[nodiscard]] static std::variant<TrueTypeFile, std::string> Open(
        std::vector<unsigned char> bytes);

    int glyphCount() const { return glyphCount_; }
    int unitsPerEm() const { return unitsPerEm_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; } // below the baseline, negative as in the file
    int lineGap() const { return lineGap_; }

    // 0 (the missing-glyph box) when the font maps no glyph to the code point.
    int GlyphIndex(char32_t codePoint) const;
    int AdvanceWidth(int glyph) const;
    // The pair's horizontal adjustment from the positioning table (or the older kerning table
    // when there is none), in font units.
    int Kerning(int left, int right) const;
    // The glyph's outline; empty for a blank glyph and for one whose outline is damaged.
    std::vector<OutlineStep> Outline(int glyph) const;

private:
    struct Span {
        size_t offset = 0;
        size_t length = 0;
    };
    TrueTypeFile() = default;

    bool AppendOutline(int glyph, int depth, const float transform[6],
        std::vector<OutlineStep>& steps, size_t& points) const;

    std::vector<unsigned char> bytes_;
    Span loca_, glyf_, hmtx_;
    Span gpos_, kern_; // empty when the font has none
    Span characterMap_; // the chosen subtable
    int mapFormat_ = 0;
    bool longLoca_ = false;
    int glyphCount_ = 0;
    int metricCount_ = 0;
    int unitsPerEm_ = 0;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

} // namespace render
