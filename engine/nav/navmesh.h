#pragma once
// Navigation meshes baked from a scene's static colliders, and queries on them.
//
// A NavMeshSurface bakes the solid colliders of its object and all descendants (see
// nav::CollectStatic) when it becomes enabled and on BuildNavMesh(); disabling or destroying it
// removes its mesh. Several surfaces may be live at once; each query uses the mesh nearest to
// the point asked about.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/nav/navmesh_build.h"

namespace engine {

// The bake settings are the surface's own fields (agentRadius, cellSize ...).
class NavMeshSurface : public Component, public nav::BuildSettings {
 public:

  // Bakes the subtree now, replacing this surface's mesh. On failure (bad settings) the error is
  // logged, the previous mesh stays and the result is false.
  bool BuildNavMesh();
  void RemoveData();
  bool hasNavMesh() const { return meshId_ != 0; }
  const nav::BuildStats& stats() const { return stats_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~NavMeshSurface() override;

  static void Describe(TypeBuilder<NavMeshSurface>& t);

 private:
  uint32_t meshId_ = 0;
  nav::BuildStats stats_;
};

struct NavMeshHit {
  Vec3 position{0, 0, 0};
  float distance = 0;
  bool hit = false;
};

class NavMesh {
 public:
  // The nearest point on any mesh within maxDistance of source.
  static bool SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance);
  // Length of the shortest walk from `from` to `to` (both snapped onto the nearest mesh within
  // 2 units); negative when there is no mesh or no complete path.
  static float PathLength(Vec3 from, Vec3 to);
  // Live meshes.
  static int count();
};

}  // namespace engine
