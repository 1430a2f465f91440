#pragma once
// The polygons an agent walks through, from the one it stands on to the one holding its target.
// Moving keeps the list current: polygons walked past are dropped, a detour off the list is
// added in front.
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/core/math.h"

namespace engine::nav {

class Corridor {
 public:
  void Reset(dtPolyRef ref, Vec3 pos);
  void Set(Vec3 target, const dtPolyRef* polys, int n);
  // Slides toward `wanted` over the mesh surface and settles on the mesh's height there.
  void Move(Vec3 wanted, const dtNavMeshQuery& q, const dtQueryFilter& f);
  // Straightened path corners ahead, the start itself and points within 1 cm left out.
  int Corners(const dtNavMeshQuery& q, float* verts, int maxCorners) const;

  Vec3 pos() const { return pos_; }
  Vec3 target() const { return target_; }
  dtPolyRef first() const { return path_.empty() ? 0 : path_.front(); }
  const std::vector<dtPolyRef>& polys() const { return path_; }

 private:
  std::vector<dtPolyRef> path_;
  Vec3 pos_{0, 0, 0}, target_{0, 0, 0};
};

}  // namespace engine::nav
