/*
 * Turns rectangles and text into textured quads and draws them with one shader program.
 * RoundedRect() and Text() both go through Quad(), which only appends vertices on the CPU; GL
 * draws nothing until Flush() uploads them. Flush() runs from End() and also from a callback given
 * to the glyph atlas, because queued glyphs hold coordinates into the atlas as it stood when they
 * were queued. Text layouts are kept between calls in a map, and the GPU buffers grow but do not
 * shrink.
 */
#include "platform/render/ScreenPainter.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace render {

namespace {
// Goes into shape.z of a vertex. UI_FRAGMENT tells the two apart by comparing with 0.5, so the
// values must stay on either side of it.
constexpr float KIND_SHAPE = 0.0f;
constexpr float KIND_GLYPH = 1.0f;
}

// Needs a current GL context and a non-null `regular`, which font() dereferences as its fallback.
ScreenPainter::ScreenPainter(
    ShaderProgram program, std::unique_ptr<Font> regular, std::unique_ptr<Font> bold)
    : program_(std::move(program))
    , regular_(std::move(regular))
    , bold_(std::move(bold)) {
    screenUniform_ = program_.Uniform("uScreen");
    // glUniform1i writes to the program in use, so this comes first. The value stays with the
    // program, which is why Flush() need not set it again.
    program_.Use();
    glUniform1i(program_.Uniform("uAtlas"), 0);
    // The callback captures `this`, so the painter must stay at one address; the deleted copy
    // operations also rule out moving it.
    atlas_.SetBeforeReset([this] { Flush(); });

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
    // bound at the time. Hence it is bound first, and both buffers before the attribute loop.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    struct Attribute {
        GLint size;
        size_t offset;
    };
    // The position in this list is the attribute location in UI_VERTEX, so order and sizes must
    // change together with the shader.
    const Attribute attributes[] = {
        { 2, offsetof(Vertex, position) },
        { 2, offsetof(Vertex, local) },
        { 2, offsetof(Vertex, halfSize) },
        { 2, offsetof(Vertex, uv) },
        { 4, offsetof(Vertex, color) },
        { 3, offsetof(Vertex, shape) },
    };
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
            reinterpret_cast<const void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
    vertices_.reserve(4096);
}

ScreenPainter::~ScreenPainter() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void ScreenPainter::Begin(glm::vec2 screen) {
    screen_ = screen;
    vertices_.clear();
}

// Call it before End(), as Flush() empties the queue. The digest covers the vertices and their
// count, not the screen size. Padding in Vertex would bring in indeterminate bytes and let equal
// frames differ, hence the size check.
uint64_t ScreenPainter::QueuedHash() const {
    // Word by word (FNV-1a on 32-bit words): the vertices are nothing but floats.
    static_assert(sizeof(Vertex) == 15 * sizeof(float));
    uint64_t hash = 0xcbf29ce484222325ull ^ vertices_.size();
    const size_t words = vertices_.size() * (sizeof(Vertex) / sizeof(uint32_t));
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices_.data());
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, bytes + i * sizeof(word), sizeof(word));
        hash = (hash ^ word) * 0x100000001b3ull;
    }
    return hash;
}

void ScreenPainter::End() {
    Flush();
}

// Corners run top-left, top-right, bottom-right, bottom-left, the order the indices in Flush()
// rely on. `min` and `max` may reach beyond `halfSize`, since the shader measures the shape from
// `center`.
void ScreenPainter::Quad(glm::vec2 min, glm::vec2 max, glm::vec2 center, glm::vec2 halfSize,
    glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color, glm::vec3 shape) {
    const glm::vec2 corners[4] = { min, { max.x, min.y }, max, { min.x, max.y } };
    const glm::vec2 uvs[4] = { uvMin, { uvMax.x, uvMin.y }, uvMax, { uvMin.x, uvMax.y } };
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(
            Vertex { corners[i], corners[i] - center, halfSize, uvs[i], color, shape });
}

void ScreenPainter::RoundedRect(
    const engine::Rect& rect, glm::vec4 color, float radius, float softness) {
    if (color.w <= 0.0f) return;
    glm::vec2 size = rect.size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    glm::vec2 half = size * 0.5f;
    // A radius above half the shorter side would break the distance formula: a 100x40 rectangle
    // asked for radius 30 gets 20.
    float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    float s = std::max(softness, 0.5f);
    // Grow the quad so the blurred or anti-aliased edge is not cut off.
    glm::vec2 grow(s + 1.0f);
    Quad(
        rect.min - grow, rect.max + grow, rect.center(), half, {}, {}, color, { r, s, KIND_SHAPE });
}

void ScreenPainter::Text(std::string_view text, const engine::Rect& box, float pixelSize,
    glm::vec4 color, Align align, FontStyle style) {
    if (text.empty() || color.w <= 0.0f) return;
    int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const Font& f = font(style);
    // Compares the font itself, not the style, so bold text that fell back to the regular font
    // shares its cached layouts and glyphs.
    int fontId = (&f == bold_.get()) ? 1 : 0;
    const TextLayout& layout = CachedLayout(f, fontId, text, px, align);
    // Glyph positions are relative to this x, as the layout knows the alignment but not the box.
    // Moving a box therefore reuses the same layout.
    float referenceX = align == Align::Left ? box.min.x
        : align == Align::Right             ? box.max.x
                                            : box.center().x;
    size_t lines = layout.lineWidths.size();
    // Only the gaps between lines count as line heights: two lines with height 20, ascent 15 and
    // descent 5 make 20 + 15 + 5 = 40.
    float blockHeight = static_cast<float>(lines - 1) * layout.metrics.lineHeight
        + layout.metrics.ascent + layout.metrics.descent;
    glm::vec2 origin(std::round(referenceX), std::round(box.center().y - blockHeight * 0.5f));
    for (const PlacedGlyph& g : layout.glyphs) {
        // This lookup may flush the queue through the atlas callback, so the glyph's own quad is
        // queued only afterwards.
        const AtlasGlyph& a = atlas_.Get(f, fontId, g.glyph, px);
        if (a.size.x <= 0.0f) continue;
        glm::vec2 min = origin + glm::vec2(g.x, g.baseline) + a.offset;
        glm::vec2 max = min + a.size;
        Quad(min, max, (min + max) * 0.5f, a.size * 0.5f, a.uvMin, a.uvMax, color,
            { 0.0f, 0.0f, KIND_GLYPH });
    }
}

// The hash is only the map key; every input is compared as well, so a collision replaces the entry
// instead of returning another text's layout. The returned reference survives a rehash, but not
// the replacement of its entry.
const TextLayout& ScreenPainter::CachedLayout(
    const Font& font, int fontId, std::string_view text, int px, Align align) {
    // FNV-1a over the text and what else shapes the layout.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    // Without the cast, bytes above 0x7F would be sign-extended where char is signed.
    for (char c : text) mix(static_cast<unsigned char>(c));
    mix(static_cast<uint64_t>(fontId));
    mix(static_cast<uint64_t>(px));
    mix(static_cast<uint64_t>(align));
    auto it = layouts_.find(hash);
    if (it == layouts_.end() || it->second.text != text || it->second.fontId != fontId
        || it->second.pixelSize != px || it->second.align != align) {
        it = layouts_
                 .insert_or_assign(hash,
                     CachedText { std::string(text), fontId, px, align,
                         LayoutText(font, text, static_cast<float>(px), align), frame_ })
                 .first;
    }
    it->second.lastUsed = frame_;
    return it->second.layout;
}

void ScreenPainter::Flush() {
    if (vertices_.empty()) return;
    size_t quads = vertices_.size() / 4;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (vertices_.size() > bufferCapacity_) {
        // Doubling avoids reallocating on each small increase: from 1000, a need for 1200 gives
        // 2000, and a need for 5000 gives 5000.
        bufferCapacity_ = std::max(vertices_.size(), bufferCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * sizeof(Vertex)),
            nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
        vertices_.data());
    if (quads > indexCapacity_) {
        indexCapacity_ = std::max(quads, indexCapacity_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(indexCapacity_ * 6);
        // The pattern does not depend on the vertices, so it is uploaded only on growth. Quad 2
        // has b = 8 and gives triangles 8, 9, 10 and 8, 10, 11.
        for (uint32_t q = 0; q < indexCapacity_; ++q) {
            uint32_t b = q * 4;
            indices.insert(indices.end(), { b, b + 1, b + 2, b, b + 2, b + 3 });
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
            GL_STATIC_DRAW);
    }

    // These states are not restored afterwards, so a later pass that needs depth testing or
    // culling must enable it itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so an opaque target stays opaque: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(screenUniform_, screen_.x, screen_.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

} // namespace render
