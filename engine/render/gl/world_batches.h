#pragma once
// Small opaque meshes drawn as one: their triangles placed in the world and merged into one
// buffer. The world pass merges meshes of few triangles that have stayed where they are for a
// while and share a material, a winding and the lamps that reach them. A merged buffer is kept
// while the same meshes stay where they are and made again when one leaves the batch (moved,
// hidden, out of view or gone) or joins it, so a batch only ever draws what is there.
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/world_meshes.h"
#include "engine/render/mesh.h"

namespace engine::gl {

// Frames a mesh keeps its place before it joins a batch: what moves is drawn alone.
inline constexpr int kBatchRestFrames = 30;

struct BatchPart {
  std::shared_ptr<const Mesh> mesh;  // held while merged: its address is not another mesh's
  int submesh = 0;
  Mat4 model{1.0f};
  bool operator==(const BatchPart& o) const { return mesh == o.mesh && submesh == o.submesh && model == o.model; }
};

// The merged buffers of `parts` (one sub-mesh, positions and normals in the world) for the batch
// the caller calls `key`: those of the last call with that key when the parts are the same,
// else made anew.
struct BatchKey {
  const void* camera = nullptr;
  const void* renderer = nullptr;  // of the batch's first part
  int submesh = 0;
  bool operator==(const BatchKey&) const = default;
};
const GpuMesh& BatchBuffers(const BatchKey& key, const std::vector<BatchPart>& parts);
// Called once a frame: frees the batches not asked for in the last frames.
void EndBatchFrame();
// How many merged buffers have been made since the context was made (tests and benchmarks).
size_t BatchUploads();

}  // namespace engine::gl
