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

// Deletes the buffers and empties the handle.
void Free(GpuMesh& g);
// Points the bound vertex array at the bound vertex buffer's interleaved vertices: position
// (attribute 0), normal (1) and uv (2), eight floats each.
void MeshVertexLayout();
// Appends the whole triangles of `sub` whose corners are all below `vertices` (the rest would
// read past the vertex buffer), offset by `base`; returns how many were left out, a trailing
// partial triangle counting as one.
size_t AppendWholeTriangles(const std::vector<uint32_t>& sub, size_t vertices, uint32_t base,
                            std::vector<uint32_t>& indices);

// Coarser copies for meshes seen small: level 1 and 2 snap the vertices to a grid of
// kLodCells[level] cells along the mesh's longest side and merge each cell's vertices.
inline constexpr int kLodLevels = 3;
inline constexpr int kLodCells[kLodLevels] = {0, 48, 16};
// Meshes with fewer triangles than this are always drawn whole.
inline constexpr size_t kLodMinTriangles = 500;

// The buffers of `mesh` at a level of detail, uploaded on first use. `owner` (when the caller
// has it) lets the cache tell a live mesh from a new one made at the address of a freed one.
const GpuMesh& MeshBuffers(const Mesh& mesh, const std::shared_ptr<const Mesh>& owner = nullptr, int lod = 0);
// The level of detail for a mesh whose bounding sphere is about `pixels` across on screen.
int LodFor(const Mesh& mesh, float pixels);
// The mesh with its vertices merged on a grid of `cells` along its longest side; sub-meshes
// keep their order and materials, triangles that collapse are dropped.
Mesh Simplified(const Mesh& mesh, int cells);
// Frees the buffers of meshes that no longer exist.
void PurgeMeshBuffers();
// How many meshes have been uploaded since the context was made (tests and benchmarks).
size_t MeshUploads();
size_t CachedMeshes();

}  // namespace engine::gl
