/*
 * Turns meshes into GL buffers, one set per level of detail, cached under the mesh's address.
 * MeshBuffers uploads a level when it is first asked for, sending the coarser ones through
 * Simplified first; LodFor picks the level from the size on screen. Since an address can be
 * reused, an entry keeps a weak pointer to its mesh when the caller supplies an owner, and both
 * MeshBuffers and PurgeMeshBuffers use it to spot meshes that are gone. The vertex layout and the
 * triangle filter also serve the merged batches.
 */
#include "engine/render/gl/world_meshes.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/gl/context.h"

namespace engine::gl {

namespace {

struct Entry {
  std::weak_ptr<const Mesh> owner;
  bool owned = false;  // owner was given: its expiry means the mesh is gone
  std::array<GpuMesh, kLodLevels> gpu;
  std::array<bool, kLodLevels> uploaded{};

  void FreeAll();
};

struct Cache {
  std::unordered_map<const Mesh*, Entry> meshes;
  size_t uploads = 0;
};

Cache& C() {
  static Cache c;
  return c;
}

void Entry::FreeAll() {
  for (GpuMesh& g : gpu) Free(g);
  uploaded.fill(false);
}

GpuMesh Upload(const Mesh& m) {
  GpuMesh g;
  const size_t n = m.positions.size();
  std::vector<float> vertices(n * 8, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    float* v = &vertices[i * 8];
    v[0] = m.positions[i].x, v[1] = m.positions[i].y, v[2] = m.positions[i].z;
    if (i < m.normals.size()) v[3] = m.normals[i].x, v[4] = m.normals[i].y, v[5] = m.normals[i].z;
    if (i < m.uv.size()) v[6] = m.uv[i].x, v[7] = m.uv[i].y;
  }
  std::vector<uint32_t> indices;
  size_t dropped = 0;
  for (const auto& sub : m.submeshes) {
    const size_t start = indices.size();
    dropped += AppendWholeTriangles(sub, n, 0, indices);
    // Pushed even when no triangle survived, so range numbers match sub-mesh numbers. The offset
    // is in bytes: 12 indices before it put a sub-mesh at byte 48.
    g.submeshes.push_back({start * sizeof(uint32_t), GLsizei(indices.size() - start)});
  }
  if (dropped)
    LogError(fmt::format("mesh \"{}\": {} triangle(s) with corners past its {} vertices are not drawn", m.name, dropped,
                         n));
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  // The vertex array must already be bound here, as it is what records the index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  MeshVertexLayout();
  glBindVertexArray(0);
  ++C().uploads;
  return g;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (auto& [mesh, e] : C().meshes) e.FreeAll();
    C().meshes.clear();
    C().uploads = 0;
  });
  return true;
}();

}  // namespace

// The returned reference survives later insertions, because unordered_map does not move its
// elements, but not the purge of this mesh or the loss of the context.
const GpuMesh& MeshBuffers(const Mesh& mesh, const std::shared_ptr<const Mesh>& owner, int lod) {
  lod = std::clamp(lod, 0, kLodLevels - 1);
  auto& meshes = C().meshes;
  auto [it, added] = meshes.try_emplace(&mesh);
  Entry& e = it->second;
  // A freed mesh's address taken by a new one: upload again.
  if (!added && e.owned && (e.owner.expired() || (owner && e.owner.lock() != owner))) e.FreeAll();
  // Also true after FreeAll, which clears the flags, so the entry then follows the mesh now living
  // at this address.
  if (added || !e.uploaded[0]) {
    e.owner = owner;
    e.owned = owner != nullptr;
  }
  if (!e.uploaded[size_t(lod)]) {
    e.gpu[size_t(lod)] = lod == 0 ? Upload(mesh) : Upload(Simplified(mesh, kLodCells[lod]));
    e.uploaded[size_t(lod)] = true;
  }
  return e.gpu[size_t(lod)];
}

// With 800 triangles, a mesh 20 pixels across gets level 2, one of 40 level 1 and one of 96 level
// 0.
int LodFor(const Mesh& mesh, float pixels) {
  if (mesh.triangleCount() < kLodMinTriangles) return 0;
  if (pixels < 32) return 2;
  if (pixels < 96) return 1;
  return 0;
}

// Gives each vertex the number of its grid cell's cluster while summing positions and normals,
// then averages the sums and rewrites the triangles in cluster numbers. A cluster takes the uv of
// its first vertex.
Mesh Simplified(const Mesh& m, int cells) {
  Mesh out;
  out.name = m.name;
  out.materials = m.materials;
  Vec3 lo(0), hi(0);
  if (!m.positions.empty()) lo = hi = m.positions[0];
  for (const Vec3& p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The lower limit keeps the cell size above zero for an empty mesh or one whose vertices
  // coincide.
  const float side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f});
  const float cell = side / float(std::max(cells, 1));

  std::unordered_map<uint64_t, uint32_t> byCell;
  std::vector<uint32_t> cluster(m.positions.size());
  std::vector<Vec3> sumPos, sumNormal;
  std::vector<int> count;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // With a side of 4 and 16 cells a cell is 0.25 wide: an offset of 0.6 falls in cell 2, and the
    // far edge itself in cell 16, a seventeenth.
    Vec3 c = glm::floor((m.positions[i] - lo) / cell);
    uint64_t key = (uint64_t(c.x) & 0x1fffff) | (uint64_t(c.y) & 0x1fffff) << 21 | (uint64_t(c.z) & 0x1fffff) << 42;
    // The next free slot in the sums is the new cluster's number, so the sums, counts and uvs must
    // grow together.
    auto [at, fresh] = byCell.try_emplace(key, uint32_t(sumPos.size()));
    if (fresh) {
      sumPos.emplace_back(0);
      sumNormal.emplace_back(0);
      count.push_back(0);
      out.uv.push_back(i < m.uv.size() ? m.uv[i] : Vec2(0));
    }
    const uint32_t k = at->second;
    cluster[i] = k;
    sumPos[k] += m.positions[i];
    if (i < m.normals.size()) sumNormal[k] += m.normals[i];
    ++count[k];
  }
  for (size_t k = 0; k < sumPos.size(); ++k) {
    out.positions.push_back(sumPos[k] / float(count[k]));
    const float len = glm::length(sumNormal[k]);
    // Normals that cancel out, as on two sides of a thin wall, have no direction to keep, so up is
    // used.
    out.normals.push_back(len > 1e-6f ? sumNormal[k] / len : Vec3(0, 1, 0));
  }
  for (const auto& sub : m.submeshes) {
    auto& tris = out.submeshes.emplace_back();
    std::unordered_set<uint64_t> seen;
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      uint32_t a = cluster[sub[t]], b = cluster[sub[t + 1]], c = cluster[sub[t + 2]];
      if (a == b || b == c || a == c) continue;
      // The same triangle with the same winding once; rotated so the smallest index leads.
      while (a > b || a > c) std::tie(a, b, c) = std::tuple(b, c, a);
      // (5, 2, 9) was turned into (2, 9, 5), while its reverse (5, 9, 2) becomes (2, 5, 9) and is
      // kept as a face of its own.
      if (!seen.insert(uint64_t(a) << 42 | uint64_t(b) << 21 | uint64_t(c)).second) continue;
      tris.insert(tris.end(), {a, b, c});
    }
  }
  out.RecalculateBounds();
  return out;
}

void PurgeMeshBuffers() {
  auto& meshes = C().meshes;
  for (auto it = meshes.begin(); it != meshes.end();) {
    // An empty weak pointer also reports itself expired, so without the first test entries made
    // with no owner would be freed while their mesh may be alive.
    if (it->second.owned && it->second.owner.expired()) {
      it->second.FreeAll();
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

size_t MeshUploads() { return C().uploads; }
size_t CachedMeshes() { return C().meshes.size(); }

void Free(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  // Zeroed names make a second call do nothing and tell Merge to create new buffers.
  g = GpuMesh{};
}

// Each glVertexAttribPointer call records the buffer bound at that moment, so the vertex array and
// its vertex buffer must both be bound beforehand.
void MeshVertexLayout() {
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
}

size_t AppendWholeTriangles(const std::vector<uint32_t>& sub, size_t vertices, uint32_t base,
                            std::vector<uint32_t>& indices) {
  // Seven indices hold two whole triangles and a leftover, so the count starts at 1; if one
  // triangle also has a bad corner, 2 is returned and three indices are appended.
  size_t dropped = sub.size() % 3 ? 1 : 0;
  for (size_t t = 0; t + 2 < sub.size(); t += 3) {
    // Checked before the base is added, since the limit counts this mesh's own vertices and not
    // those merged ahead of it.
    if (sub[t] >= vertices || sub[t + 1] >= vertices || sub[t + 2] >= vertices) {
      ++dropped;
      continue;
    }
    indices.insert(indices.end(), {base + sub[t], base + sub[t + 1], base + sub[t + 2]});
  }
  return dropped;
}

}  // namespace engine::gl
