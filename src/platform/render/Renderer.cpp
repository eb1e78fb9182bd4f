/*
 * Turns the engine's scene into one OpenGL picture, and skips the drawing when it would repeat the
 * last one. Create builds the shader programs, textures and line buffer once. Each Render then
 * gathers draw lists, light and queued UI on the CPU, hashes them, and goes on to the GPU passes
 * only if the picture must be drawn. The passes share one depth buffer and depend on their order:
 * shadow map, lacquered surfaces, mirror images, other opaque meshes, debug lines, translucent
 * meshes, then the UI. The draw lists hold plain pointers to materials and cached meshes, so they
 * serve only the frame that gathered them.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Shaders.h"
#include "platform/render/WoodGrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <type_traits>

namespace render {

namespace {

// Background for a frame without a main camera, which shows nothing else but what is queued on the
// painter.
constexpr glm::vec4 NO_CAMERA_CLEAR { 0.10f, 0.11f, 0.13f, 1.0f };
constexpr int SWEEP_INTERVAL = 120; // frames between sweeps of dropped meshes
constexpr int WOOD_TILE = 256; // texels a side of the grain tile
// The mirror image of the world in the board's plane (y = 0).
const glm::mat4 MIRROR = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));

// FNV-1a over the bytes of plain values: what a frame would draw, in 64 bits.
class FrameHash {
public:
    // Hashes the object's raw bytes, so a type with padding could give different hashes for equal
    // values. That is why Signature passes packed float and int vectors instead of whole structs.
    // The order of the calls counts too.
    template <class T> void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        // The product wraps modulo 2^64, which is well defined for unsigned numbers.
        for (size_t i = 0; i < sizeof(T); ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// Approximates the display curve with a power of 2.2: 0.5 becomes about 0.218, while 0 and 1 stay
// put. Negative input is raised to 0 first because pow has no defined result for a negative base
// here. Values above 1, such as a strong light, are kept and grow.
glm::vec3 ToLinear(glm::vec3 c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// The eight corners of a box, transformed.
template <class F> void ForEachCorner(const Bounds& b, const glm::mat4& m, F&& f) {
    // Each bit of i picks min or max on one axis: i = 5 (binary 101) gives max x, min y, max z.
    // All eight corners are needed because after a rotation any of them may be the outermost.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p(
            (i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        // w is dropped without a division, so m must be affine, as the light view times a model
        // matrix is.
        f(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
}

// Decides which list Gather puts an item in, and with it whether the item writes depth and takes
// part in the shadow map. The small tolerance lets an alpha a rounding error below 1 still count
// as opaque.
bool Translucent(const engine::Material& m) {
    return m.baseColor.w < 0.999f;
}

// These numbers go to the shader as uGrain, so they have to agree with the modes the fragment
// shader tests for.
int GrainMode(engine::Grain grain) {
    switch (grain) {
    case engine::Grain::None:
        return 0;
    case engine::Grain::Squares:
        return 1;
    case engine::Grain::Frame:
        return 2;
    case engine::Grain::Turned:
        return 3;
    }
    // Reached only by a value outside the enumerators; it then counts as no grain.
    return 0;
}

} // namespace

// The match is exact and case-sensitive: "High" gives nullopt, leaving it to the caller to report
// or to fall back.
std::optional<Quality> ParseQuality(std::string_view text) {
    if (text == "low") return Quality::Low;
    if (text == "high") return Quality::High;
    return std::nullopt;
}

// --- Creation ---

std::variant<std::unique_ptr<Renderer>, std::string> Renderer::Create(
    const RendererOptions& options) {
    // Owned from the start, so each early return below also destroys what has been made so far.
    // make_unique cannot reach the private constructor.
    std::unique_ptr<Renderer> r(new Renderer());

    auto regular = Font::Load(options.regularFont);
    if (auto* e = std::get_if<std::string>(&regular)) return "UI font: " + *e;
    std::unique_ptr<Font> bold;
    // An optional bold font may be absent, and bold then stays null. Once the file exists, failing
    // to load it is an error even if it was not required.
    if (options.boldFontRequired || std::filesystem::exists(options.boldFont)) {
        auto loaded = Font::Load(options.boldFont);
        if (auto* e = std::get_if<std::string>(&loaded)) return "UI font: " + *e;
        bold = std::move(std::get<std::unique_ptr<Font>>(loaded));
    }

    // Returns the error message, or nothing on success. `out` is assigned only on success.
    auto build = [](std::string_view name, const char* vs, const char* fs,
                     ShaderProgram& out) -> std::optional<std::string> {
        auto p = ShaderProgram::Create(name, vs, fs);
        if (auto* e = std::get_if<std::string>(&p)) return *e;
        out = std::move(std::get<ShaderProgram>(p));
        return std::nullopt;
    };
    // Both tables are indexed by Variant, so their entries must keep the enum's order. A new
    // variant needs an entry in each.
    static constexpr const char* VARIANT_DEFINES[VARIANTS]
        = { "#define UNLIT\n", "", "#define GRAIN\n", "#define MIRROR\n" };
    static constexpr const char* VARIANT_NAMES[VARIANTS]
        = { "unlit scene shader", "scene shader", "grained scene shader", "mirror scene shader" };
    for (int v = 0; v < VARIANTS; ++v) {
        // GLSL demands #version before anything else, so it cannot stand in the shared source: the
        // variant's define has to come between the two.
        const std::string fragment
            = std::string("#version 300 es\n") + VARIANT_DEFINES[v] + shaders::SCENE_FRAGMENT;
        SceneProgram& p = r->scene_[static_cast<size_t>(v)];
        if (auto e = build(VARIANT_NAMES[v], shaders::SCENE_VERTEX, fragment.c_str(), p.program))
            return *e;
        const ShaderProgram& s = p.program;
        // The values fill SceneUniforms by position. All its fields are GLint, so a swapped pair
        // would still compile and send values to the wrong uniform; keep this list in the order of
        // the declaration.
        p.u = SceneUniforms {
            s.Uniform("uViewProj"),
            s.Uniform("uModel"),
            s.Uniform("uNormalMatrix"),
            s.Uniform("uLightViewProj"),
            s.Uniform("uNormalOffset"),
            s.Uniform("uBaseColor"),
            s.Uniform("uBaseLinear"),
            s.Uniform("uSpecular"),
            s.Uniform("uShininess"),
            s.Uniform("uReceiveShadow"),
            s.Uniform("uShadows"),
            s.Uniform("uGrain"),
            s.Uniform("uGrainStrength"),
            s.Uniform("uRimColor"),
            s.Uniform("uRim"),
            s.Uniform("uReflection"),
            s.Uniform("uReflectionDepth"),
            s.Uniform("uCameraPos"),
            s.Uniform("uToLight"),
            s.Uniform("uUp"),
            s.Uniform("uLightColor"),
            s.Uniform("uAmbient"),
            s.Uniform("uShadowMap"),
            s.Uniform("uShadowTexel"),
            s.Uniform("uWood"),
            s.Uniform("uFogColor"),
            s.Uniform("uFogRange"),
            s.Uniform("uScreen"),
            s.Uniform("uVignette"),
        };
    }
    ShaderProgram ui;
    if (auto e = build(
            "shadow shader", shaders::SHADOW_VERTEX, shaders::SHADOW_FRAGMENT, r->shadowProgram_))
        return *e;
    if (auto e
        = build("line shader", shaders::LINE_VERTEX, shaders::LINE_FRAGMENT, r->lineProgram_))
        return *e;
    if (auto e = build("UI shader", shaders::UI_VERTEX, shaders::UI_FRAGMENT, ui)) return *e;
    // The painter takes over the UI program and both fonts; bold may be null here.
    r->painter_ = std::make_unique<ScreenPainter>(
        std::move(ui), std::move(std::get<std::unique_ptr<Font>>(regular)), std::move(bold));

    r->quality_ = options.quality;
    r->shadowModel_ = r->shadowProgram_.Uniform("uModel");
    r->shadowLightViewProj_ = r->shadowProgram_.Uniform("uLightViewProj");
    r->lineViewProj_ = r->lineProgram_.Uniform("uViewProj");

    // A negative size counts as 0. No texture or framebuffer is then made, and RenderShadowMap
    // returns false at once.
    r->shadowSize_ = std::max(0, options.shadowMapSize);
    if (r->shadowSize_ > 0) {
        glGenTextures(1, &r->shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, r->shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, r->shadowSize_, r->shadowSize_, 0,
            GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now returns the result of comparing a reference depth with the stored one, and
        // linear filtering blends the neighbouring results, which softens the shadow's edge.
        // OpenGL ES 3.0 does not allow linear filtering of a depth texture without this mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &r->shadowFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, r->shadowFramebuffer_);
        glFramebufferTexture2D(
            GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r->shadowTexture_, 0);
        // Depth is the only attachment, so colour writes and reads are switched off for this
        // framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Unbound before the status is judged, so the error return does not leave the shadow
        // framebuffer bound either.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            return "shadow map: framebuffer incomplete (" + GlErrorName(status) + ")";
    }

    // The grain tile, repeating, with mipmaps so that distant wood does not shimmer (the nearest
    // level of them: a software renderer pays for every texel it reads).
    const GrainTile grain = MakeWoodGrain(WOOD_TILE);
    glGenTextures(1, &r->woodTexture_);
    glBindTexture(GL_TEXTURE_2D, r->woodTexture_);
    // The tile has one byte a texel and its rows are packed tightly. The default alignment of 4
    // would misread rows whose width is not a multiple of 4, should WOOD_TILE ever change to one.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, grain.size, grain.size, 0, GL_RED, GL_UNSIGNED_BYTE,
        grain.values.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &r->lineArray_);
    glGenBuffers(1, &r->lineBuffer_);
    // The vertex array remembers the attribute layout together with the buffer bound while it is
    // described, so the buffer must be bound before the pointers are set.
    glBindVertexArray(r->lineArray_);
    glBindBuffer(GL_ARRAY_BUFFER, r->lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
        reinterpret_cast<const void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
        reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        return "renderer set-up: OpenGL error " + GlErrorName(error);
    return r;
}

// Needs the OpenGL context to be current still. Names that are 0, as after a failed Create or with
// shadows off, are ignored by the glDelete calls.
Renderer::~Renderer() {
    glDeleteTextures(1, &shadowTexture_);
    glDeleteTextures(1, &woodTexture_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteVertexArrays(1, &lineArray_);
    glDeleteBuffers(1, &lineBuffer_);
}

// --- Gathering ---

void Renderer::Gather(const engine::Engine& engine, glm::vec3 cameraPosition) {
    // Drops last frame's pointers but keeps the vectors' capacity.
    lacquered_.clear();
    opaque_.clear();
    translucent_.clear();
    for (const auto& object : engine.objects()) {
        // A destroyed object can still be in the engine's list, so it has to be passed over here.
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* renderer = engine::ComponentCast<engine::MeshRenderer>(component.get());
            if (!renderer) continue;
            // A mesh seen for the first time is uploaded here, so gathering can already make GL
            // calls, before Render decides whether to skip the frame.
            const GpuMesh* mesh = meshes_.Get(renderer->mesh);
            if (!mesh) continue;
            // A scale of zero or less hides the renderer. It also keeps a zero scale out of the
            // model matrix, which could not be inverted for the normals.
            if (renderer->displayScale <= 0.0f) continue;
            glm::mat4 model = object->LocalToWorld();
            // The offset multiplies from the left and moves the object in world space; the scale
            // multiplies from the right and works about the mesh's own origin. With an unrotated
            // object at (2, 0, 0), offset (0, 1, 0) and scale 0.5, the vertex (1, 0, 0) lands at
            // (2.5, 1, 0).
            if (renderer->displayOffset != glm::vec3(0.0f) || renderer->displayScale != 1.0f) {
                model = glm::translate(glm::mat4(1.0f), renderer->displayOffset) * model
                    * glm::scale(glm::mat4(1.0f), glm::vec3(renderer->displayScale));
            }
            // Depth is measured to the middle of the bounds, since a mesh's origin may lie away
            // from its visible part.
            glm::vec3 center
                = glm::vec3(model * glm::vec4((mesh->bounds.min + mesh->bounds.max) * 0.5f, 1.0f));
            const GpuMesh* reflection
                = renderer->reflectionMesh ? meshes_.Get(renderer->reflectionMesh) : nullptr;
            // A negative determinant means the matrix mirrors the mesh, which reverses the winding
            // of its triangles. The passes switch glFrontFace by this flag, or culling would
            // remove the visible side.
            DrawItem item { mesh, reflection, &renderer->material, model, renderer->drawOrder,
                glm::distance(center, cameraPosition), glm::determinant(glm::mat3(model)) < 0.0f,
                VariantOf(renderer->material) };
            // Translucency is tested first, so a see-through material goes to the blended list
            // even if it has lacquer, and then receives no mirror images.
            if (Translucent(renderer->material))
                translucent_.push_back(item);
            else if (renderer->material.lacquer > 0.0f)
                lacquered_.push_back(item);
            else
                opaque_.push_back(item);
        }
    }
    // Draw order comes first because the polygon offset depends on it. Within one order, equal
    // programs and then equal meshes end up side by side, which saves program switches and vertex
    // array binds.
    for (std::vector<DrawItem>* items : { &lacquered_, &opaque_ })
        std::sort(items->begin(), items->end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.drawOrder != b.drawOrder) return a.drawOrder < b.drawOrder;
            if (a.variant != b.variant) return a.variant < b.variant;
            return a.mesh < b.mesh;
        });
    // Farther items go first: they are blended without writing depth, so the order alone decides
    // which one lies on top.
    std::sort(translucent_.begin(), translucent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.drawOrder != b.drawOrder) return a.drawOrder < b.drawOrder;
        return a.depth > b.depth;
    });
}

// The first active object with a DirectionalLight wins, in the engine's object order; further
// lights are ignored.
Renderer::LightSetup Renderer::FindLight(const engine::Engine& engine) const {
    for (const auto& object : engine.objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        if (auto* light = object->GetComponent<engine::DirectionalLight>()) {
            // The light shines along its object's forward axis; toLight is the opposite vector.
            // Intensity scales the colour but not the ambient part.
            glm::vec3 direction = glm::normalize(object->forward());
            return { -direction, light->color * light->intensity, light->ambient, direction };
        }
    }
    // Without a light the scene is still readable: a sun from above, behind the viewer's left.
    glm::vec3 direction = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
    return { -direction, glm::vec3(1.0f), glm::vec3(0.3f), direction };
}

// --- Shadow map ---

bool Renderer::RenderShadowMap(const LightSetup& light) {
    if (shadowSize_ <= 0) return false;
    // lookAt needs an up vector that is not parallel to the view direction. Within about 8 degrees
    // of vertical (|y| above 0.99) the z axis takes over from y.
    glm::vec3 up = std::abs(light.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye sits at the origin, so this only rotates the world into light space, with z growing
    // the way the light travels. The orthographic box below places the map.
    glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), light.direction, up);

    // Lit meshes that cast nothing are listed too, because they receive shadows and so influence
    // the map's depth range.
    shadowSources_.clear();
    for (const std::vector<DrawItem>* items : { &lacquered_, &opaque_ })
        for (const DrawItem& item : *items)
            if (!item.material->unlit)
                shadowSources_.push_back({ item.mesh, item.model, item.material->castShadow });
    // The comparison is exact, so the slightest movement redraws the map. On reuse, lightViewProj_
    // and normalOffset_ still hold the values that belong to it.
    if (shadowMapValid_ && shadowSources_ == drawnShadowSources_
        && light.direction == drawnShadowDirection_)
        return true;

    // In light space a caster's shadow covers the caster's own footprint, so the casters' box
    // sets the map's extent and the receivers only extend its depth range.
    Bounds casters, all;
    bool anyCaster = false;
    for (const ShadowSource& source : shadowSources_) {
        ForEachCorner(source.mesh->bounds, view * source.model, [&](glm::vec3 p) {
            all.min = glm::min(all.min, p);
            all.max = glm::max(all.max, p);
            if (source.casts) {
                casters.min = glm::min(casters.min, p);
                casters.max = glm::max(casters.max, p);
            }
        });
        anyCaster = anyCaster || source.casts;
    }
    // Stays false when there is no caster, so that an older map is not taken for the present
    // scene's.
    shadowMapValid_ = false;
    if (!anyCaster) return false;

    // The longer side sets the texel size. For casters spanning 10 by 6 and a 2048 map, the margin
    // is 0.25, a texel covers 10.5 / 2048, about 0.0051, and the normal offset is about 0.0077.
    float extent = std::max(casters.max.x - casters.min.x, casters.max.y - casters.min.y);
    float margin = extent * 0.02f + 0.05f;
    float texel = (extent + 2.0f * margin) / static_cast<float>(shadowSize_);
    normalOffset_ = texel * 1.5f;
    // The near side starts at the casters, since nothing in front of them throws a shadow; the far
    // side reaches the last receiver, so that its depth still fits in the map.
    glm::mat4 projection = glm::orthoLH_NO(casters.min.x - margin, casters.max.x + margin,
        casters.min.y - margin, casters.max.y + margin, casters.min.z - margin, all.max.z + margin);
    lightViewProj_ = projection * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The other passes and the painter share this GL state, so the pass sets what it relies on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Pushes the stored depths slightly away from the light, so that rounding does not make a lit
    // surface shadow itself.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    const GpuMesh* bound = nullptr;
    for (const std::vector<DrawItem>* items : { &lacquered_, &opaque_ }) {
        for (const DrawItem& item : *items) {
            // Must choose the same items as the castShadow flag recorded in shadowSources_, or a
            // map could be reused although its casters had changed.
            if (item.material->unlit || !item.material->castShadow) continue;
            if (item.mesh != bound) {
                glBindVertexArray(item.mesh->vertexArray);
                bound = item.mesh;
            }
            glFrontFace(item.mirrored ? GL_CW : GL_CCW);
            glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, glm::value_ptr(item.model));
            glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.shadowDraws;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Swapping keeps the memory of both lists; the old contents now in shadowSources_ are cleared
    // on the next call.
    drawnShadowSources_.swap(shadowSources_);
    drawnShadowDirection_ = light.direction;
    shadowMapValid_ = true;
    return true;
}

// --- Meshes ---

Renderer::Variant Renderer::VariantOf(const engine::Material& m) const {
    // Grain needs high quality, a strength above zero and a pattern; failing one of them, the
    // cheaper lit program is used. MIRRORED is not returned here: DrawReflections asks for it
    // directly.
    if (m.unlit) return UNLIT;
    if (quality_ == Quality::High && m.grainStrength > 0.0f && m.grain != engine::Grain::None)
        return GRAINED;
    return LIT;
}

// Relies on usedScene_ naming the program that is really current. Code that makes another program
// current must reset or update it, as DrawDebugLines and Render do.
const Renderer::SceneProgram& Renderer::UseScene(Variant variant) {
    const SceneProgram& p = scene_[variant];
    if (usedScene_ != &p) {
        p.program.Use();
        usedScene_ = &p;
    }
    return p;
}

// p's program must already be current, because glUniform calls write to the current program. Both
// callers go through UseScene first.
void Renderer::SetMaterial(const SceneProgram& p, const engine::Material& m) {
    const SceneUniforms& u = p.u;
    glUniform4fv(u.baseColor, 1, glm::value_ptr(m.baseColor));
    // The unlit program takes only the base colour, so the lighting values are spared.
    if (&p == &scene_[UNLIT]) return;
    const glm::vec3 linear = ToLinear(glm::vec3(m.baseColor));
    glUniform3fv(u.baseLinear, 1, glm::value_ptr(linear));
    glUniform1f(u.specular, m.specular);
    glUniform1f(u.shininess, std::max(m.shininess, 1.0f));
    glUniform1i(u.receiveShadow, m.receiveShadow ? 1 : 0);
    glUniform1i(u.grain, GrainMode(m.grain));
    glUniform1f(u.grainStrength, m.grainStrength);
    const glm::vec3 rim = ToLinear(m.rimColor);
    glUniform3fv(u.rimColor, 1, glm::value_ptr(rim));
    glUniform1f(u.rim, m.rim);
}

void Renderer::DrawItems(const std::vector<DrawItem>& items, bool translucent) {
    if (translucent) {
        // Translucent items are still tested against the depth buffer but do not write to it, so
        // that one does not cut away another behind it.
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque picture stays opaque: a source alpha of 0.25
        // over 1 gives 0.25 + 1 * 0.75 = 1. With the colour factors it would drop to 0.8125.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    const GpuMesh* bound = nullptr;
    // Zero matches the state at entry, with polygon offset disabled. As the lists are sorted by
    // draw order, the offset changes only once per group.
    int offsetOrder = 0;
    for (const DrawItem& item : items) {
        if (item.drawOrder != offsetOrder) {
            offsetOrder = item.drawOrder;
            if (offsetOrder > 0) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Negative values pull the surface toward the camera, more for a higher order:
                // order 2 gets -8 units. Orders of zero or below get no offset.
                glPolygonOffset(-1.0f, -4.0f * static_cast<float>(offsetOrder));
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }
        if (item.mesh != bound) {
            glBindVertexArray(item.mesh->vertexArray);
            bound = item.mesh;
        }
        glFrontFace(item.mirrored ? GL_CW : GL_CCW);
        const SceneProgram& p = UseScene(item.variant);
        glUniformMatrix4fv(p.u.model, 1, GL_FALSE, glm::value_ptr(item.model));
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // Unlit items have no use for normals.
        if (item.variant != UNLIT) {
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        }
        SetMaterial(p, *item.material);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.meshDraws;
        stats_.triangles += item.mesh->indexCount / 3;
    }
    // Puts back the state the next pass expects; a depth mask left off would also stop the next
    // glClear from clearing depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
}

void Renderer::DrawReflections(const LightSetup& light) {
    if (quality_ != Quality::High || lacquered_.empty()) return;
    // One strength serves the whole pass, the highest among the lacquered items: with 0.2 and 0.5
    // in the scene, all images are drawn at 0.5.
    float strength = 0.0f;
    for (const DrawItem& item : lacquered_) strength = std::max(strength, item.material->lacquer);
    // Only where a mirror image lies behind the lacquer (farther than it) does it show; the
    // picture's alpha stays as the lacquer left it.
    glDepthFunc(GL_GREATER);
    // Writing would replace the lacquer's depth with the farther one of the image, and opaque
    // meshes beneath the surface would then show through it. Where no lacquer was drawn, depth is
    // still the cleared 1.0, which nothing exceeds, so the background gets no images.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // The mirror world has its light and sky mirrored too.
    const SceneProgram& p = UseScene(MIRRORED);
    // These uniforms are changed in the mirror program only; Render sets them afresh at the start
    // of each drawn frame.
    const glm::vec3 toLight(light.toLight.x, -light.toLight.y, light.toLight.z);
    glUniform3fv(p.u.toLight, 1, glm::value_ptr(toLight));
    glUniform3f(p.u.up, 0.0f, -1.0f, 0.0f);
    glUniform1f(p.u.reflection, strength);
    glUniform1f(p.u.reflectionDepth, engine::REFLECTION_DEPTH);
    const GpuMesh* bound = nullptr;
    for (const DrawItem& item : opaque_) {
        // Images come from opaque items with a reflection mesh; lacquered and translucent items
        // throw none.
        if (!item.reflection || item.material->unlit) continue;
        if (item.reflection != bound) {
            glBindVertexArray(item.reflection->vertexArray);
            bound = item.reflection;
        }
        // The mirror multiplies from the left, so it acts on world positions: a point 2 above the
        // plane appears 2 below it.
        const glm::mat4 model = MIRROR * item.model;
        // The mirror reverses the winding once more, so the choice is the opposite of that in
        // DrawItems.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(p.u.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(p.u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        SetMaterial(p, *item.material);
        glDrawElements(GL_TRIANGLES, item.reflection->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.reflectionDraws;
    }
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The opaque items come next and need the normal depth test again.
    glDepthFunc(GL_LEQUAL);
}

void Renderer::DrawDebugLines(const engine::Engine& engine, const glm::mat4& viewProj) {
    const auto& lines = engine.debugLines();
    if (lines.empty() || !engine.debugLinesShown()) return;
    lineVertices_.clear();
    for (const auto& l : lines) {
        lineVertices_.push_back({ l.from, l.color });
        lineVertices_.push_back({ l.to, l.color });
    }
    glBindVertexArray(lineArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    // Grows to at least double, so a slowly growing number of lines does not reallocate each
    // frame: from 100 vertices, a need for 120 gives 200 and a need for 500 gives 500. The null
    // data only reserves space; the upload follows.
    if (lineVertices_.size() > lineCapacity_) {
        lineCapacity_ = std::max(lineVertices_.size(), lineCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(LineVertex)),
            nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
        static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(LineVertex)), lineVertices_.data());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    lineProgram_.Use();
    // The line program has displaced the scene program. Without this reset, UseScene could take
    // the old one for current and the translucent items would be drawn with the line shader.
    usedScene_ = nullptr;
    glUniformMatrix4fv(lineViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices_.size()));
    glBindVertexArray(0);
    stats_.debugLines = static_cast<int>(lines.size());
}

// --- The frame ---

uint64_t Renderer::Signature(const engine::Engine& engine, glm::ivec2 framebuffer,
    const engine::Camera* camera, const LightSetup& light) const {
    // Whatever influences the picture has to enter this hash. A new material or camera field left
    // out would let Render with onlyIfChanged keep an outdated picture.
    FrameHash hash;
    hash.Add(framebuffer);
    if (camera) {
        // Render has raised both sides of the framebuffer to at least 1, so the division is
        // defined.
        hash.Add(camera->ProjectionMatrix(
                     static_cast<float>(framebuffer.x) / static_cast<float>(framebuffer.y))
            * camera->ViewMatrix());
        hash.Add(camera->gameObject()->position());
        hash.Add(camera->clearColor);
        hash.Add(glm::vec3(camera->fogStart, camera->fogEnd, camera->vignette));
        hash.Add(light.toLight);
        hash.Add(light.color);
        hash.Add(light.ambient);
        hash.Add(quality_);
        for (const std::vector<DrawItem>* items : { &lacquered_, &opaque_, &translucent_ }) {
            // The length marks where each list begins, so an item that moves from one list to the
            // next changes the hash.
            hash.Add(items->size());
            for (const DrawItem& item : *items) {
                // Meshes enter by address, not by content, which is why Render forgets the
                // signature once a sweep has freed some.
                hash.Add(item.mesh);
                hash.Add(item.reflection);
                hash.Add(item.model);
                hash.Add(item.drawOrder);
                const engine::Material& m = *item.material;
                hash.Add(m.baseColor);
                hash.Add(glm::vec2(m.shininess, m.specular));
                hash.Add(glm::ivec3(m.unlit, m.castShadow, m.receiveShadow));
                hash.Add(m.grain);
                hash.Add(glm::vec4(m.grainStrength, m.lacquer, m.rim, 0.0f));
                hash.Add(m.rimColor);
            }
        }
        for (const engine::DebugLine& line : engine.debugLines()) {
            hash.Add(line.from);
            hash.Add(line.to);
            hash.Add(line.color);
        }
    }
    // Covers the UI and the overlay, so both must be queued on the painter before this is called.
    hash.Add(painter_->QueuedHash());
    return hash.value();
}

std::optional<std::string> Renderer::Render(
    const engine::Engine& engine, glm::ivec2 framebuffer, bool onlyIfChanged) {
    // Cleared first, so a skipped frame reports zero draws and not the numbers of the frame
    // before.
    stats_ = RenderStats {};
    // A freed mesh's slot may be reused by a new mesh, which the shadow map must not mistake for
    // it (nor the frame's signature).
    if (++frames_ % SWEEP_INTERVAL == 0 && meshes_.Sweep() > 0) {
        shadowMapValid_ = false;
        drawnSignature_.reset();
    }
    // A window of zero size becomes 1 by 1, which keeps the aspect ratio free of a division by
    // zero.
    framebuffer = glm::max(framebuffer, glm::ivec2(1));
    glm::vec2 screen(framebuffer);

    const engine::Camera* camera = engine.MainCamera();
    glm::vec4 clear = camera ? camera->clearColor : NO_CAMERA_CLEAR;

    // Everything the frame shows is gathered first (meshes, light, the UI and the overlay, queued
    // on the painter), so that a frame that would draw what the last one drew can be skipped.
    glm::vec3 cameraPosition(0.0f);
    LightSetup light {};
    if (camera) {
        cameraPosition = camera->gameObject()->position();
        Gather(engine, cameraPosition);
        light = FindLight(engine);
    }
    // Begin has to precede the queuing. A skipped frame returns without End, so the painter must
    // accept a new Begin after that.
    painter_->Begin(screen);
    DrawUi(engine, *painter_);
    if (overlay_) overlay_(*painter_, engine);
    const uint64_t signature = Signature(engine, framebuffer, camera, light);
    // An empty drawnSignature_ equals no hash, so the first frame, and the first after a sweep
    // that freed meshes, is drawn.
    if (onlyIfChanged && drawnSignature_ == signature) {
        stats_.skipped = true;
        stats_.cachedMeshes = meshes_.size();
        return std::nullopt;
    }
    drawnSignature_ = signature;

    if (camera) {
        // Comes before the main framebuffer is set up, because it binds its own framebuffer and
        // viewport. When the map is reused or absent it binds nothing, so both are set again below
        // in either case.
        bool shadows = RenderShadowMap(light);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, framebuffer.x, framebuffer.y);
        glClearColor(clear.x, clear.y, clear.z, 1.0f);
        // glClear obeys the depth mask; with it off, the depth of the previous frame would remain.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        glm::mat4 viewProj = camera->ProjectionMatrix(screen.x / screen.y) * camera->ViewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Light and fog colours are converted to linear here; the ambient light is passed on as it
        // is.
        const glm::vec3 lightColor = ToLinear(light.color);
        const glm::vec3 fogColor = ToLinear(glm::vec3(clear));
        // The size of a texel in texture coordinates, 1 / 2048 for the default map; 0 without a
        // map avoids a division by zero.
        const float texel = shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
        // Uniform values belong to a program, so each variant needs its own copy, even one that
        // draws nothing this frame.
        for (const SceneProgram& p : scene_) {
            const SceneUniforms& u = p.u;
            p.program.Use();
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
            glUniform1f(u.normalOffset, shadows ? normalOffset_ : 0.0f);
            glUniform3fv(u.cameraPos, 1, glm::value_ptr(cameraPosition));
            glUniform3fv(u.toLight, 1, glm::value_ptr(light.toLight));
            glUniform3f(u.up, 0.0f, 1.0f, 0.0f);
            glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(u.ambient, 1, glm::value_ptr(light.ambient));
            glUniform1i(u.shadows, shadows ? 1 : 0);
            // The units named here, 0 for the shadow map and 1 for the wood, must match the
            // texture bindings after the loop.
            glUniform1i(u.shadowMap, 0);
            glUniform2f(u.shadowTexel, texel, texel);
            glUniform1i(u.wood, 1);
            glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));
            glUniform2f(u.fogRange, camera->fogStart, camera->fogEnd);
            glUniform2f(u.screen, screen.x, screen.y);
            glUniform1f(u.vignette, camera->vignette);
        }
        // The loop left the last program current, and UseScene has to know that.
        usedScene_ = &scene_.back();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, woodTexture_);
        // Unit 0 is left active, so later texture binds do not displace the wood on unit 1.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);

        // The lacquer goes first so that the mirror images can be tested against its depth alone.
        // The opaque meshes then cover the images where they stand in front, and the translucent
        // ones blend over the finished scene.
        DrawItems(lacquered_, false);
        DrawReflections(light);
        DrawItems(opaque_, false);
        DrawDebugLines(engine, viewProj);
        DrawItems(translucent_, true);
        glBindVertexArray(0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, framebuffer.x, framebuffer.y);
        glClearColor(clear.x, clear.y, clear.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Runs with or without a camera, so the UI and overlay also appear over an empty background.
    painter_->End();
    glDisable(GL_BLEND);
    stats_.cachedMeshes = meshes_.size();

    // The frame number counts each call of Render, skipped ones included.
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        return "render: OpenGL error " + GlErrorName(error) + " in frame "
            + std::to_string(frames_);
    return std::nullopt;
}

// Both sides must match the size that was drawn; unlike Render, nothing here raises a zero.
Image Renderer::ReadPixels(glm::ivec2 framebuffer) const {
    Image bottomUp(framebuffer.x, framebuffer.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(
        0, 0, framebuffer.x, framebuffer.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
    Image image(framebuffer.x, framebuffer.y);
    size_t row = static_cast<size_t>(framebuffer.x) * 4;
    for (int y = 0; y < framebuffer.y; ++y) {
        // OpenGL delivers the bottom row first, so rows are copied in reverse: with 3 rows, output
        // row 0 comes from row 2 and row 1 stays in the middle.
        const uint8_t* src = &bottomUp.pixels[static_cast<size_t>(framebuffer.y - 1 - y) * row];
        uint8_t* dst = &image.pixels[static_cast<size_t>(y) * row];
        std::copy(src, src + row, dst);
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
        for (size_t x = 3; x < row; x += 4) dst[x] = 255;
    }
    return image;
}

} // namespace render
