#pragma once
// What draws an object: a mesh with materials, or a sprite. Switching the component off
// (enabled) hides it; so does deactivating its object.
//
// Materials: `sharedMaterials` are the shared ones (by name from content/materials); changing
// one changes every renderer that uses it. `material()` and `materials()` give this renderer its
// own copies on first access and return those from then on.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  std::vector<MaterialRef> sharedMaterials;
  int sortingOrder = 0;  // among blended renderers of the same queue, lower draws first

  // World-space box around what is drawn.
  virtual Bounds bounds() const = 0;

  MaterialRef sharedMaterial() const;
  void set_sharedMaterial(MaterialRef m);
  // This renderer's own copy of the first material, made on first access.
  Material* material();
  // Own copies of every material.
  std::vector<MaterialRef> materials();
  // The material a sub-mesh is drawn with: its slot, else the default for that sub-mesh.
  MaterialRef MaterialFor(size_t submesh) const;

  static void Describe(TypeBuilder<Renderer>& t);

 protected:
  // Fills missing slots before they are handed out (a model's own materials).
  virtual void FillSlots() {}
  // A model's material for the sub-mesh, else "Default".
  virtual MaterialRef DefaultMaterial(size_t submesh) const;

 private:
  std::vector<bool> owned_;  // slot i holds this renderer's own copy
};

class MeshRenderer : public Renderer {
 public:
  MeshRef mesh;

  Bounds bounds() const override;
  static void Describe(TypeBuilder<MeshRenderer>& t);

 protected:
  void FillSlots() override;
  MaterialRef DefaultMaterial(size_t submesh) const override;
};

class SpriteRenderer : public Renderer {
 public:
  std::string sprite;  // an image name
  Color color{1, 1, 1, 1};
  bool flipX = false, flipY = false;
  Vec2 size{1, 1};  // in world units, centred on the object, in its XY plane

  Bounds bounds() const override;
  static void Describe(TypeBuilder<SpriteRenderer>& t);
};

// The world box around a local box placed by `m`.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace engine
