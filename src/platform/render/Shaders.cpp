/*
 * GLSL ES 3.00 sources for four vertex and fragment pairs: the lit scene, its shadow map, coloured
 * lines and the screen-space UI. The shadow pair fills the depth map that Lit() in the scene's
 * fragment stage samples, so it has to be drawn first and with the same uLightViewProj. Scene
 * lighting is computed in linear light and converted for display at the very end, after rim and
 * fog. Attribute locations are fixed in the text and must match the vertex arrays that feed them;
 * a misspelt uniform name shows up only at run time, as location -1.
 */
#include "platform/render/Shaders.h"

namespace render::shaders {

// The version directive must come first in the source, so the text starts right after the opening
// parenthesis. Lighting works in world space, hence the separate world position and normal. Only
// the shadow lookup position is pushed along the normal, which keeps a surface from shadowing
// itself; gl_Position uses the true point. Normals must not have zero length, as normalize() is
// undefined for them. The fragment stage normalizes again because interpolation between vertices
// shortens them.
const char* const SCENE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;

uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
// World distance a receiver is pushed along its normal before the shadow-map lookup.
uniform float uNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vLightPos;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(uNormalMatrix * aNormal);
    vWorld = world.xyz;
    vNormal = normal;
    vLightPos = uLightViewProj * vec4(world.xyz + normal * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// After the version line each program puts its own defines: UNLIT (a flat colour), GRAIN (the
// wood's figure over the colour) or MIRROR (the pieces' faint mirror images in the lacquer: light
// and sky, without gloss, shadows or fog). A software renderer pays for every line a fragment
// runs, so each program holds only what its surfaces need.
const char* const SCENE_FRAGMENT = R"(
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vLightPos;

uniform vec4 uBaseColor;
uniform vec2 uScreen;      // framebuffer pixels
uniform float uVignette;

out vec4 fragColor;

// Toward the picture's corners a little darker, the same on every surface.
float Vignette() {
    vec2 q = gl_FragCoord.xy / uScreen - 0.5;
    return 1.0 - uVignette * dot(q, q) * 2.0;
}

#ifdef UNLIT
void main() { fragColor = vec4(uBaseColor.rgb * Vignette(), uBaseColor.a); }
#else

uniform vec3 uBaseLinear;     // the base colour in linear light
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uRimColor;       // linear
uniform float uRim;
uniform vec3 uCameraPos;
uniform vec3 uToLight;     // unit vector toward the light
uniform vec3 uUp;          // the sky's side: up, or down in the mirror image
uniform vec3 uLightColor;  // colour times intensity, linear
uniform vec3 uAmbient;     // linear

vec3 ToDisplay(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

#ifdef MIRROR
// How much of the images shows where they touch the board; they fade out this far below it.
uniform float uReflection;
uniform float uReflectionDepth;
#else
uniform bool uReceiveShadow;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;    // linear
uniform vec2 uFogRange;    // start and end distance; no fog when end <= start

// Fraction of the light reaching this point: 16 filtered taps over a 4x4 texel area give a soft
// edge of about a centimetre on the board.
float Lit() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            vec2 offset = (vec2(float(i), float(j)) - 1.5) * uShadowTexel * 1.25;
            sum += texture(uShadowMap, vec3(p.xy + offset, p.z - 0.0005));
        }
    }
    return sum / 16.0;
}
#endif

#ifdef GRAIN
uniform int uGrain;           // 1 squares, 2 frame, 3 turned
uniform float uGrainStrength;
uniform sampler2D uWood;   // grey grain, repeating, about 0.5 on average

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// The grain's figure at this point, about 1 on average: each square a piece of wood of its own,
// each rail of the frame grained along its length, a turned piece up its axis.
float Grain() {
    vec2 uv;
    if (uGrain == 1) {
        vec2 cell = floor(vWorld.xz + 0.5);
        float seed = Hash(cell);
        uv = vec2(vWorld.x * 0.3 + seed * 5.3, vWorld.z * 0.45 + seed * 3.1);
    } else if (uGrain == 2) {
        bool side = abs(vWorld.x - 3.5) > abs(vWorld.z - 3.5);
        float along = side ? vWorld.z : vWorld.x;
        float across = (side ? vWorld.x : vWorld.z) + vWorld.y * 1.5;
        uv = vec2(along * 0.1, across * 0.35);
    } else {
        uv = vec2(vWorld.y * 0.4, (vWorld.x + vWorld.z) * 0.8);
    }
    return 1.0 + uGrainStrength * 2.0 * (texture(uWood, uv).r - 0.5);
}
#endif

#ifdef MIRROR
// The mirror images show faintly through the lacquer: their light and sky, without the gloss.
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uToLight), 0.0);
    float sky = 0.8 + 0.2 * dot(n, uUp);
    vec3 color = uBaseLinear * (uAmbient * sky + uLightColor * diffuse);
    // The image fades with its distance below the lacquer, as in a soft gloss.
    float fade = clamp(1.0 + vWorld.y / uReflectionDepth, 0.0, 1.0);
    fragColor = vec4(ToDisplay(min(color, vec3(1.0))) * Vignette(), uReflection * fade * fade);
}
#else
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toCamera = normalize(uCameraPos - vWorld);
    float diffuse = max(dot(n, uToLight), 0.0);
    float lit = (uShadows && uReceiveShadow && diffuse > 0.0) ? Lit() : 1.0;
    vec3 halfway = normalize(uToLight + toCamera);
    float specular = diffuse > 0.0 ? uSpecular * pow(max(dot(n, halfway), 0.0), uShininess) : 0.0;
    // Sky light from above, a little less from below, so unlit sides keep their shape.
    float sky = 0.8 + 0.2 * dot(n, uUp);
    vec3 base = uBaseLinear;
#ifdef GRAIN
    base *= Grain();
#endif
    vec3 color = base * (uAmbient * sky + uLightColor * diffuse * lit) + uLightColor * specular * lit;
    // Seen edge-on the surface turns toward its rim colour, which keeps a piece's outline
    // against a square of its own shade.
    float edge = 1.0 - max(dot(n, toCamera), 0.0);
    color = mix(color, uRimColor, uRim * edge * edge * edge);
    if (uFogRange.y > uFogRange.x)
        color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, length(vWorld - uCameraPos)));
    fragColor = vec4(ToDisplay(min(color, vec3(1.0))) * Vignette(), uBaseColor.a);
}
#endif
#endif
)";

// Places the mesh as the light sees it. The position sits at location 0 as in SCENE_VERTEX, so a
// mesh's vertex array serves both passes. No normal offset is applied here: it belongs to the
// receiver's lookup, and adding it to the caster as well would cancel its effect.
const char* const SHADOW_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any code, so main() stays empty and no colour output is declared. The
// stage still has to exist, because an OpenGL ES 3.0 program does not link without a fragment
// shader.
const char* const SHADOW_FRAGMENT = R"(#version 300 es
precision mediump float;
void main() { }
)";

// Positions are already in world space, so there is no model matrix. Location 1 carries a
// four-part colour where the scene has its normal, so vertex arrays made for one do not suit the
// other. Different colours at a line's two ends blend along it.
const char* const LINE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Writes the interpolated colour as it is, without the scene's lighting, fog, vignette or display
// conversion, so colours must be given ready for display. Alpha passes through and matters only if
// blending is on.
const char* const LINE_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps pixels to clip space and flips y, since GL's y axis points up. On an 800x600 screen, pixel
// (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, -1). Neither part
// of uScreen may be zero. Half size, colour and shape are equal at all four corners of a quad, so
// interpolation leaves them unchanged, while aLocal and aUv vary across it.
const char* const UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;  // pixels, origin top-left
layout(location = 1) in vec2 aLocal;     // pixels from the shape's centre
layout(location = 2) in vec2 aHalfSize;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec3 aShape;     // corner radius, softness, kind (0 shape, 1 glyph)
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalfSize;
out vec2 vUv;
out vec4 vColor;
out vec3 vShape;
void main() {
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// RoundedBox() gives the signed distance to the outline, negative inside. With half size (50, 20)
// and radius 8, the point (50, 0) gives q = (8, -12) and distance 8 + 0 - 8 = 0, hence coverage
// 0.5. Softness 8 spreads the fall-off over 16 pixels, so a point 4 pixels outside gets 0.5 - 4/16
// = 0.25. Glyphs take their coverage from the atlas's red channel instead. Colour is not
// multiplied by alpha, which is what the blend function set in ScreenPainter::Flush() expects.
const char* const UI_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalfSize;
in vec2 vUv;
in vec4 vColor;
in vec3 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    float coverage;
    if (vShape.z > 0.5) {
        coverage = texture(uAtlas, vUv).r;
    } else {
        float d = RoundedBox(vLocal, vHalfSize, vShape.x);
        coverage = clamp(0.5 - d / max(2.0 * vShape.y, 1.0), 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

} // namespace render::shaders
