/*
 * Keeps the polygon list under a moving agent current and turns it into waypoints. Set installs a
 * searched path, Move splices walked polygons into its front, and Corners straightens what is
 * left. path_[0] must be the polygon holding pos_, since both queries start there.
 */
#include "engine/nav/corridor.h"

#include <algorithm>

namespace engine::nav {

void Corridor::Reset(dtPolyRef ref, Vec3 pos) {
  path_.assign(1, ref);
  pos_ = target_ = pos;
}

// Leaves pos_ alone, so polys[0] must already contain it.
void Corridor::Set(Vec3 target, const dtPolyRef* polys, int n) {
  path_.assign(polys, polys + n);
  target_ = target;
}

void Corridor::Move(Vec3 wanted, const dtNavMeshQuery& q, const dtQueryFilter& f) {
  if (path_.empty()) return;
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int nv = 0;
  Vec3 result = pos_;
  if (dtStatusFailed(q.moveAlongSurface(path_[0], &pos_.x, &wanted.x, &f, &result.x, visited, &nv, kMaxVisited)) ||
      nv == 0)
    return;
  // Join at the furthest polygon the walk and the corridor share.
  int fp = -1, fv = -1;
  for (int i = int(path_.size()) - 1; i >= 0 && fp < 0; --i)
    for (int j = nv - 1; j >= 0; --j)
      if (path_[size_t(i)] == visited[j]) {
        fp = i;
        fv = j;
        break;
      }
  if (fp >= 0) {
    std::vector<dtPolyRef> next;
    next.reserve(size_t(nv - fv) + path_.size() - size_t(fp + 1));
    // Visited polygons go in backwards, newest first. Path A B C D with visited A B C becomes C D;
    // a detour visiting A X becomes X A B C D.
    for (int j = nv - 1; j >= fv; --j) next.push_back(visited[j]);
    next.insert(next.end(), path_.begin() + fp + 1, path_.end());
    path_ = std::move(next);
  }
  // moveAlongSurface does not follow the surface height, so y is looked up separately.
  float h = result.y;
  if (dtStatusSucceed(q.getPolyHeight(path_[0], &result.x, &h))) result.y = h;
  pos_ = result;
}

int Corridor::Corners(const dtNavMeshQuery& q, float* verts, int maxCorners) const {
  if (path_.empty()) return 0;
  // One spare slot for the start point, which is dropped.
  std::vector<float> pts(size_t(maxCorners + 1) * 3);
  int n = 0;
  if (dtStatusFailed(q.findStraightPath(&pos_.x, &target_.x, path_.data(), int(path_.size()), pts.data(), nullptr,
                                        nullptr, &n, maxCorners + 1)))
    return 0;
  int out = 0;
  for (int i = 0; i < n; ++i) {
    float dx = pts[size_t(i) * 3] - pos_.x, dz = pts[size_t(i) * 3 + 2] - pos_.z;
    if (out == 0 && dx * dx + dz * dz <= 0.01f * 0.01f) continue;
    std::copy_n(&pts[size_t(i) * 3], 3, verts + out * 3);
    ++out;
  }
  return out;
}

}  // namespace engine::nav
