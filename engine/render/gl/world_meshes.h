#pragma once
// GPU copies of meshes for the world pass: one vertex array per mesh (positions, normals, uvs
// interleaved) and one index buffer holding every sub-mesh back to back. Uploaded on first use
// and kept while the mesh lives; dropped when the context goes.
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace engine::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    size_t offset = 0;  // in bytes into the index buffer
    GLsizei count = 0;
  };
  std::vector<Range> submeshes;
};

// The buffers of `mesh`, uploaded on first use. `owner` (when the caller has it) lets the cache
// tell a live mesh from a new one made at the address of a freed one.
const GpuMesh& MeshBuffers(const Mesh& mesh, const std::shared_ptr<const Mesh>& owner = nullptr);
// Frees the buffers of meshes that no longer exist.
void PurgeMeshBuffers();
// How many meshes have been uploaded since the context was made (tests and benchmarks).
size_t MeshUploads();
size_t CachedMeshes();

}  // namespace engine::gl
