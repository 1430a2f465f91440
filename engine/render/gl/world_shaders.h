#pragma once
// GLSL sources of the world pass: lit meshes (with dissolve and fog), the procedural sky,
// camera-facing particle billboards, and the UI's cover written as the nearest depth.
namespace engine::gl::shaders {

extern const char* const kMeshVertex;    // no version line: see the .cpp
extern const char* const kMeshFragment;  // no version line
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSunFragment;  // with kSkyVertex: the sun's disc, added
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kCoverVertex;
extern const char* const kCoverFragment;
extern const char* const kDepthFragment;  // with kMeshVertex: an opaque mesh's depth only

// Lights a mesh takes: the first directional lights of the draw list, and the point and spot
// lights that reach its bounds, nearest the camera first.
inline constexpr int kMaxDirectional = 4;
inline constexpr int kMaxPoint = 8;

}  // namespace engine::gl::shaders
