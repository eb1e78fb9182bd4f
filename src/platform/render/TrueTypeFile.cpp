/*
 * Opening a font checks its table directory and headers once, then keeps the raw bytes with the
 * offsets and lengths of the tables that lookups need. The lookups decode straight from those
 * bytes on each call and cache nothing. Each lookup owns an overrun flag, reads through windows
 * that share it, and turns a set flag into its empty answer. Text goes from code point to glyph
 * index, and that index then selects the advance, the kerning and the outline. Outlines are built
 * recursively, because a composite glyph is made of other glyphs, each with its own transform.
 */
#include "platform/render/TrueTypeFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace render {

namespace {

// A window onto part of the font. A read past its end gives 0 and marks the lookup as overrun
// (the flag is shared by every window taken from the same first one), so a lookup reads on and
// checks once, at the end, whether everything it read was there.
class View {
public:
    // The window owns neither the bytes nor the flag, so both must outlive it and every window
    // taken from it.
    View(const unsigned char* data, size_t length, bool& overrun)
        : data_(data)
        , length_(length)
        , overrun_(&overrun) { }

    size_t length() const { return length_; }

    uint32_t U8(size_t at) const {
        if (at >= length_) return Overrun();
        return data_[at];
    }
    // The cast through a signed byte restores the sign: 0xFF reads as -1.
    int32_t S8(size_t at) const { return static_cast<int8_t>(U8(at)); }
    uint32_t U16(size_t at) const {
        // The bound is tested by subtraction because at + 2 could wrap for a huge offset. The
        // first test keeps the subtraction itself from going below zero.
        if (at >= length_ || length_ - at < 2) return Overrun();
        return (uint32_t(data_[at]) << 8) | data_[at + 1];
    }
    int32_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const {
        if (at >= length_ || length_ - at < 4) return Overrun();
        // Font data is big-endian, so the first half is the high one: the bytes 00 01 00 00 read
        // as 0x00010000.
        return (U16(at) << 16) | U16(at + 2);
    }
    // The part from `at` to the end of this window.
    View From(size_t at) const {
        // An offset equal to the length gives an empty window without raising the flag; the flag
        // rises at the first read from it.
        if (at > length_) {
            Overrun();
            return View(data_, 0, *overrun_);
        }
        return View(data_ + at, length_ - at, *overrun_);
    }

private:
    // Setting the flag works in a const method because the flag lives outside the window.
    uint32_t Overrun() const {
        *overrun_ = true;
        return 0;
    }
    const unsigned char* data_;
    size_t length_;
    bool* overrun_;
};

// Packs four letters in the order U32 reads them, so a tag from the file compares directly and can
// be a case label. "cmap" gives 0x636D6170.
constexpr uint32_t Tag(const char (&name)[5]) {
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16)
        | (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

// A lookup of the positioning table visits at most this many subtables: real fonts have a few
// dozen, and a hostile one could otherwise ask for billions per pair of letters.
constexpr int MAX_POSITIONING_SUBTABLES = 1024;

// The glyph's index in a coverage table, or -1.
int CoverageIndex(const View& coverage, int glyph) {
    // Both formats are sorted by glyph, so a binary search serves either. Format 1 lists single
    // glyphs, whose position is the index; format 2 lists ranges.
    const uint32_t format = coverage.U16(0);
    const int count = static_cast<int>(coverage.U16(2));
    int low = 0, high = count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (format == 1) {
            const int id = static_cast<int>(coverage.U16(4 + 2 * size_t(middle)));
            if (glyph < id)
                high = middle - 1;
            else if (glyph > id)
                low = middle + 1;
            else
                return middle;
        } else if (format == 2) {
            // A range holds its first glyph, its last glyph and the index of the first. For glyphs
            // 40 to 50 starting at index 7, glyph 43 gets 7 + 43 - 40 = 10.
            const size_t record = 4 + 6 * size_t(middle);
            const int first = static_cast<int>(coverage.U16(record));
            const int last = static_cast<int>(coverage.U16(record + 2));
            if (glyph < first)
                high = middle - 1;
            else if (glyph > last)
                low = middle + 1;
            else
                return static_cast<int>(coverage.U16(record + 4)) + glyph - first;
        } else {
            // An unknown format counts as not covering the glyph, so the caller moves on to its
            // next subtable.
            return -1;
        }
    }
    return -1;
}

// The glyph's class in a class definition table; 0 for a glyph it does not list.
int GlyphClass(const View& classes, int glyph) {
    const uint32_t format = classes.U16(0);
    if (format == 1) {
        // Format 1 is a plain array of classes for consecutive glyphs, starting at the first one.
        const int first = static_cast<int>(classes.U16(2));
        const int count = static_cast<int>(classes.U16(4));
        if (glyph >= first && glyph < first + count)
            return static_cast<int>(classes.U16(6 + 2 * size_t(glyph - first)));
        return 0;
    }
    if (format != 2) return 0;
    // Format 2 is a sorted list of ranges of 6 bytes, where the third word is the class shared by
    // the whole range.
    int low = 0, high = static_cast<int>(classes.U16(2)) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const size_t record = 4 + 6 * size_t(middle);
        if (glyph < static_cast<int>(classes.U16(record)))
            high = middle - 1;
        else if (glyph > static_cast<int>(classes.U16(record + 2)))
            low = middle + 1;
        else
            return static_cast<int>(classes.U16(record + 4));
    }
    return 0;
}

struct Point {
    float x, y;
};

} // namespace

std::variant<TrueTypeFile, std::string> TrueTypeFile::Open(std::vector<unsigned char> bytes) {
    TrueTypeFile font;
    // The bytes move in before the window is made, so it looks at the font's own buffer. Tables
    // are kept as offsets rather than pointers, so they stay valid when the font itself is moved
    // or copied.
    font.bytes_ = std::move(bytes);
    bool overrun = false;
    const View file(font.bytes_.data(), font.bytes_.size(), overrun);
    if (file.length() < 12) return "is empty or truncated";
    const uint32_t version = file.U32(0);
    if (version != 0x00010000u && version != Tag("true")) return "is not a TrueType font";
    const size_t tableCount = file.U16(4);
    // The header takes 12 bytes and each directory record 16, so ten tables need at least 172
    // bytes.
    if (tableCount == 0 || 12 + 16 * tableCount > file.length())
        return "has a truncated table directory";
    std::optional<Span> cmap, head, hhea, hmtx, loca, glyf, maxp;
    for (size_t i = 0; i < tableCount; ++i) {
        const size_t record = 12 + 16 * i;
        // The sum is taken in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with a length of 0x20
        // would wrap to 0x10 and pass the test.
        const uint64_t offset = file.U32(record + 8), length = file.U32(record + 12);
        if (offset + length > file.length())
            return "has a table that reaches past the end of the file";
        const Span span { size_t(offset), size_t(length) };
        // When a tag occurs twice, the later record replaces the earlier one.
        switch (file.U32(record)) {
        case Tag("cmap"):
            cmap = span;
            break;
        case Tag("head"):
            head = span;
            break;
        case Tag("hhea"):
            hhea = span;
            break;
        case Tag("hmtx"):
            hmtx = span;
            break;
        case Tag("loca"):
            loca = span;
            break;
        case Tag("glyf"):
            glyf = span;
            break;
        case Tag("maxp"):
            maxp = span;
            break;
        // The two kerning sources are optional. A font without them keeps zero-length spans, which
        // Kerning tests for.
        case Tag("GPOS"):
            font.gpos_ = span;
            break;
        case Tag("kern"):
            font.kern_ = span;
            break;
        default:
            break;
        }
    }
    if (!cmap || !head || !hhea || !hmtx || !loca || !glyf || !maxp)
        return "lacks a table a TrueType font needs (cmap, head, hhea, hmtx, loca, glyf, maxp)";
    // These minimum lengths cover the fixed fields read below. They are needed because those reads
    // go through the window on the whole file, which would not notice running into the next table.
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6 || cmap->length < 4)
        return "has a truncated header table";
    font.loca_ = *loca;
    font.glyf_ = *glyf;
    font.hmtx_ = *hmtx;

    font.unitsPerEm_ = static_cast<int>(file.U16(head->offset + 18));
    if (font.unitsPerEm_ < 16 || font.unitsPerEm_ > 16384) return "has no usable em size";
    const int32_t locaFormat = file.S16(head->offset + 50);
    if (locaFormat != 0 && locaFormat != 1) return "has an unknown glyph index format";
    font.longLoca_ = locaFormat == 1;
    font.glyphCount_ = static_cast<int>(file.U16(maxp->offset + 4));
    font.ascent_ = file.S16(hhea->offset + 4);
    font.descent_ = file.S16(hhea->offset + 6);
    font.lineGap_ = file.S16(hhea->offset + 8);
    font.metricCount_ = static_cast<int>(file.U16(hhea->offset + 34));
    if (font.glyphCount_ == 0) return "has no glyphs";
    // AdvanceWidth reads record metricCount_ - 1 for glyphs beyond the last record, so there must
    // be at least one. A record takes 4 bytes.
    if (font.metricCount_ == 0 || font.metricCount_ > font.glyphCount_
        || hmtx->length < 4 * size_t(font.metricCount_))
        return "has inconsistent horizontal metrics";

    const size_t entry = font.longLoca_ ? 4 : 2;
    // The index has one entry more than there are glyphs, since a glyph's data runs from its own
    // entry to the next. With 100 glyphs the short form needs 202 bytes.
    if (loca->length < entry * (size_t(font.glyphCount_) + 1)) return "has a truncated glyph index";
    uint64_t previous = 0;
    for (size_t g = 0; g <= size_t(font.glyphCount_); ++g) {
        const size_t at = loca->offset + entry * g;
        // The short form stores half the byte offset, so an entry of 150 means byte 300.
        const uint64_t offset = font.longLoca_ ? file.U32(at) : uint64_t(file.U16(at)) * 2;
        // Offsets may repeat, which marks a blank glyph, but may not go backwards; a glyph's
        // length is the difference of two neighbours.
        if (offset < previous || offset > glyf->length)
            return "has a glyph outside its glyph table";
        previous = offset;
    }

    // The character map: a Unicode subtable, the full repertoire (format 12) before the basic
    // plane (format 4).
    const size_t subtableCount = file.U16(cmap->offset + 2);
    if (cmap->length < 4 + 8 * subtableCount) return "has a truncated character map";
    for (size_t i = 0; i < subtableCount; ++i) {
        const size_t record = cmap->offset + 4 + 8 * i;
        const uint32_t platform = file.U16(record), encoding = file.U16(record + 2);
        const uint64_t offset = file.U32(record + 4);
        if (offset + 4 > cmap->length) return "has a character map outside its table";
        const size_t at = cmap->offset + size_t(offset);
        const uint32_t format = file.U16(at);
        const uint64_t length = format >= 8
            ? (offset + 8 <= cmap->length ? file.U32(at + 4) : ~uint64_t(0))
            : file.U16(at + 2);
        if (offset + length > cmap->length) return "has a character map outside its table";
        // Platform 0 is Unicode itself; platform 3 is Windows, where encoding 1 is the basic plane
        // and 10 the full repertoire.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || (format != 4 && format != 12)) continue;
        // The first format 12 subtable settles the choice. A format 4 one holds the place until
        // then, so the order in the file does not matter.
        if (font.mapFormat_ == 12 || (font.mapFormat_ == 4 && format == 4)) continue;
        font.mapFormat_ = static_cast<int>(format);
        font.characterMap_ = { at, size_t(length) };
    }
    if (font.mapFormat_ == 0) return "has no Unicode character map";
    if (overrun) return "is truncated";
    return font;
}

int TrueTypeFile::GlyphIndex(char32_t codePoint) const {
    bool overrun = false;
    const View map(bytes_.data() + characterMap_.offset, characterMap_.length, overrun);
    uint32_t glyph = 0;
    if (mapFormat_ == 12) {
        const uint64_t groups = map.U32(12);
        // A group takes 12 bytes after a 16-byte header, so a 40-byte window has room for two. The
        // minimum keeps the subtraction from going below zero in a shorter window.
        if (groups > (map.length() - std::min<size_t>(map.length(), 16)) / 12) return 0;
        // The group count is a 32-bit number, so the search bounds are 64 bits wide to hold it and
        // still reach -1.
        int64_t low = 0, high = int64_t(groups) - 1;
        while (low <= high) {
            const int64_t middle = (low + high) / 2;
            const size_t record = 16 + 12 * size_t(middle);
            const uint32_t first = map.U32(record), last = map.U32(record + 4);
            if (codePoint < first) {
                high = middle - 1;
            } else if (codePoint > last) {
                low = middle + 1;
            } else {
                // Glyphs in a group run in step with the code points. If 0x41 to 0x5A start at
                // glyph 36, then 0x43 gives 38. A result beyond the font's glyphs is turned into 0
                // at the end.
                glyph = map.U32(record + 8) + (codePoint - first);
                break;
            }
        }
    } else {
        if (codePoint > 0xFFFF) return 0;
        // The field holds twice the segment count, which is the byte size of each parallel array.
        // Three segments give 6, so the ends begin at 14, the starts at 22, the deltas at 28 and
        // the range offsets at 34; two bytes of padding follow the ends.
        const size_t segments2 = map.U16(6);
        const size_t ends = 14, starts = 16 + segments2, deltas = starts + segments2,
                     ranges = deltas + segments2;
        // The first segment that ends at or after the code point.
        int low = 0, high = static_cast<int>(segments2 / 2) - 1, found = -1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            // A match is noted and the search goes on to the left, so the last one noted is the
            // lowest.
            if (map.U16(ends + 2 * size_t(middle)) >= codePoint) {
                found = middle;
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        if (found < 0) return 0;
        const size_t i = 2 * size_t(found);
        const uint32_t start = map.U16(starts + i);
        // The segment found may begin after the code point, which then lies in a gap between
        // segments.
        if (codePoint < start) return 0;
        const uint32_t delta = map.U16(deltas + i);
        const uint32_t rangeOffset = map.U16(ranges + i);
        if (rangeOffset == 0) {
            // The delta is added modulo 65536, so it can act as a negative number: 0x41 with delta
            // 0xFFE3 gives 0x24.
            glyph = (codePoint + delta) & 0xFFFF;
        } else {
            // The range offset counts bytes from its own place in the array, hence the ranges + i.
            // A 0 found there means no glyph and must stay 0, so the delta is skipped for it.
            glyph = map.U16(ranges + i + rangeOffset + 2 * (codePoint - start));
            if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
        }
    }
    if (overrun || glyph >= uint32_t(glyphCount_)) return 0;
    return static_cast<int>(glyph);
}

int TrueTypeFile::AdvanceWidth(int glyph) const {
    if (glyph < 0 || glyph >= glyphCount_) return 0;
    bool overrun = false;
    const View metrics(bytes_.data() + hmtx_.offset, hmtx_.length, overrun);
    // Glyphs past the last full record share its advance, as in fixed-width fonts. With 3 records,
    // glyph 10 reads record 2 at byte 8.
    const int advance
        = static_cast<int>(metrics.U16(4 * size_t(std::min(glyph, metricCount_ - 1))));
    return overrun ? 0 : advance;
}

int TrueTypeFile::Kerning(int left, int right) const {
    if (left < 0 || right < 0 || left >= glyphCount_ || right >= glyphCount_) return 0;
    bool overrun = false;
    int value = 0;
    // A font with a positioning table is answered from it alone: a pair it lacks gives 0 and the
    // older table is not consulted.
    if (gpos_.length > 0) {
        // Pair adjustments (lookup type 2) that move the first glyph's advance only; the first
        // subtable that covers the pair decides.
        const View gpos(bytes_.data() + gpos_.offset, gpos_.length, overrun);
        if (gpos.U16(0) != 1) return 0;
        // Offsets in this table count from the start of the structure that holds them, so each
        // level takes a new window from its parent's.
        const View lookups = gpos.From(gpos.U16(8));
        const size_t lookupCount = lookups.U16(0);
        int visited = 0;
        for (size_t l = 0; l < lookupCount && !overrun; ++l) {
            const View lookup = lookups.From(lookups.U16(2 + 2 * l));
            if (lookup.U16(0) != 2) continue;
            const size_t subtableCount = lookup.U16(4);
            for (size_t s = 0; s < subtableCount && !overrun; ++s) {
                // The count runs across all lookups of this call, not per lookup, so many lookups
                // cannot each use the full allowance.
                if (++visited > MAX_POSITIONING_SUBTABLES) return 0;
                const View pairs = lookup.From(lookup.U16(6 + 2 * s));
                const uint32_t format = pairs.U16(0);
                // The strides below depend on this test. With one 2-byte value per pair, a format
                // 1 record is 4 bytes (second glyph, value) and a format 2 cell is 2 bytes.
                if (pairs.U16(4) != 4 || pairs.U16(6) != 0) continue; // not x advance alone
                const int covered = CoverageIndex(pairs.From(pairs.U16(2)), left);
                if (covered < 0) continue;
                if (format == 1) {
                    // The coverage index of the left glyph picks its set of pairs, sorted by the
                    // right glyph. If the right glyph is not in the set, the search goes on with
                    // the next subtable.
                    if (size_t(covered) >= pairs.U16(8)) continue;
                    const View set = pairs.From(pairs.U16(10 + 2 * size_t(covered)));
                    int low = 0, high = static_cast<int>(set.U16(0)) - 1;
                    while (low <= high && !overrun) {
                        const int middle = (low + high) / 2;
                        const int second = static_cast<int>(set.U16(2 + 4 * size_t(middle)));
                        if (right < second) {
                            high = middle - 1;
                        } else if (right > second) {
                            low = middle + 1;
                        } else {
                            value = set.S16(4 + 4 * size_t(middle));
                            return overrun ? 0 : value;
                        }
                    }
                } else if (format == 2) {
                    // Class 0, given to glyphs not listed, has a row and a column of its own, so
                    // it is looked up like the others.
                    const int first = GlyphClass(pairs.From(pairs.U16(8)), left);
                    const int second = GlyphClass(pairs.From(pairs.U16(10)), right);
                    const int firstCount = static_cast<int>(pairs.U16(12));
                    const int secondCount = static_cast<int>(pairs.U16(14));
                    if (first >= firstCount || second >= secondCount) continue;
                    // The values form a matrix with a row per first class. With 5 second classes,
                    // classes 2 and 3 read at 16 + 2 * (2 * 5 + 3) = 42.
                    value = pairs.S16(
                        16 + 2 * (size_t(first) * size_t(secondCount) + size_t(second)));
                    return overrun ? 0 : value;
                }
            }
        }
        return 0;
    }
    if (kern_.length == 0) return 0;
    // The older table: its first subtable, when it holds horizontal pairs sorted for search.
    const View kern(bytes_.data() + kern_.offset, kern_.length, overrun);
    if (kern.U16(0) != 0 || kern.U16(2) < 1 || kern.U16(8) != 1) return 0;
    // Both glyphs form one 32-bit key in the order the pairs are sorted by: 5 and 9 give
    // 0x00050009, the same bits as the first four bytes of a 6-byte record.
    const uint32_t needle = (uint32_t(left) << 16) | uint32_t(right);
    int low = 0, high = static_cast<int>(kern.U16(10)) - 1;
    while (low <= high && !overrun) {
        const int middle = (low + high) / 2;
        const uint32_t pair = kern.U32(18 + 6 * size_t(middle));
        if (needle < pair) {
            high = middle - 1;
        } else if (needle > pair) {
            low = middle + 1;
        } else {
            value = kern.S16(22 + 6 * size_t(middle));
            break;
        }
    }
    return overrun ? 0 : value;
}

std::vector<OutlineStep> TrueTypeFile::Outline(int glyph) const {
    std::vector<OutlineStep> steps;
    size_t points = 0;
    const float identity[6] = { 1, 0, 0, 1, 0, 0 };
    // A composite can fail after some of its components were appended, so the partial outline is
    // dropped whole.
    if (!AppendOutline(glyph, 0, identity, steps, points)) steps.clear();
    return steps;
}

// Appends the glyph's contours, mapped through `transform` (x' = t0 x + t2 y + t4,
// y' = t1 x + t3 y + t5); false when its outline is damaged.
bool TrueTypeFile::AppendOutline(int glyph, int depth, const float transform[6],
    std::vector<OutlineStep>& steps, size_t& points) const {
    // The check matters for components too, whose glyph numbers come straight from the font data.
    if (glyph < 0 || glyph >= glyphCount_) return false;
    bool overrun = false;
    const View index(bytes_.data() + loca_.offset, loca_.length, overrun);
    const size_t g = size_t(glyph);
    const uint64_t start = longLoca_ ? index.U32(4 * g) : uint64_t(index.U16(2 * g)) * 2;
    const uint64_t end = longLoca_ ? index.U32(4 * g + 4) : uint64_t(index.U16(2 * g + 2)) * 2;
    if (overrun || end < start || end > glyf_.length) return false;
    if (end == start) return true; // a blank glyph such as the space
    // The window ends with this glyph's data, so reading on into the next glyph counts as an
    // overrun.
    const View data(bytes_.data() + glyf_.offset + start, size_t(end - start), overrun);
    const int contours = data.S16(0);
    if (overrun) return false;
    if (contours == 0) return true;

    if (contours < 0) {
        // A composite that contains itself, directly or through others, ends here.
        if (depth >= MAX_COMPONENT_DEPTH) return false;
        // The contour count and the four bounding box words take the first 10 bytes.
        size_t at = 10;
        for (;;) {
            const uint32_t flags = data.U16(at);
            const int component = static_cast<int>(data.U16(at + 2));
            at += 4;
            float dx = 0, dy = 0;
            if (flags & 0x0001) { // arguments are words
                dx = static_cast<float>((flags & 0x0002) ? data.S16(at) : int32_t(data.U16(at)));
                dy = static_cast<float>(
                    (flags & 0x0002) ? data.S16(at + 2) : int32_t(data.U16(at + 2)));
                at += 4;
            } else {
                dx = static_cast<float>((flags & 0x0002) ? data.S8(at) : int32_t(data.U8(at)));
                dy = static_cast<float>(
                    (flags & 0x0002) ? data.S8(at + 1) : int32_t(data.U8(at + 1)));
                at += 2;
            }
            // Arguments that name points to match, not offsets, place the component unmoved.
            if (!(flags & 0x0002)) dx = dy = 0;
            float m[4] = { 1, 0, 0, 1 };
            // Scales are signed fixed-point numbers with 14 fraction bits: 0x4000 is 1, 0x2000 is
            // 0.5 and 0xC000 is -1.
            const auto f2dot14 = [&](size_t where) { return data.S16(where) / 16384.0f; };
            if (flags & 0x0008) { // one scale
                m[0] = m[3] = f2dot14(at);
                at += 2;
            } else if (flags & 0x0040) { // x and y scales
                m[0] = f2dot14(at);
                m[3] = f2dot14(at + 2);
                at += 4;
            } else if (flags & 0x0080) { // a 2 by 2 matrix
                m[0] = f2dot14(at);
                m[1] = f2dot14(at + 2);
                m[2] = f2dot14(at + 4);
                m[3] = f2dot14(at + 6);
                at += 8;
            }
            if (overrun) return false;
            const float* t = transform;
            // The component's own matrix applies first, then the parent's transform. The offset
            // goes through the parent's matrix but not the component's: under a parent scale of
            // 0.5, a dx of 100 moves it by 50.
            const float combined[6] = {
                t[0] * m[0] + t[2] * m[1],
                t[1] * m[0] + t[3] * m[1],
                t[0] * m[2] + t[2] * m[3],
                t[1] * m[2] + t[3] * m[3],
                t[0] * dx + t[2] * dy + t[4],
                t[1] * dx + t[3] * dy + t[5],
            };
            // Every component counts, so that nesting cannot multiply the work without bound.
            if (++points > MAX_OUTLINE_POINTS) return false;
            if (!AppendOutline(component, depth + 1, combined, steps, points)) return false;
            if (!(flags & 0x0020)) return true; // no more components
        }
    }

    // A simple glyph: the last point of each contour, the instructions (skipped), then flags,
    // x and y, each run-length or delta coded.
    std::vector<size_t> lastPoints(static_cast<size_t>(contours));
    for (size_t c = 0; c < lastPoints.size(); ++c) {
        lastPoints[c] = data.U16(10 + 2 * c);
        // Strictly rising end points give every contour at least one point and make the last entry
        // the highest point number.
        if (c > 0 && lastPoints[c] <= lastPoints[c - 1]) return false;
    }
    const size_t count = lastPoints.back() + 1;
    // The flag and the limit are tested before the point arrays are allocated, so damaged counts
    // do not size them.
    if (overrun || points + count > MAX_OUTLINE_POINTS) return false;
    points += count;
    // The word after the end points is the instruction length. Two contours with 30 bytes of
    // instructions put the flags at 12 + 4 + 30 = 46.
    size_t at = 12 + 2 * lastPoints.size() + data.U16(10 + 2 * lastPoints.size());
    std::vector<uint8_t> flags(count);
    for (size_t i = 0; i < count && !overrun;) {
        const auto flag = static_cast<uint8_t>(data.U8(at++));
        flags[i++] = flag;
        // This bit says that a repeat count follows: a count of 3 fills four entries in total. The
        // test on i stops a repeat that would run past the last point.
        if (flag & 0x08)
            for (uint32_t repeat = data.U8(at++); repeat > 0 && i < count; --repeat)
                flags[i++] = flag;
    }
    std::vector<Point> coordinates(count);
    for (int axis = 0; axis < 2 && !overrun; ++axis) {
        // With the short bit, the step is one byte and the other bit is its sign, set for plus.
        // Without it, the other bit means the coordinate is unchanged, and otherwise a signed word
        // follows. The y data begins where the x data ended, so the position carries over between
        // the passes.
        const uint8_t shortBit = axis == 0 ? 0x02 : 0x04, sameBit = axis == 0 ? 0x10 : 0x20;
        int32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            if (flags[i] & shortBit) {
                const int32_t step = static_cast<int32_t>(data.U8(at++));
                value += (flags[i] & sameBit) ? step : -step;
            } else if (!(flags[i] & sameBit)) {
                value += data.S16(at);
                at += 2;
            }
            (axis == 0 ? coordinates[i].x : coordinates[i].y) = static_cast<float>(value);
        }
    }
    if (overrun) return false;

    // Each contour as moves, lines and curves, in the glyph's own units. Between two off-curve
    // points lies an implied on-curve point halfway (rounded down, in whole units). A contour that
    // opens off the curve starts at its next point when that one is on the curve, else halfway
    // to it, and closes through the first point.
    const size_t firstStep = steps.size();
    const auto middle = [](Point a, Point b) {
        // Rounding goes down for negative values as well: 4.5 becomes 4 and -4.5 becomes -5.
        return Point { std::floor((a.x + b.x) / 2), std::floor((a.y + b.y) / 2) };
    };
    const auto curve = [&](Point to, Point control) {
        steps.push_back({ OutlineStep::Kind::Curve, to.x, to.y, control.x, control.y });
    };
    size_t first = 0;
    for (const size_t last : lastPoints) {
        const auto on = [&](size_t i) { return (flags[i] & 0x01) != 0; };
        Point begin = coordinates[first];
        std::optional<Point> closing; // the first point, when it is a control point
        size_t next = first + 1;
        if (!on(first)) {
            closing = coordinates[first];
            if (next <= last && on(next)) {
                // Taking the next point as the start also consumes it. In the halfway case it is
                // left for the loop, which still needs it as a control point.
                begin = coordinates[next++];
            } else if (next <= last) {
                begin = middle(coordinates[first], coordinates[next]);
            }
        }
        steps.push_back({ OutlineStep::Kind::Move, begin.x, begin.y });
        // Holds an off-curve point until its curve's end is known. For A on, B and C off, D on,
        // the steps are a move to A, a curve to the middle of B and C through B, a curve to D
        // through C, and the closing line to A.
        std::optional<Point> control;
        for (size_t i = next; i <= last; ++i) {
            const Point p = coordinates[i];
            if (!on(i)) {
                if (control) curve(middle(*control, p), *control);
                control = p;
            } else if (control) {
                curve(p, *control);
                control.reset();
            } else {
                steps.push_back({ OutlineStep::Kind::Line, p.x, p.y });
            }
        }
        if (closing) {
            if (control) curve(middle(*control, *closing), *control);
            curve(begin, *closing);
        } else if (control) {
            curve(begin, *control);
        } else {
            // The closing line is written even if the last point already lies on the start, so a
            // contour's steps end where they began.
            steps.push_back({ OutlineStep::Kind::Line, begin.x, begin.y });
        }
        first = last + 1;
    }
    // Mapping waits until the contours are complete, because the implied points are rounded in the
    // glyph's own units.
    const float* t = transform;
    const auto map = [t](float& x, float& y) {
        // The new x is held back because the y formula still needs the old one.
        const float mappedX = t[0] * x + t[2] * y + t[4];
        y = t[1] * x + t[3] * y + t[5];
        x = mappedX;
    };
    for (size_t i = firstStep; i < steps.size(); ++i) {
        map(steps[i].x, steps[i].y);
        if (steps[i].kind == OutlineStep::Kind::Curve) map(steps[i].cx, steps[i].cy);
    }
    return true;
}

} // namespace render
