#pragma once
// Draws in screen space, in pixels with the origin top-left: rounded rectangles (with soft
// shadows) and text. The UI layer draws through it, and so can later layers such as an ad
// banner's rectangle or a full-screen overlay (Renderer::SetOverlay). Everything queued between
// Begin() and End() goes out in one batch, in the order it was queued.
#include "platform/engine/UI.h"
#include "platform/render/Font.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/ShaderProgram.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

enum class FontStyle { Regular, Bold };

class ScreenPainter {
public:
    // `bold` may be null: bold text then uses the regular font.
    ScreenPainter(ShaderProgram program, std::unique_ptr<Font> regular, std::unique_ptr<Font> bold);
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    void Begin(glm::vec2 screen);
    void End();

    glm::vec2 screen() const { return screen_; }
    // A 64-bit digest of everything queued since Begin(), which End() would draw.
    uint64_t QueuedHash() const;

    // `softness` is the edge's blur half-width in pixels: 0.5 is a crisp anti-aliased edge,
    // larger values give a soft shadow.
    void RoundedRect(
        const engine::Rect& rect, glm::vec4 color, float radius, float softness = 0.5f);
    // Text in `box`: aligned horizontally as asked, centred vertically; `pixelSize` is the em size.
    void Text(std::string_view text, const engine::Rect& box, float pixelSize, glm::vec4 color,
        Align align, FontStyle style = FontStyle::Regular);

    const Font& font(FontStyle style) const {
        return style == FontStyle::Bold && bold_ ? *bold_ : *regular_;
    }

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 local;
        glm::vec2 halfSize;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec3 shape; // radius, softness, kind
    };
    // Laid-out texts of recent frames, so unchanged texts are not laid out (or allocated) again.
    struct CachedText {
        std::string text;
        int fontId;
        int pixelSize;
        Align align;
        TextLayout layout;
        uint64_t lastUsed;
    };
    static constexpr uint64_t LAYOUT_KEEP_FRAMES = 120;
    const TextLayout& CachedLayout(
        const Font& font, int fontId, std::string_view text, int px, Align align);

    void Quad(glm::vec2 min, glm::vec2 max, glm::vec2 center, glm::vec2 halfSize, glm::vec2 uvMin,
        glm::vec2 uvMax, glm::vec4 color, glm::vec3 shape);
    void Flush();

    ShaderProgram program_;
    GLint screenUniform_ = -1;
    std::unique_ptr<Font> regular_;
    std::unique_ptr<Font> bold_;
    GlyphAtlas atlas_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t bufferCapacity_ = 0; // vertices the GPU buffer holds
    size_t indexCapacity_ = 0; // quads the index buffer covers
    std::vector<Vertex> vertices_;
    std::unordered_map<uint64_t, CachedText> layouts_;
    uint64_t frame_ = 0;
    glm::vec2 screen_ { 1.0f };
};

} // namespace render
