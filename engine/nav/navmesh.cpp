/*
 * Owns the live meshes in one registry, bakes each surface's mesh into it and answers point and
 * path-length queries from it. Surfaces keep only an id, and a rebake registers the new mesh
 * before it removes the old one. Queries go through FindNearest, which picks both mesh and
 * polygon; the LiveMesh pointer it hands out is good only until that mesh is removed.
 */
#include "engine/nav/navmesh.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/nav/nav_world.h"

namespace engine {
namespace nav {
namespace {

// Search nodes per query object. A search that uses them up returns a partial path flagged
// DT_OUT_OF_NODES.
constexpr int kQueryNodes = 4096;

struct Registry {
  // Held by pointer, so a LiveMesh keeps its address when the vector grows or another mesh is
  // erased.
  std::vector<std::unique_ptr<LiveMesh>> meshes;
  // Starts at 1 because 0 means no mesh. The reset hook clears the meshes but not this counter, so
  // ids from before a reset stay stale.
  uint32_t nextId = 1;
};
Registry& R() {
  static auto* r = new Registry;  // outlives every component, even at exit
  return *r;
}
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { R().meshes.clear(); });
  return true;
}();

}  // namespace

uint32_t AddMesh(MeshPtr mesh) {
  auto live = std::make_unique<LiveMesh>();
  live->query.reset(dtAllocNavMeshQuery());
  // The query keeps the raw mesh pointer; moving the owner afterwards does not change that
  // address. On failure no id is used up.
  if (!live->query || dtStatusFailed(live->query->init(mesh.get(), kQueryNodes))) return 0;
  live->mesh = std::move(mesh);
  // Accepts a polygon with at least one flag set; one with no flags is still refused.
  live->filter.setIncludeFlags(0xffff);
  live->filter.setExcludeFlags(0);
  live->id = R().nextId++;
  R().meshes.push_back(std::move(live));
  return R().meshes.back()->id;
}

// Id 0 matches nothing, so callers may pass an id that was never set.
void RemoveMesh(uint32_t id) {
  auto& v = R().meshes;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& m) { return m->id == id; }), v.end());
}

LiveMesh* FindMesh(uint32_t id) {
  if (id == 0) return nullptr;
  for (auto& m : R().meshes)
    if (m->id == id) return m.get();
  return nullptr;
}

const std::vector<std::unique_ptr<LiveMesh>>& Meshes() { return R().meshes; }

bool FindNearest(Vec3 p, Vec3 halfExtents, Nearest* out, LiveMesh* only) {
  bool found = false;
  for (auto& m : R().meshes) {
    if (only && m.get() != only) continue;
    dtPolyRef ref = 0;
    float pt[3];
    // An empty box is a success with ref 0, hence the second test.
    if (dtStatusFailed(m->query->findNearestPoly(&p.x, &halfExtents.x, &m->filter, &ref, pt)) || !ref) continue;
    Vec3 q(pt[0], pt[1], pt[2]);
    float d = glm::length(q - p);
    // Strictly less, so the mesh added first wins a tie. *out is written only on a hit.
    if (!found || d < out->distance) {
      *out = {m.get(), ref, q, d};
      found = true;
    }
  }
  return found;
}

}  // namespace nav

// ---- NavMeshSurface ----

bool NavMeshSurface::BuildNavMesh() {
  const std::string who = "NavMeshSurface \"" + name() + "\"";
  nav::BuildStats st;
  std::string error;
  nav::MeshPtr mesh = nav::Build(nav::CollectStatic(gameObject()), *this, &st, &error);
  uint32_t id = mesh ? nav::AddMesh(std::move(mesh)) : 0;
  if (!id) {
    // An empty error means the bake itself worked and AddMesh failed.
    if (error.empty()) error = "cannot set up queries";
    LogError(who + ": navigation mesh not built: " + error + (meshId_ ? "; the previous mesh stays" : ""));
    return false;
  }
  // Only now, so a failed bake leaves the old mesh in use. Agents on the old mesh fail to find its
  // id in their next step and attach again.
  nav::RemoveMesh(meshId_);
  meshId_ = id;
  stats_ = st;
  Logf("{}: navigation mesh of {} polygons, {} vertices in {} tiles from {} triangles", who, st.polygons,
       st.vertices, st.tiles, st.inputTriangles);
  return true;
}

// Zeroing the id makes repeated calls harmless, as when disabling is followed by destruction.
void NavMeshSurface::RemoveData() {
  nav::RemoveMesh(meshId_);
  meshId_ = 0;
  stats_ = {};
}

void NavMeshSurface::OnEnable() { BuildNavMesh(); }
void NavMeshSurface::OnDisable() { RemoveData(); }
void NavMeshSurface::OnDestroy() { RemoveData(); }
NavMeshSurface::~NavMeshSurface() { nav::RemoveMesh(meshId_); }

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.field("agentRadius", &NavMeshSurface::agentRadius)
      .field("agentHeight", &NavMeshSurface::agentHeight)
      .field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
      .field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
      .field("cellSize", &NavMeshSurface::cellSize)
      .field("cellHeight", &NavMeshSurface::cellHeight)
      .field("tileSize", &NavMeshSurface::tileSize)
      .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
      .op("RemoveData", &NavMeshSurface::RemoveData);
}

ENGINE_REGISTER(NavMeshSurface, Component);

// ---- queries ----

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit* hit, float maxDistance) {
  // The search covers a cube, so the distance test trims it to a sphere: with maxDistance 2, a
  // point offset by (1.5, 1.5, 0) is about 2.12 away and is refused. A miss also overwrites *hit,
  // with the defaults.
  NavMeshHit result;
  nav::Nearest n;
  if (std::isfinite(maxDistance) && maxDistance >= 0 &&
      nav::FindNearest(source, Vec3(maxDistance), &n) && n.distance <= maxDistance) {
    result = {n.point, n.distance, true};
  }
  if (hit) *hit = result;
  return result.hit;
}

float NavMesh::PathLength(Vec3 from, Vec3 to) {
  nav::Nearest a, b;
  // The second lookup is tied to the first one's mesh, because a path cannot cross from one mesh
  // to another.
  if (!nav::FindNearest(from, Vec3(2.0f), &a) || !nav::FindNearest(to, Vec3(2.0f), &b, a.mesh)) return -1;
  dtNavMeshQuery* q = a.mesh->query.get();
  constexpr int kMax = 1024;
  std::vector<dtPolyRef> polys(kMax);
  int n = 0;
  dtStatus st = q->findPath(a.ref, b.ref, &a.point.x, &b.point.x, &a.mesh->filter, polys.data(), &n, kMax);
  // A partial path would give the length to some other point, so it counts as no path.
  if (dtStatusFailed(st) || n == 0 || (st & DT_PARTIAL_RESULT) || polys[size_t(n - 1)] != b.ref) return -1;
  std::vector<float> pts(size_t(kMax) * 3);
  int np = 0;
  if (dtStatusFailed(q->findStraightPath(&a.point.x, &b.point.x, polys.data(), n, pts.data(), nullptr, nullptr,
                                         &np, kMax)))
    return -1;
  float len = 0;
  for (int i = 1; i < np; ++i)
    len += glm::length(Vec3(pts[size_t(i) * 3], pts[size_t(i) * 3 + 1], pts[size_t(i) * 3 + 2]) -
                       Vec3(pts[size_t(i - 1) * 3], pts[size_t(i - 1) * 3 + 1], pts[size_t(i - 1) * 3 + 2]));
  return len;
}

int NavMesh::count() { return int(nav::Meshes().size()); }

}  // namespace engine
