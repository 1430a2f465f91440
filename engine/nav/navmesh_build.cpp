/*
 * Turns colliders into a tiled Detour navigation mesh by way of Recast. CollectStatic walks an
 * object tree and adds its solid colliders as boxes; Build checks the settings, lays out the tile
 * grid, marks triangles by slope, runs BuildTile on a few threads and then adds the results to the
 * mesh on the calling thread. Geometry, settings and base configuration are only read while the
 * threads run, and each tile writes to its own slot, so no lock is needed. One failed tile fails
 * the whole build.
 */
#include "engine/nav/navmesh_build.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"

namespace engine::nav {

void MeshFree::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }

void Geometry::AddBox(const Mat4& m, Vec3 c, Vec3 size) {
  Vec3 h = size * 0.5f;
  // Taken before the corners are appended, so the indices below point at this box's own vertices.
  int base = vertexCount();
  Vec3 world[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the side on x, y and z: corner 5 (binary 101) is +x, -y, +z.
    Vec3 local = c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    world[i] = Vec3(m * Vec4(local, 1.0f));
    verts.insert(verts.end(), {world[i].x, world[i].y, world[i].z});
  }
  Vec3 mid = Vec3(m * Vec4(c, 1.0f));
  // Faces as corner quads; each triangle is flipped if needed so its normal points away from the
  // box's centre (Recast takes counter-clockwise seen from outside as the front).
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                   {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    Vec3 faceMid = (world[f[0]] + world[f[1]] + world[f[2]] + world[f[3]]) * 0.25f;
    for (int t = 0; t < 2; ++t) {
      // Splits the quad into corners 0,1,2 and 0,2,3.
      int a = f[0], b = f[1 + t], d = f[2 + t];
      Vec3 n = glm::cross(world[b] - world[a], world[d] - world[a]);
      // Also covers a mirroring matrix, which reverses the winding. The slope test reads the
      // normal's direction, so a wrong one would make a floor unwalkable.
      if (glm::dot(n, faceMid - mid) < 0) std::swap(b, d);
      tris.insert(tris.end(), {base + a, base + b, base + d});
    }
  }
}

namespace {

// Objects that move by themselves; their colliders and those under them are not level geometry.
bool Moves(const GameObject* go) {
  // Looked up by name, so these strings must match the component names.
  for (const char* type : {"Rigidbody", "CharacterController", "NavMeshAgent"})
    if (go->GetComponent(type)) return true;
  return false;
}

void Collect(GameObject* go, Geometry& g) {
  // Returning here skips the whole subtree, not just this object.
  if (!go->activeInHierarchy() || Moves(go)) return;
  for (Collider* c : go->GetComponents<Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    // A box keeps its rotation through the object's matrix; other shapes count as the box of their
    // bounds, so a round one takes up its corners too.
    if (auto* box = dynamic_cast<BoxCollider*>(c))
      g.AddBox(go->transform()->localToWorldMatrix(), box->center, box->size);
    else
      g.AddBox(c->bounds());
  }
  for (GameObject* child : go->children()) Collect(child, g);
}

}  // namespace

Geometry CollectStatic(GameObject* root) {
  Geometry g;
  // Collect only looks downward, so a root beneath something that moves is caught here and yields
  // empty geometry. So does a null root.
  for (GameObject* up = root ? root->parent() : nullptr; up; up = up->parent())
    if (Moves(up)) return g;
  if (root) Collect(root, g);
  return g;
}

// Returns the first problem found, or an empty string when the settings can be used.
std::string CheckSettings(const BuildSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  if (!positive(s.agentRadius)) return "agentRadius must be above 0";
  if (!positive(s.agentHeight)) return "agentHeight must be above 0";
  if (!std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0) return "agentMaxClimb must not be negative";
  if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90)
    return "agentMaxSlope must be from 0 up to below 90 degrees";
  if (!positive(s.cellSize)) return "cellSize must be above 0";
  if (!positive(s.cellHeight)) return "cellHeight must be above 0";
  if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must be from 16 to 1024 cells";
  // Limits the agent to 250 cells in radius and height: a radius of 0.5 with cellSize 0.001 would
  // be 500 cells.
  if (s.agentRadius / s.cellSize > 250 || s.agentHeight / s.cellHeight > 250)
    return "cellSize or cellHeight is too small for the agent";
  return {};
}

namespace {

// Recast keeps its scratch data in these; each frees itself.
struct Scratch {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // BuildTile's early returns rely on this. The Recast free functions accept null, so stages not
  // reached need no test.
  ~Scratch() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// The query filter refuses polygons without flags, so this bit is what makes one usable.
constexpr unsigned short kWalkFlag = 1;
// Counts the calling thread as well.
constexpr int kMaxThreads = 4;

// Builds one tile's Detour data; null data with true for a tile with nothing walkable.
bool BuildTile(rcContext& ctx, const Geometry& g, const std::vector<int>& tris, const std::vector<unsigned char>& areas,
               const rcConfig& base, int tx, int ty, const float* gmin, const BuildSettings& s, int maxPolys,
               unsigned char** data, int* dataSize, BuildStats* stats, std::string* error) {
  *data = nullptr;
  *dataSize = 0;
  // A copy, because base is shared by all the threads.
  rcConfig cfg = base;
  // With 64 cells of 0.25 a tile is 16 units wide, so tile 2 covers 32 to 48 from gmin.
  const float tileWorld = float(cfg.tileSize) * cfg.cs;
  cfg.bmin[0] = gmin[0] + float(tx) * tileWorld;
  cfg.bmin[1] = base.bmin[1];
  cfg.bmin[2] = gmin[2] + float(ty) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[1] = base.bmax[1];
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  // Saved before the border is added: Detour gets the tile's own bounds, the rasteriser the wider
  // ones.
  float tileMin[3] = {cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]};
  float tileMax[3] = {cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]};
  // Rasterise a border around the tile so neighbouring tiles agree on their edges.
  float border = float(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  std::vector<int> local;
  std::vector<unsigned char> localAreas;
  for (size_t t = 0; t < tris.size() / 3; ++t) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[size_t(tris[t * 3 + k]) * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // Compares only x and z, since a tile spans the full height. A triangle that crosses several
    // tiles is kept in each of them.
    if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2]) continue;
    local.insert(local.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
    localAreas.push_back(areas[t]);
  }
  // True with null data means an empty tile, which Build skips without an error.
  if (local.empty()) return true;

  Scratch w;
  w.hf = rcAllocHeightfield();
  if (!w.hf || !rcCreateHeightfield(&ctx, *w.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    *error = "out of memory for the height field";
    return false;
  }
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.vertexCount(), local.data(), localAreas.data(),
                            int(localAreas.size()), *w.hf, cfg.walkableClimb)) {
    *error = "rasterising failed";
    return false;
  }
  // These change which spans are walkable, so they must run before the compact field takes over
  // that marking. The first admits low obstacles within walkableClimb; the other two rule out
  // spans at drops and those with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.hf);

  w.chf = rcAllocCompactHeightfield();
  if (!w.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf, *w.chf)) {
    *error = "compacting the height field failed";
    return false;
  }
  // Frees memory no later stage needs; the null keeps ~Scratch from freeing it twice.
  rcFreeHeightField(w.hf);
  w.hf = nullptr;
  // Erosion pulls the walkable area back from walls by the agent's radius, so its centre can
  // follow the mesh edge. It has to precede the distance field and regions, which are built from
  // that area.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf) || !rcBuildDistanceField(&ctx, *w.chf) ||
      !rcBuildRegions(&ctx, *w.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    *error = "building regions failed";
    return false;
  }
  w.cset = rcAllocContourSet();
  if (!w.cset || !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset)) {
    *error = "building contours failed";
    return false;
  }
  if (w.cset->nconts == 0) return true;
  w.pmesh = rcAllocPolyMesh();
  if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh)) {
    *error = "building polygons failed";
    return false;
  }
  w.dmesh = rcAllocPolyMeshDetail();
  if (!w.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.dmesh)) {
    *error = "building the height detail failed";
    return false;
  }
  if (w.pmesh->npolys == 0) return true;
  // maxPolys comes from the id bits Build leaves for polygons; any beyond it could not be
  // addressed.
  if (w.pmesh->npolys > maxPolys) {
    *error = "a tile has too many polygons; lower tileSize or raise cellSize";
    return false;
  }
  // Vertex indices are 16 bits wide with 0xffff reserved as the empty marker.
  if (w.pmesh->nverts >= 0xffff) {
    *error = "a tile has too many vertices; lower tileSize";
    return false;
  }
  for (int i = 0; i < w.pmesh->npolys; ++i) w.pmesh->flags[i] = w.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams p;
  // Leaves the optional inputs, such as off-mesh connections, empty.
  std::memset(&p, 0, sizeof(p));
  p.verts = w.pmesh->verts;
  p.vertCount = w.pmesh->nverts;
  p.polys = w.pmesh->polys;
  p.polyAreas = w.pmesh->areas;
  p.polyFlags = w.pmesh->flags;
  p.polyCount = w.pmesh->npolys;
  p.nvp = w.pmesh->nvp;
  p.detailMeshes = w.dmesh->meshes;
  p.detailVerts = w.dmesh->verts;
  p.detailVertsCount = w.dmesh->nverts;
  p.detailTris = w.dmesh->tris;
  p.detailTriCount = w.dmesh->ntris;
  p.tileX = tx;
  p.tileY = ty;
  std::copy(tileMin, tileMin + 3, p.bmin);
  std::copy(tileMax, tileMax + 3, p.bmax);
  // The poly mesh's own vertical range is tighter and what Detour wants.
  p.bmin[1] = w.pmesh->bmin[1];
  p.bmax[1] = w.pmesh->bmax[1];
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  // Detour packs copies into a new buffer, so Scratch may free its meshes afterwards. The buffer
  // passes to the caller.
  if (!dtCreateNavMeshData(&p, data, dataSize)) {
    *error = "packing tile data failed";
    return false;
  }
  stats->polygons += w.pmesh->npolys;
  stats->vertices += w.pmesh->nverts;
  return true;
}

// Bits needed to number v items: 5 gives 3, 8 gives 3, 1 gives 0.
int Log2Ceil(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

}  // namespace

MeshPtr Build(const Geometry& g, const BuildSettings& s, BuildStats* statsOut, std::string* error) {
  BuildStats local;
  BuildStats& stats = statsOut ? *statsOut : local;
  stats = {};
  std::string scratchError;
  std::string& err = error ? *error : scratchError;
  err.clear();
  if (std::string why = CheckSettings(s); !why.empty()) {
    err = why;
    return nullptr;
  }
  stats.inputTriangles = g.triangleCount();
  // A single NaN or infinity would spoil the bounds and the grid size computed from them.
  for (float v : g.verts)
    if (!std::isfinite(v)) {
      err = "geometry has a vertex that is not a finite number";
      return nullptr;
    }

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the agent in cells is never smaller or
  // more able than asked. With cells of 0.3, height 2 becomes 7, climb 0.4 becomes 1 and radius
  // 0.5 becomes 2.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  // An edge limit of 12 world units, given in cells: 24 at cellSize 0.5.
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counted in cells, so their size in the world shrinks with cellSize: 64 cells
  // of 0.5 cover 16 square units.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // Wider than the erosion radius, so erosion from the outer rim ends before it reaches the tile
  // itself.
  cfg.borderSize = cfg.walkableRadius + 3;

  float gmin[3] = {0, 0, 0}, gmax[3] = {0, 0, 0};
  // Without vertices the bounds stay zero and the grid is one empty tile; the build then succeeds
  // with a mesh that has no tiles.
  if (g.vertexCount() > 0) rcCalcBounds(g.verts.data(), g.vertexCount(), gmin, gmax);
  // Room above the highest surface for the agent to stand.
  gmax[1] += s.agentHeight;
  int gw = 0, gh = 0;
  rcCalcGridSize(gmin, gmax, cfg.cs, &gw, &gh);
  // A grid of 10000 by 10000 cells at 64 per tile needs 157 * 157 tiles, over the 4096 allowed;
  // 128 gives 79 * 79, still too many, and 256 gives 40 * 40 = 1600, which fits.
  int tileSize = s.tileSize;
  // Tile and polygon ids share 22 bits: grow tiles until they all fit.
  auto tilesAcross = [&](int ts, int cells) { return std::max(1, (cells + ts - 1) / ts); };
  while (tilesAcross(tileSize, gw) * tilesAcross(tileSize, gh) > (1 << 12) && tileSize < 1024) tileSize *= 2;
  int tw = tilesAcross(tileSize, gw), th = tilesAcross(tileSize, gh);
  if (tw * th > (1 << 12)) {
    err = "the geometry is too large for this cellSize";
    return nullptr;
  }
  cfg.tileSize = tileSize;
  cfg.width = tileSize + cfg.borderSize * 2;
  cfg.height = tileSize + cfg.borderSize * 2;
  std::copy(gmin, gmin + 3, cfg.bmin);
  std::copy(gmax, gmax + 3, cfg.bmax);

  // 1600 tiles take 11 bits, which leaves 11 for polygons: 2048 per tile. The full 4096 tiles
  // would leave 1024.
  int tileBits = std::max(1, Log2Ceil(unsigned(tw * th)));
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  std::copy(gmin, gmin + 3, params.orig);
  params.tileWidth = float(tileSize) * cfg.cs;
  params.tileHeight = float(tileSize) * cfg.cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);

  MeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    err = "cannot set up the navigation mesh";
    return nullptr;
  }

  // Starts at 0, not walkable; the marking below only writes the triangles whose slope is low
  // enough.
  std::vector<unsigned char> areas(size_t(g.triangleCount()), 0);
  {
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.vertexCount(), g.tris.data(),
                            g.triangleCount(), areas.data());
  }
  // Tiles are independent: bake them on a few threads, then add them in order.
  struct TileOut {
    unsigned char* data = nullptr;
    int size = 0;
    BuildStats stats;
    std::string error;
    bool ok = true;
  };
  const int count = tw * th;
  // Sized before the threads start and never resized, so the references they hold stay valid.
  std::vector<TileOut> out(static_cast<size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    rcContext ctx(false);
    // The atomic counter gives each tile to exactly one thread, and a slow tile does not hold up
    // the others.
    for (int i = next++; i < count; i = next++) {
      TileOut& o = out[size_t(i)];
      o.ok = BuildTile(ctx, g, g.tris, areas, cfg, i % tw, i / tw, gmin, s, params.maxPolys, &o.data, &o.size,
                       &o.stats, &o.error);
    }
  };
  // hardware_concurrency may report 0, which the clamp turns into 1. count is at least 1, so the
  // bounds stay in order.
  const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(kMaxThreads, count));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does its share through work() below.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  for (int i = 0; i < count; ++i) {
    TileOut& o = out[size_t(i)];
    // Keeps the first error only. The loop still runs on, because the remaining tiles' buffers
    // have to be freed.
    if (!o.ok && err.empty()) err = "tile " + std::to_string(i % tw) + "," + std::to_string(i / tw) + ": " + o.error;
    if (!err.empty() || !o.data) {
      dtFree(o.data);
      continue;
    }
    // With DT_TILE_FREE_DATA the mesh takes over the buffer, but only if the call succeeds;
    // otherwise it is still ours to free.
    if (dtStatusFailed(mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(o.data);
      err = "cannot add a tile to the navigation mesh";
      continue;
    }
    ++stats.tiles;
    stats.polygons += o.stats.polygons;
    stats.vertices += o.stats.vertices;
  }
  // Dropping the mesh here also frees the tiles already added to it.
  if (!err.empty()) return nullptr;
  return mesh;
}

}  // namespace engine::nav
