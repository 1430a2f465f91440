/*
 * Keeps one merged vertex and index buffer per batch key, so a group of small meshes can go out in
 * one draw call. BatchBuffers compares the parts it gets with those last merged under the key, and
 * runs Merge only when they differ or there are no buffers yet. It stamps the batch with a frame
 * count that EndBatchFrame advances, and EndBatchFrame frees batches whose stamp has grown too
 * old.
 */
#include "engine/render/gl/world_batches.h"

#include <unordered_map>

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/context.h"

namespace engine::gl {

namespace {

// Frames a batch nobody asked for keeps its buffers.
constexpr int kUnusedFrames = 60;

struct Batch {
  std::vector<BatchPart> parts;
  GpuMesh gpu;
  int used = 0;
};

struct KeyHash {
  size_t operator()(const BatchKey& k) const {
    const std::hash<const void*> h;
    return h(k.camera) * 31 ^ h(k.renderer) * 7 ^ size_t(k.submesh);
  }
};

struct Cache {
  std::unordered_map<BatchKey, Batch, KeyHash> batches;
  int frame = 0;
  size_t uploads = 0;
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
};

Cache& C() {
  static Cache c;
  return c;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (auto& [key, b] : C().batches) Free(b.gpu);
    C().batches.clear();
    C().uploads = 0;
  });
  return true;
}();

// The parts' vertices moved into the world as the mesh shader would move them, into `g`.
void Merge(const std::vector<BatchPart>& parts, GpuMesh& g) {
  Cache& c = C();
  auto& vertices = c.vertices;
  auto& indices = c.indices;
  vertices.clear();
  indices.clear();
  for (const BatchPart& p : parts) {
    const Mesh& m = *p.mesh;
    const auto& sub = m.submeshes[size_t(p.submesh)];
    const size_t n = m.positions.size();
    const glm::mat3 linear(p.model);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale; a
    // model squashed almost flat has no usable inverse, so its own matrix stands in.
    const glm::mat3 normalMat = std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : linear;
    // Eight floats make a vertex: after parts of 24 and 10 vertices the array holds 272 floats, so
    // the third part's indices start at 34.
    const auto base = uint32_t(vertices.size() / 8);
    for (size_t i = 0; i < n; ++i) {
      const Vec4 w = p.model * Vec4(m.positions[i], 1.0f);
      const Vec3 nrm = i < m.normals.size() ? normalMat * m.normals[i] : Vec3(0);
      const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0);
      vertices.insert(vertices.end(), {w.x, w.y, w.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y});
    }
    if (const size_t dropped = AppendWholeTriangles(sub, n, base, indices))
      LogError(fmt::format("mesh \"{}\": {} triangle(s) with corners past its {} vertices are not drawn", m.name,
                           dropped, n));
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    MeshVertexLayout();
  } else {
    // The vertex array remembers its index buffer, but not the GL_ARRAY_BUFFER binding, which has
    // to be set again before the upload.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  // New storage each time: the old may still be drawn from by a part of the frame in flight.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.submeshes.assign(1, {0, GLsizei(indices.size())});
  ++c.uploads;
}

}  // namespace

const GpuMesh& BatchBuffers(const BatchKey& key, const std::vector<BatchPart>& parts) {
  Cache& c = C();
  Batch& b = c.batches[key];
  b.used = c.frame;
  // The vao test also makes buffers for a new entry given an empty part list, which would compare
  // equal.
  if (b.parts != parts || !b.gpu.vao) {
    b.parts = parts;
    Merge(parts, b.gpu);
  }
  return b.gpu;
}

void EndBatchFrame() {
  Cache& c = C();
  ++c.frame;
  for (auto it = c.batches.begin(); it != c.batches.end();) {
    // A batch last used in frame 100 is still kept at 160 and freed at 161.
    if (c.frame - it->second.used > kUnusedFrames) {
      Free(it->second.gpu);
      it = c.batches.erase(it);
    } else {
      ++it;
    }
  }
}

size_t BatchUploads() { return C().uploads; }

}  // namespace engine::gl
