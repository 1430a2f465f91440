#pragma once
// The live navigation meshes, shared by surfaces, agents and queries. Internal to engine/nav.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/navmesh_build.h"

namespace engine::nav {

struct QueryFree {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct LiveMesh {
  uint32_t id = 0;  // never reused within a run, so a stale id finds nothing
  MeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  dtQueryFilter filter;
};

// Takes ownership; returns the new mesh's id, 0 if a query could not be set up.
uint32_t AddMesh(MeshPtr mesh);
void RemoveMesh(uint32_t id);
LiveMesh* FindMesh(uint32_t id);
const std::vector<std::unique_ptr<LiveMesh>>& Meshes();

struct Nearest {
  LiveMesh* mesh = nullptr;
  dtPolyRef ref = 0;
  Vec3 point{0, 0, 0};
  float distance = 0;
};
// The nearest polygon to p within the box p +- halfExtents, on `only` or on every live mesh.
bool FindNearest(Vec3 p, Vec3 halfExtents, Nearest* out, LiveMesh* only = nullptr);

}  // namespace engine::nav
