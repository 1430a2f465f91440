#pragma once
// What a camera draws this frame, in drawing order, for the GL backend: the enabled renderers
// and playing particle systems on active objects whose bounds meet the camera's view. Opaque
// items first (by render queue, then near to far), then blended ones (by render queue, sorting
// order, then far to near).
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Renderer;
class Mesh;
class Material;
class Light;
class ParticleSystem;

struct DrawItem {
  enum Kind { MeshPart, Sprite, Particles };
  Kind kind = MeshPart;
  const Renderer* renderer = nullptr;       // MeshPart, Sprite
  const ParticleSystem* particles = nullptr;  // Particles
  const Mesh* mesh = nullptr;               // MeshPart
  int submesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};     // local to world
  float distance = 0;   // from the camera along its view, to the bounds' centre
  bool transparent = false;
  int queue = 2000;
  Bounds bounds;        // in the world
};

struct DrawList {
  const Camera* camera = nullptr;
  Mat4 view{1.0f}, projection{1.0f};
  std::vector<DrawItem> items;
  std::vector<const Light*> lights;
};

class RenderWorld {
 public:
  static DrawList Collect(const Camera& camera);
  // Whether a world box meets the camera's view volume (between its clip planes).
  static bool InView(const Camera& camera, const Bounds& b);
};

}  // namespace engine
