#include "engine/render/gl/world_meshes.h"

#include <unordered_map>

#include "engine/render/gl/context.h"

namespace engine::gl {

namespace {

struct Entry {
  std::weak_ptr<const Mesh> owner;
  bool owned = false;  // owner was given: its expiry means the mesh is gone
  GpuMesh gpu;
};

struct Cache {
  std::unordered_map<const Mesh*, Entry> meshes;
  size_t uploads = 0;
};

Cache& C() {
  static Cache c;
  return c;
}

void Free(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = GpuMesh{};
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
  for (const auto& sub : m.submeshes) {
    g.submeshes.push_back({indices.size() * sizeof(uint32_t), GLsizei(sub.size())});
    indices.insert(indices.end(), sub.begin(), sub.end());
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  ++C().uploads;
  return g;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (auto& [mesh, e] : C().meshes) Free(e.gpu);
    C().meshes.clear();
    C().uploads = 0;
  });
  return true;
}();

}  // namespace

const GpuMesh& MeshBuffers(const Mesh& mesh, const std::shared_ptr<const Mesh>& owner) {
  auto& meshes = C().meshes;
  auto it = meshes.find(&mesh);
  if (it != meshes.end()) {
    Entry& e = it->second;
    // A freed mesh's address taken by a new one: upload again.
    const bool stale = e.owned && (e.owner.expired() || (owner && e.owner.lock() != owner));
    if (!stale) return e.gpu;
    Free(e.gpu);
    e = Entry{owner, owner != nullptr, Upload(mesh)};
    return e.gpu;
  }
  return meshes.emplace(&mesh, Entry{owner, owner != nullptr, Upload(mesh)}).first->second.gpu;
}

void PurgeMeshBuffers() {
  auto& meshes = C().meshes;
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owned && it->second.owner.expired()) {
      Free(it->second.gpu);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

size_t MeshUploads() { return C().uploads; }
size_t CachedMeshes() { return C().meshes.size(); }

}  // namespace engine::gl
