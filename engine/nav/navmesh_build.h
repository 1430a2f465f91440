#pragma once
// Baking a navigation mesh: triangle soup in, a tiled Detour mesh out. Kept apart from the
// components so benchmarks and tests can feed it geometry directly.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;

namespace engine {

class GameObject;

namespace nav {

// World-space triangles; winding does not matter (each face is turned to face out of its box).
struct Geometry {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle

  int vertexCount() const { return int(verts.size() / 3); }
  int triangleCount() const { return int(tris.size() / 3); }
  // A box given by its local-to-world matrix and local centre and size; faces wound outwards.
  void AddBox(const Mat4& localToWorld, Vec3 center, Vec3 size);
  void AddBox(const Bounds& b) { AddBox(Mat4(1.0f), b.center, b.size()); }
};

struct BuildSettings {
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int tileSize = 64;  // cells along a tile's side
};

struct BuildStats {
  int tiles = 0;
  int polygons = 0;
  int vertices = 0;
  int inputTriangles = 0;
};

struct MeshFree {
  void operator()(dtNavMesh* m) const;
};
using MeshPtr = std::unique_ptr<dtNavMesh, MeshFree>;

// Empty when the settings are unusable or Recast fails; `error` then says why. Geometry with no
// walkable surface gives a valid mesh without tiles.
MeshPtr Build(const Geometry& geometry, const BuildSettings& settings, BuildStats* stats, std::string* error);

// The static solid geometry under `root`: enabled, non-trigger colliders on objects active in the
// hierarchy. What moves by itself is left out with everything under it: objects with a
// "Rigidbody", a "CharacterController" or a NavMeshAgent (people carry their hit colliders).
// Boxes are baked as placed (rotation and scale included); spheres and capsules as their world
// bounding boxes.
Geometry CollectStatic(GameObject* root);

// Why a setting is unusable, or empty.
std::string CheckSettings(const BuildSettings& s);

}  // namespace nav
}  // namespace engine
