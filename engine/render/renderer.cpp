/*
 * Gives renderers their world boxes and their materials. Drawing reads materials through
 * MaterialFor, which leaves the slots as they are, while material() and materials() first fill the
 * slots and then replace shared entries with copies owned by this renderer. The flags in owned_
 * record which slots have been copied, so later calls return the same copy instead of cloning
 * again.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/gameobject.h"

namespace engine {

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i choose the signs, so i = 5 is the (+, -, +) corner.
    Vec3 corner = local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    Vec3 w = Vec3(m * Vec4(corner, 1));
    // Starting from the first corner keeps the default centre from being enclosed as well.
    if (first) out.center = w, first = false;
    else out.Encapsulate(w);
  }
  return out;
}

MaterialRef Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }

void Renderer::set_sharedMaterial(MaterialRef m) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(m);
  // The new material is shared, so the next material() call must clone it instead of handing it
  // out for editing.
  if (!owned_.empty()) owned_[0] = false;
}

Material* Renderer::material() {
  FillSlots();
  if (sharedMaterials.empty()) sharedMaterials.push_back(DefaultMaterial(0));
  owned_.resize(sharedMaterials.size(), false);
  if (!owned_[0]) {
    if (!sharedMaterials[0]) sharedMaterials[0] = DefaultMaterial(0);
    sharedMaterials[0] = sharedMaterials[0]->Clone();
    owned_[0] = true;
  }
  return sharedMaterials[0].get();
}

std::vector<MaterialRef> Renderer::materials() {
  FillSlots();
  owned_.resize(sharedMaterials.size(), false);
  for (size_t i = 0; i < sharedMaterials.size(); ++i)
    if (!owned_[i]) {
      // An empty slot gets its default first, since there is nothing in it to clone.
      if (!sharedMaterials[i]) sharedMaterials[i] = DefaultMaterial(i);
      sharedMaterials[i] = sharedMaterials[i]->Clone();
      owned_[i] = true;
    }
  return sharedMaterials;
}

MaterialRef Renderer::MaterialFor(size_t submesh) const {
  if (submesh < sharedMaterials.size() && sharedMaterials[submesh]) return sharedMaterials[submesh];
  return DefaultMaterial(submesh);
}

MaterialRef Renderer::DefaultMaterial(size_t) const { return Material::Load("Default"); }

MaterialRef MeshRenderer::DefaultMaterial(size_t submesh) const {
  // Sub-meshes beyond the mesh's own material list fall back to "Default".
  if (mesh && submesh < mesh->materials.size()) return Material::Load(mesh->materials[submesh]);
  return Renderer::DefaultMaterial(submesh);
}

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.field("materials", &Renderer::sharedMaterials)
      .property("material", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
      .field("sortingOrder", &Renderer::sortingOrder);
}

void MeshRenderer::FillSlots() {
  if (!mesh) return;
  // Only slots past the end are added: with one slot set and three mesh materials, slots 1 and 2
  // are filled and slot 0 stays.
  for (size_t i = sharedMaterials.size(); i < mesh->materials.size(); ++i)
    sharedMaterials.push_back(DefaultMaterial(i));
}

Bounds MeshRenderer::bounds() const {
  // Without a mesh the box is a single point at the object.
  if (!mesh) return Bounds{transform()->position(), Vec3(0)};
  return TransformBounds(mesh->bounds, transform()->localToWorldMatrix());
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) { t.field("mesh", &MeshRenderer::mesh); }

Bounds SpriteRenderer::bounds() const {
  return TransformBounds(Bounds{Vec3(0), Vec3(size.x / 2, size.y / 2, 0)}, transform()->localToWorldMatrix());
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("size", &SpriteRenderer::size);
}

ENGINE_REGISTER(Renderer, Component);
ENGINE_REGISTER(MeshRenderer, Renderer);
ENGINE_REGISTER(SpriteRenderer, Renderer);

}  // namespace engine
