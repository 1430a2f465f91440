#pragma once
// GLSL sources of the world pass: lit meshes (with dissolve and fog), the procedural sky, and
// camera-facing particle billboards.
namespace engine::gl::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // no version line: see the .cpp
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// Lights a mesh fragment takes, the first of each kind in the draw list.
inline constexpr int kMaxDirectional = 4;
inline constexpr int kMaxPoint = 8;

}  // namespace engine::gl::shaders
