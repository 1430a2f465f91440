#pragma once
// Triangle meshes as a GL backend wants them: vertex arrays (positions, unit normals, uvs) and
// one triangle index list per sub-mesh, each sub-mesh drawn with its own material. Triangles are
// wound so that cross(b - a, c - a) points out of the surface.
//
// Meshes are shared and immutable. A mesh field is written in content files as a name: a
// primitive ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad") or a model file
// ("models/person" is content/models/person.json):
//   { "name": "person",
//     "parts": [ { "name": "head", "primitive": "Sphere", "position": [0, 1.7, 0],
//                  "rotation": [0, 0, 0], "scale": [0.25, 0.25, 0.25], "material": "Skin" } ] }
// A model's parts are baked into one mesh with a sub-mesh per material, in order of first use;
// the materials are the mesh's defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<std::vector<uint32_t>> submeshes;  // triangle lists
  std::vector<std::string> materials;            // default material per sub-mesh (models)
  Bounds bounds;                                  // local

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const;
  void RecalculateBounds();

  // Unity-sized primitives: a unit cube; a sphere of radius 0.5; a capsule and a cylinder of
  // radius 0.5 and height 2 along Y; a 10 x 10 plane facing +Y; a unit quad facing -Z.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  // A primitive by name or a model by content path, loaded once. Throws ContentError naming the
  // file, the part and the field.
  static std::shared_ptr<const Mesh> Load(std::string_view name);
};

using MeshRef = std::shared_ptr<const Mesh>;

// Mesh fields read and write the mesh's name.
template <>
struct FieldCodec<MeshRef> : PlainCodec<MeshRef> {
  static Value Get(const MeshRef& m) { return m ? Value(m->name) : Value(); }
  static void Load(MeshRef& f, const nlohmann::json& j, LoadContext&) {
    f = LoadContext::IsNull(j) ? nullptr : Mesh::Load(LoadContext::String(j));
  }
};

}  // namespace engine
