#pragma once
// One texture holding every glyph the UI has drawn, rasterised on first use at the exact pixel
// size it is shown at (text stays sharp at any window size). Glyphs are packed in shelves; when
// the texture is full it is cleared and refilled, after the owner has drawn what it queued.
#include "platform/render/Font.h"
#include "platform/render/Gl.h"

#include <functional>
#include <glm/glm.hpp>
#include <unordered_map>

namespace render {

struct AtlasGlyph {
    glm::vec2 uvMin, uvMax;
    glm::vec2 offset; // top-left corner relative to the pen on the baseline, pixels
    glm::vec2 size; // pixels; zero for blank glyphs
};

class GlyphAtlas {
public:
    static constexpr int SIZE = 1024;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // `fontId` tells apart the fonts sharing this atlas. `pixelSize` is a whole number of pixels.
    const AtlasGlyph& Get(const Font& font, int fontId, int glyph, int pixelSize);
    GLuint texture() const { return texture_; }
    // Called before the atlas clears itself, so glyphs already queued can be drawn first.
    void SetBeforeReset(std::function<void()> hook) { beforeReset_ = std::move(hook); }

private:
    void Reset();

    GLuint texture_ = 0;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::function<void()> beforeReset_;
};

} // namespace render
