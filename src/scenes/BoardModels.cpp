/*
 * Builds the meshes of the board and of flat tiles about a square in size, in world units where
 * square (x, y) is centred on (x, 0, y). SharedBoardModels makes the board's parts once, while
 * TileMesh makes a new mesh on each call. Labels start as GlyphOf's pen strokes, which AddGlyph
 * lays flat as discs joined by quads. Tiles start as RoundedSquare outlines, which FilledOutline
 * or RingBetween turns into triangles. Strokes and tiles pass their triangles through
 * AddUpTriangle, which settles the winding, so callers may give the corners in either order.
 */
#include "scenes/BoardModels.h"

#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>
#include <vector>

namespace scenes {

namespace {

using engine::Mesh;
using engine::Vertex;

constexpr glm::vec3 UP { 0.0f, 1.0f, 0.0f };

// Appends a triangle facing up, wound counter-clockwise as seen from above (left-handed world).
void AddUpTriangle(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // In this order the cross product must point down. For a at the origin, b at (1, 0, 0) and c
    // at (0, 0, 1) it is (0, -1, 0) and the order stays; with b and c exchanged it points up and
    // they are swapped back.
    if (glm::dot(glm::cross(b - a, c - a), UP) > 0.0f) std::swap(b, c);
    // Taken before the vertices are added, so the indices point at the new three and not at the
    // mesh's first ones.
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : { a, b, c }) mesh.vertices.push_back(Vertex { p, UP });
    mesh.indices.insert(mesh.indices.end(), { first, first + 1, first + 2 });
}

// --- Label glyphs ---

// A glyph is drawn as strokes of a pen, each a polyline in glyph units: x to the right, y up,
// the baseline at 0, digits and ascenders 1 high, lower-case letters 0.6.
using Stroke = std::vector<glm::vec2>;
using Glyph = std::vector<Stroke>;

// An elliptical arc from `from` to `to` degrees (counter-clockwise when to > from).
Stroke Arc(glm::vec2 centre, glm::vec2 radii, float from, float to, int steps = 24) {
    Stroke s;
    // Both ends are included, giving steps + 1 points, so a 0 to 360 arc repeats its first point
    // and closes itself. steps is a divisor and must be at least 1.
    for (int i = 0; i <= steps; ++i) {
        const float a
            = glm::radians(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        s.push_back(centre + radii * glm::vec2(std::cos(a), std::sin(a)));
    }
    return s;
}

Stroke Then(Stroke s, std::initializer_list<glm::vec2> more) {
    // Works on its own copy of the stroke. The added points continue the same pen line, so a
    // straight segment joins the arc's end to the first of them.
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

Stroke Before(std::initializer_list<glm::vec2> first, const Stroke& s) {
    // The counterpart of Then: the last point of `first` is joined by a straight segment to the
    // start of s.
    Stroke out(first);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Glyph GlyphOf(char c) {
    // Centred at height 0.3, a bowl of this size runs from the baseline to 0.6, the height of the
    // lower-case letters.
    const glm::vec2 bowlRadii { 0.26f, 0.3f };
    switch (c) {
    case 'a':
        return { Arc({ 0.28f, 0.3f }, bowlRadii, 0, 360, 32),
            { { 0.54f, 0.6f }, { 0.54f, 0.0f } } };
    case 'b':
        return { Arc({ 0.28f, 0.3f }, bowlRadii, 0, 360, 32),
            { { 0.02f, 1.0f }, { 0.02f, 0.0f } } };
    case 'c':
        // Stops 48 degrees short of the right-hand side at both ends, which leaves the letter's
        // opening.
        return { Arc({ 0.3f, 0.3f }, { 0.28f, 0.3f }, 48, 312) };
    case 'd':
        return { Arc({ 0.26f, 0.3f }, bowlRadii, 0, 360, 32),
            { { 0.52f, 1.0f }, { 0.52f, 0.0f } } };
    case 'e':
        // The bar runs from the left to (0.56, 0.3), where the arc starts. The arc then goes over
        // the top and ends at 312 degrees, leaving the gap at the lower right.
        return { Before({ { 0.02f, 0.3f } }, Arc({ 0.29f, 0.3f }, { 0.27f, 0.3f }, 0, 312, 28)) };
    case 'f':
        // The stem rises from the baseline to (0.2, 0.8), the arc's start at 180 degrees, and
        // falling angles carry the hook over the top to the right.
        return { Before({ { 0.2f, 0.0f } }, Arc({ 0.37f, 0.8f }, { 0.17f, 0.19f }, 180, 30, 12)),
            { { 0.02f, 0.6f }, { 0.44f, 0.6f } } };
    case 'g':
        // The stem drops to (0.52, -0.1), where the tail's arc begins; with radius 0.2 the tail
        // reaches down to -0.3, below the baseline.
        return { Arc({ 0.26f, 0.3f }, bowlRadii, 0, 360, 32),
            Before({ { 0.52f, 0.6f } }, Arc({ 0.27f, -0.1f }, { 0.25f, 0.2f }, 0, -160, 14)) };
    case 'h':
        return { { { 0.02f, 1.0f }, { 0.02f, 0.0f } },
            Then(Arc({ 0.27f, 0.32f }, { 0.25f, 0.28f }, 180, 0, 16), { { 0.52f, 0.0f } }) };
    case '1':
        return { { { 0.12f, 0.8f }, { 0.34f, 1.0f }, { 0.34f, 0.0f } },
            { { 0.1f, 0.0f }, { 0.58f, 0.0f } } };
    case '2':
        return { Then(Arc({ 0.3f, 0.7f }, { 0.28f, 0.28f }, 155, -25, 18),
            { { 0.02f, 0.0f }, { 0.6f, 0.0f } }) };
    case '3':
        // The upper arc ends at (0.3, 0.53) and the lower one starts at (0.3, 0.54), close enough
        // for the pen's width to join them.
        return { Arc({ 0.3f, 0.765f }, { 0.25f, 0.235f }, 150, -90, 18),
            Arc({ 0.3f, 0.27f }, { 0.29f, 0.27f }, 90, -150, 20) };
    case '4':
        return { { { 0.44f, 0.0f }, { 0.44f, 1.0f }, { 0.0f, 0.32f }, { 0.62f, 0.32f } } };
    case '5':
        return { Before({ { 0.56f, 1.0f }, { 0.1f, 1.0f }, { 0.06f, 0.56f } },
            Arc({ 0.31f, 0.32f }, { 0.28f, 0.32f }, 128, -145, 22)) };
    case '6':
        // The long curve ends at (0.02, 0.32), beside the bowl's leftmost point (0.02, 0.3), so
        // the two strokes meet.
        return { Arc({ 0.58f, 0.32f }, { 0.56f, 0.68f }, 95, 180, 12),
            Arc({ 0.3f, 0.3f }, { 0.28f, 0.3f }, 0, 360, 32) };
    case '7':
        return { { { 0.0f, 1.0f }, { 0.6f, 1.0f }, { 0.18f, 0.0f } } };
    case '8':
        return { Arc({ 0.3f, 0.765f }, { 0.23f, 0.235f }, 0, 360, 28),
            Arc({ 0.3f, 0.27f }, { 0.28f, 0.27f }, 0, 360, 32) };
    default:
        // An unknown character has no strokes, so AddGlyph adds nothing for it.
        return {};
    }
}

// Lays a glyph flat on a surface of height `height` around `centre`, `size` world units per
// glyph unit, upright for a viewer behind row 7: glyph x runs toward world −x, glyph y toward
// world −z (away from that viewer).
void AddGlyph(Mesh& mesh, char c, glm::vec2 centre, float size, float height) {
    const Glyph glyph = GlyphOf(c);
    // Starts inside out so that the first point replaces both bounds.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Stroke& s : glyph)
        for (glm::vec2 p : s) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    // Letters share a centre line so that ascenders and descenders stay in place.
    const bool digit = c >= '0' && c <= '9';
    // Sideways a glyph is centred by its own extent: '7' spans 0 to 0.6, so its middle is 0.3.
    const glm::vec2 middle((lo.x + hi.x) * 0.5f, digit ? 0.5f : 0.4f);
    auto world = [&](glm::vec2 p) {
        const glm::vec2 q = (p - middle) * size;
        return glm::vec3(centre.x - q.x, height, centre.y - q.y);
    };
    constexpr float PEN = 0.13f;
    const float half = PEN * size * 0.5f;
    // One disc at each point rounds the stroke's ends and fills the wedge that two quads leave
    // open at a bend.
    const Mesh dot = render::Disc(half, 12);
    for (const Stroke& s : glyph) {
        for (size_t i = 0; i < s.size(); ++i) {
            const glm::vec3 p = world(s[i]);
            const Mesh j = render::Transformed(dot, glm::translate(glm::mat4(1.0f), p));
            const auto first = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.insert(mesh.vertices.end(), j.vertices.begin(), j.vertices.end());
            for (uint32_t index : j.indices) mesh.indices.push_back(first + index);
            // The last point gets its disc but has no segment after it.
            if (i + 1 == s.size()) break;
            const glm::vec3 q = world(s[i + 1]);
            const glm::vec3 along = q - p;
            // Coinciding points give no direction, and normalizing a zero vector would put NaN
            // into the mesh.
            if (glm::length(along) < 1e-6f) continue;
            // Lies in the surface at right angles to the segment and is half a pen long, so the
            // quad below is one pen wide.
            const glm::vec3 side = glm::normalize(glm::cross(UP, along)) * half;
            AddUpTriangle(mesh, p - side, p + side, q + side);
            AddUpTriangle(mesh, p - side, q + side, q - side);
        }
    }
}

// --- Board ---

std::shared_ptr<const Mesh> Squares(bool light) {
    // An odd sum of column and row is a light square: h1 is column 0, row 7, sum 7. All squares of
    // one shade go into a single mesh.
    render::MeshBuilder builder;
    const Mesh square = render::Plane({ 1.0f, 1.0f });
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (((x + y) % 2 == 1) == light)
                builder.Add(square, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, y)));
    return std::move(builder).Share();
}

// Four rails with a stepped outer edge, and the slab under the squares.
std::shared_ptr<const Mesh> Frame() {
    render::MeshBuilder builder;
    auto box = [&](glm::vec3 min, glm::vec3 max) {
        // The box is built from its size alone and then moved to the midpoint of its two corners.
        builder.Add(render::Box(max - min), glm::translate(glm::mat4(1.0f), (min + max) * 0.5f));
    };
    // The outer squares are centred on 0 and 7, so their edges, where the rails begin, lie at -0.5
    // and 7.5.
    const float inner = 0.5f, outer = 0.5f + FRAME_WIDTH, bottom = -0.16f;
    auto ring = [&](float in, float out, float top, float low) {
        // The first two rails run the full width and take the corners; the other two fit between
        // them, so no rails overlap.
        box({ -out, low, -out }, { 7.0f + out, top, -in });
        box({ -out, low, 7.0f + in }, { 7.0f + out, top, 7.0f + out });
        box({ -out, low, -in }, { -in, top, 7.0f + in });
        box({ 7.0f + in, low, -in }, { 7.0f + out, top, 7.0f + in });
    };
    ring(inner, outer, FRAME_TOP, bottom);
    // The step starts 0.001 inside the main ring so that no seam shows between them, and is 0.06
    // lower and wider.
    ring(outer - 0.001f, outer + 0.06f, FRAME_TOP - 0.06f, bottom);
    // The top stays 0.002 under the squares at height 0, as surfaces in one plane would flicker.
    box({ -inner, bottom, -inner }, { 7.0f + inner, -0.002f, 7.0f + inner });
    return std::move(builder).Share();
}

std::shared_ptr<const Mesh> Labels() {
    Mesh mesh;
    // Raised a little above the rails for the same reason as the slab is kept under the squares.
    const float height = FRAME_TOP + 0.001f;
    const float band = LABEL_BAND;
    for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<float>(i);
        const char file = static_cast<char>('a' + (7 - i)); // column x is file 7 − x
        const char rank = static_cast<char>('1' + (7 - i)); // row y is rank 8 − y
        // Files only along the near edge: along the far one the black pieces would hide them.
        AddGlyph(mesh, file, { c, 7.0f + band }, LABEL_SIZE, height);
        AddGlyph(mesh, rank, { 7.0f + band, c }, LABEL_SIZE, height);
        // Mirrors the line above: band counts outward from the centres of the outer columns, 0 and
        // 7.
        AddGlyph(mesh, rank, { -band, c }, LABEL_SIZE, height);
    }
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> Table() {
    // The height equals the bottom of the frame, so the board rests on the table.
    return std::make_shared<const Mesh>(render::Transformed(render::Disc(TABLE_RADIUS, 96),
        glm::translate(glm::mat4(1.0f), glm::vec3(3.5f, -0.16f, 3.5f))));
}

// A sphere about the board's centre turned inside out: its faces and normals look inward.
std::shared_ptr<const Mesh> Backdrop() {
    std::vector<render::ProfilePoint> profile;
    // Seventeen points from the lower pole to the upper one, each a radius (cosine) and a height
    // (sine), form the half circle that is turned into a unit sphere.
    for (int i = 0; i <= 16; ++i) {
        const float a = glm::radians(-90.0f + 180.0f * static_cast<float>(i) / 16.0f);
        profile.push_back({ std::cos(a), std::sin(a) });
    }
    render::LatheOptions options;
    options.segments = 32;
    // The matrix scales first and moves second; the other way round the centre would be scaled
    // away from the board.
    Mesh sphere = render::Transformed(render::Lathe(profile, options),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(3.5f, 0.0f, 3.5f)),
            glm::vec3(BACKDROP_RADIUS)));
    // Normals and winding have to be turned together, otherwise the faces seen from inside would
    // be shaded or culled as if seen from outside.
    for (Vertex& v : sphere.vertices) v.normal = -v.normal;
    for (size_t i = 0; i + 2 < sphere.indices.size(); i += 3)
        std::swap(sphere.indices[i + 1], sphere.indices[i + 2]);
    return std::make_shared<const Mesh>(std::move(sphere));
}

// --- Tiles ---

// The outline of a rounded square of side `side` and corner radius `radius`, counter-clockwise
// from above, `perCorner` + 1 points per corner.
std::vector<glm::vec3> RoundedSquare(float side, float radius, int perCorner) {
    std::vector<glm::vec3> outline;
    // Distance from the middle to the centre of each corner's arc. Side 0.94 and radius 0.1 give
    // 0.37, and the arc adds 0.1 to reach the half side 0.47. The radius must not exceed half the
    // side.
    const float h = side * 0.5f - radius;
    const glm::vec2 corners[4] = { { h, h }, { -h, h }, { -h, -h }, { h, -h } };
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= perCorner; ++i) {
            // Corner k sweeps from k to k + 1 quarter turns, so each corner ends where a straight
            // side leads to the next one's start.
            const float a = glm::half_pi<float>()
                * (static_cast<float>(k) + static_cast<float>(i) / static_cast<float>(perCorner));
            outline.emplace_back(
                corners[k].x + radius * std::cos(a), 0.0f, corners[k].y + radius * std::sin(a));
        }
    }
    return outline;
}

Mesh FilledOutline(const std::vector<glm::vec3>& outline) {
    Mesh mesh;
    // A fan around the origin, which works because the outline is convex and encloses it; the
    // modulo closes the last gap.
    for (size_t i = 0; i < outline.size(); ++i)
        AddUpTriangle(mesh, glm::vec3(0.0f), outline[i], outline[(i + 1) % outline.size()]);
    return mesh;
}

Mesh RingBetween(const std::vector<glm::vec3>& outer, const std::vector<glm::vec3>& inner) {
    Mesh mesh;
    // Points are paired by index, so both outlines need the same perCorner; a shorter inner one
    // would be read past its end.
    const size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        AddUpTriangle(mesh, outer[i], outer[k], inner[k]);
        AddUpTriangle(mesh, outer[i], inner[k], inner[i]);
    }
    return mesh;
}

} // namespace

const BoardModels& SharedBoardModels() {
    // Built on the first call and kept until the program ends. The order of the values must match
    // BoardModels.
    static const BoardModels models { Squares(true), Squares(false), Frame(), Labels(), Table(),
        Backdrop() };
    return models;
}

std::shared_ptr<const engine::Mesh> TileMesh(TileLook look) {
    switch (look) {
    case TileLook::Fill:
        return std::make_shared<const Mesh>(FilledOutline(RoundedSquare(0.94f, 0.1f, 6)));
    case TileLook::Inset:
        return std::make_shared<const Mesh>(FilledOutline(RoundedSquare(0.78f, 0.16f, 6)));
    case TileLook::Ring:
        return std::make_shared<const Mesh>(
            RingBetween(RoundedSquare(0.96f, 0.1f, 6), RoundedSquare(0.7f, 0.05f, 6)));
    case TileLook::Octagon:
        // With one step per corner each arc becomes a straight cut, leaving eight points such as
        // (0.44, 0.18) and (0.18, 0.44).
        return std::make_shared<const Mesh>(FilledOutline(RoundedSquare(0.88f, 0.26f, 1)));
    case TileLook::Outline:
        // Half the difference of the sides is the band's width: 0.04 here, against 0.13 for Ring.
        return std::make_shared<const Mesh>(
            RingBetween(RoundedSquare(0.97f, 0.12f, 6), RoundedSquare(0.89f, 0.09f, 6)));
    case TileLook::Frame:
        break;
    }
    // A bold square frame at the square's edge with its inner corners filled in.
    Mesh frame = RingBetween(RoundedSquare(1.0f, 0.0001f, 1), RoundedSquare(0.8f, 0.0001f, 1));
    // INNER is half the 0.8 opening, so the triangles sit exactly in its corners.
    constexpr float INNER = 0.4f, LEG = 0.16f;
    for (const glm::vec2 corner :
        { glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1) }) {
        const glm::vec3 c(corner.x * INNER, 0.0f, corner.y * INNER);
        // For corner (1, 1) the triangle joins (0.4, 0.4), (0.24, 0.4) and (0.4, 0.24). Mirroring
        // flips the winding from corner to corner, which AddUpTriangle evens out.
        AddUpTriangle(
            frame, c, c - glm::vec3(corner.x * LEG, 0, 0), c - glm::vec3(0, 0, corner.y * LEG));
    }
    return std::make_shared<const Mesh>(std::move(frame));
}

} // namespace scenes
