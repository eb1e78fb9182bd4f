#pragma once
// GLSL ES 3.00 sources of the renderer's programs. One set serves the desktop ES context and
// WebGL 2 alike.
namespace render::shaders {

// Lit meshes: Blinn-Phong from one directional light plus ambient, per pixel, in linear light,
// with a filtered shadow-map lookup, a rim toward the outline, fog and a vignette. The fragment
// source has no version line: each program puts "#version 300 es" and its defines before it
// (UNLIT: the base colour exactly, under the vignette; GRAIN: wood grain; MIRROR: the pieces'
// mirror images, fading below the board).
extern const char* const SCENE_VERTEX;
extern const char* const SCENE_FRAGMENT;

// Depth only, from the light: fills the shadow map.
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;

// The frame's debug lines: a colour per vertex, depth tested.
extern const char* const LINE_VERTEX;
extern const char* const LINE_FRAGMENT;

// Screen-space quads: rounded rectangles (a signed-distance edge, optionally blurred into a soft
// shadow) and glyphs from the text atlas.
extern const char* const UI_VERTEX;
extern const char* const UI_FRAGMENT;

} // namespace render::shaders
