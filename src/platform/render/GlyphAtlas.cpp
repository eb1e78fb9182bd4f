/*
 * Rasterises glyphs on demand into one single-channel texture and remembers where each one landed.
 * Get looks in the map first; on a miss it packs the bitmap left to right on the current shelf,
 * opens a new shelf when the row is full, and calls Reset when no height is left. A returned
 * reference lasts only until a Reset, which a later Get can trigger. The GL calls, destructor
 * included, need the context current.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {
constexpr int PADDING = 1; // keeps linear filtering from bleeding neighbours in
}

GlyphAtlas::GlyphAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<uint8_t> zeros(static_cast<size_t>(SIZE) * SIZE, 0);
    // Rows are tightly packed bytes; under GL's default alignment of 4, a 10-pixel-wide glyph
    // would be read as 12 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SIZE, SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
}

GlyphAtlas::~GlyphAtlas() {
    glDeleteTextures(1, &texture_);
}

void GlyphAtlas::Reset() {
    // The hook must run while the old texels are still there, because queued quads hold UVs into
    // them.
    if (beforeReset_) beforeReset_();
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    std::vector<uint8_t> zeros(static_cast<size_t>(SIZE) * SIZE, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIZE, SIZE, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, int fontId, int glyph, int pixelSize) {
    // The glyph index fills the low 32 bits, so keys stay distinct while pixelSize fits in 16
    // bits.
    uint64_t key = (static_cast<uint64_t>(fontId) << 48) | (static_cast<uint64_t>(pixelSize) << 32)
        | static_cast<uint32_t>(glyph);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    GlyphBitmap bitmap = font.Rasterize(glyph, static_cast<float>(pixelSize));
    AtlasGlyph entry {};
    entry.offset = glm::vec2(bitmap.offsetX, bitmap.offsetY);
    // Blank glyphs skip the upload but are still cached, with size zero.
    if (bitmap.width > 0 && bitmap.width + PADDING <= SIZE && bitmap.height + PADDING <= SIZE) {
        if (shelfX_ + bitmap.width + PADDING > SIZE) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bitmap.height + PADDING > SIZE) Reset();
        // Bound again here because the hook run by Reset may have bound another texture.
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, bitmap.width, bitmap.height, GL_RED,
            GL_UNSIGNED_BYTE, bitmap.pixels.data());
        constexpr float INV = 1.0f / static_cast<float>(SIZE);
        entry.uvMin = glm::vec2(shelfX_, shelfY_) * INV;
        entry.uvMax = glm::vec2(shelfX_ + bitmap.width, shelfY_ + bitmap.height) * INV;
        entry.size = glm::vec2(bitmap.width, bitmap.height);
        // A 10x12 glyph placed at (0, 0) moves the next one to x = 11 and makes the shelf at least
        // 13 high.
        shelfX_ += bitmap.width + PADDING;
        shelfHeight_ = std::max(shelfHeight_, bitmap.height + PADDING);
    }
    return glyphs_.emplace(key, entry).first->second;
}

} // namespace render
