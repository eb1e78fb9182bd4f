#pragma once
// Draws what the engine's active scene holds into the current framebuffer: the meshes of every
// active MeshRenderer lit by the scene's DirectionalLight (with a soft shadow of the casters),
// the frame's debug lines, then the UI layer, then an optional overlay (room for the ad layer's
// banner rectangle and full-screen ads).
//
// Per frame nothing is uploaded for static meshes and nothing is allocated once the draw lists
// have grown to the scene's size. Opaque draws are sorted by draw order, then mesh (one vertex
// array bind per run of equal meshes); translucent ones by draw order, then back to front.
// Coplanar overlays (tiles over the board) use a higher MeshRenderer::drawOrder: they are drawn
// later and pulled toward the camera with polygon offset, so they never z-fight.
//
// Implemented (OpenGL ES 3.0, which is WebGL 2 in the browser; one set of GLSL ES 3.00 shaders):
//  [x] Lit meshes with one directional light and a shadow map, unlit overlays, translucency,
//      wood grain and mirror images in the lacquer at high quality.
//  [x] Debug lines, the UI layer (panels, texts from a glyph atlas, buttons) and an overlay.
//  [x] Reading the framebuffer back for screenshots.
// Known limits:
//  [ ] glGetError is asked once per frame, at its end: an error names the frame, not the call.
//  [ ] One light; no post-processing.
#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"
#include "platform/render/Image.h"
#include "platform/render/MeshCache.h"
#include "platform/render/ScreenPainter.h"
#include "platform/render/ShaderProgram.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace render {

// What the renderer spends on looks: high lays wood grain over wooden surfaces and mirrors the
// pieces in the board's lacquer; low leaves both out for weak devices.
enum class Quality { Low, High };

// "low" or "high"; nothing for any other text.
std::optional<Quality> ParseQuality(std::string_view text);

struct RendererOptions {
    std::filesystem::path regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Button labels; when this file is missing they use the regular font.
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // A bold font the player named must load, as the regular one must.
    bool boldFontRequired = false;
    // Side of the square shadow map in texels; 0 turns shadows off.
    int shadowMapSize = 2048;
    Quality quality = Quality::High;
};

struct RenderStats {
    int meshDraws = 0;
    long long triangles = 0; // of the mesh draws (the shadow pass not counted)
    int shadowDraws = 0; // 0 when the shadow map of the last frame was reused
    int reflectionDraws = 0; // mirror images drawn over lacquered surfaces
    int debugLines = 0;
    size_t cachedMeshes = 0;
    bool skipped = false; // nothing changed since the frame drawn before: nothing was drawn
};

class Renderer {
public:
    // Needs a current OpenGL ES 3.0 context. Fails (with a message naming the shader and the
    // compiler's log, or the missing font file) rather than returning a half-working renderer.
    [[nodiscard]] static std::variant<std::unique_ptr<Renderer>, std::string> Create(
        const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the bound framebuffer of `framebuffer` pixels. Returns a message when
    // OpenGL reported an error while drawing it. With `onlyIfChanged`, a frame that would show
    // exactly what the last drawn frame showed (same meshes and poses, materials, camera, light,
    // debug lines, UI and overlay, same size) is not drawn at all: no GL call is made and
    // stats().skipped is true, so the caller keeps the picture it has.
    [[nodiscard]] std::optional<std::string> Render(
        const engine::Engine& engine, glm::ivec2 framebuffer, bool onlyIfChanged = false);

    // What the last Render drew, rows top to bottom, fully opaque. Call before swapping buffers.
    Image ReadPixels(glm::ivec2 framebuffer) const;

    // Drawn after the UI each frame, in screen pixels.
    using Overlay = std::function<void(ScreenPainter&, const engine::Engine&)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    const RenderStats& stats() const { return stats_; }

    // Takes effect from the next frame drawn (which a frame with onlyIfChanged then draws).
    void SetQuality(Quality quality) { quality_ = quality; }
    Quality quality() const { return quality_; }

private:
    Renderer() = default;

    // The scene's programs, one per kind of surface, so that each pixel runs only what its
    // surface needs: flat colour, lit, lit with wood grain, a mirror image in the lacquer.
    enum Variant : uint8_t { UNLIT, LIT, GRAINED, MIRRORED, VARIANTS };

    struct DrawItem {
        const GpuMesh* mesh;
        const GpuMesh* reflection; // the mirror image's mesh; none: not mirrored
        const engine::Material* material;
        glm::mat4 model;
        int drawOrder;
        float depth; // distance from the camera, for translucent sorting
        bool mirrored;
        Variant variant;
    };
    struct LightSetup {
        glm::vec3 toLight;
        glm::vec3 color;
        glm::vec3 ambient;
        glm::vec3 direction; // the way the light travels
    };

    void Gather(const engine::Engine& engine, glm::vec3 cameraPosition);
    uint64_t Signature(const engine::Engine& engine, glm::ivec2 framebuffer,
        const engine::Camera* camera, const LightSetup& light) const;
    LightSetup FindLight(const engine::Engine& engine) const;
    bool RenderShadowMap(const LightSetup& light);
    struct SceneProgram;
    Variant VariantOf(const engine::Material& m) const;
    // Makes the variant's program current (if it is not) and returns it.
    const SceneProgram& UseScene(Variant variant);
    void SetMaterial(const SceneProgram& p, const engine::Material& m);
    void DrawItems(const std::vector<DrawItem>& items, bool translucent);
    // The mirror images of the items with a reflection mesh, over the lacquered surfaces drawn
    // just before (and nothing else yet): they show only where they lie behind such a surface.
    void DrawReflections(const LightSetup& light);
    void DrawDebugLines(const engine::Engine& engine, const glm::mat4& viewProj);

    ShaderProgram shadowProgram_;
    ShaderProgram lineProgram_;
    std::unique_ptr<ScreenPainter> painter_;
    MeshCache meshes_;
    Overlay overlay_;

    struct SceneUniforms {
        GLint viewProj, model, normalMatrix, lightViewProj, normalOffset;
        GLint baseColor, baseLinear, specular, shininess, receiveShadow, shadows;
        GLint grain, grainStrength, rimColor, rim, reflection, reflectionDepth;
        GLint cameraPos, toLight, up, lightColor, ambient, shadowMap, shadowTexel, wood;
        GLint fogColor, fogRange, screen, vignette;
    };
    struct SceneProgram {
        ShaderProgram program;
        SceneUniforms u {};
    };
    std::array<SceneProgram, VARIANTS> scene_;
    const SceneProgram* usedScene_ = nullptr; // the current program, when it is a scene one
    GLint shadowModel_ = -1, shadowLightViewProj_ = -1;
    GLint lineViewProj_ = -1;

    // What the shadow map was last drawn from; while it stays the same (pieces at rest) the map
    // is reused instead of redrawn.
    struct ShadowSource {
        const GpuMesh* mesh;
        glm::mat4 model;
        bool casts;
        bool operator==(const ShadowSource&) const = default;
    };
    std::vector<ShadowSource> shadowSources_;
    std::vector<ShadowSource> drawnShadowSources_;
    glm::vec3 drawnShadowDirection_ { 0.0f };
    bool shadowMapValid_ = false;

    int shadowSize_ = 0;
    GLuint shadowTexture_ = 0;
    GLuint shadowFramebuffer_ = 0;
    glm::mat4 lightViewProj_ { 1.0f };
    float normalOffset_ = 0.0f;

    GLuint woodTexture_ = 0;
    Quality quality_ = Quality::High;

    GLuint lineArray_ = 0;
    GLuint lineBuffer_ = 0;
    size_t lineCapacity_ = 0; // vertices
    struct LineVertex {
        glm::vec3 position;
        glm::vec4 color;
    };
    std::vector<LineVertex> lineVertices_;

    std::vector<DrawItem> lacquered_; // opaque, drawn first
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> translucent_;
    uint64_t frames_ = 0;
    std::optional<uint64_t> drawnSignature_; // of the last frame drawn
    RenderStats stats_;
};

// Draws the engine's visible UI elements (panels, texts, buttons with their hover and pressed
// looks) in creation order.
void DrawUi(const engine::Engine& engine, ScreenPainter& painter);

} // namespace render
