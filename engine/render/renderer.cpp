#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::vector<Renderer*>& AllRenderers() {
  static auto* all = new std::vector<Renderer*>();  // never freed: templates outlive static destruction
  return *all;
}
}  // namespace

Renderer::Renderer() { AllRenderers().push_back(this); }
Renderer::~Renderer() { std::erase(AllRenderers(), this); }
const std::vector<Renderer*>& Renderer::All() { return AllRenderers(); }

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  // The centre moves with the matrix; the half-size along each world axis is the sum of the
  // absolute contributions of the local half-sizes.
  Bounds out;
  out.center = Vec3(m * Vec4(local.center, 1));
  for (int i = 0; i < 3; ++i)
    out.extents[i] = std::abs(m[0][i]) * local.extents.x + std::abs(m[1][i]) * local.extents.y +
                     std::abs(m[2][i]) * local.extents.z;
  return out;
}

MaterialRef Renderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }

void Renderer::set_sharedMaterial(MaterialRef m) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(m);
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
  if (mesh && submesh < mesh->materials.size()) {
    try {
      return Material::Load(mesh->materials[submesh]);
    } catch (const ContentError& e) {
      // Drawn plain rather than not at all; the log says why.
      LogError(std::string("model \"") + mesh->name + "\" on \"" + name() + "\": " + e.what());
      Material::Add(std::make_shared<Material>(mesh->materials[submesh], "Standard"));
      return Material::Load(mesh->materials[submesh]);
    }
  }
  return Renderer::DefaultMaterial(submesh);
}

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.field("materials", &Renderer::sharedMaterials)
      .property("material", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
      .field("sortingOrder", &Renderer::sortingOrder);
}

void MeshRenderer::FillSlots() {
  if (!mesh) return;
  for (size_t i = sharedMaterials.size(); i < mesh->materials.size(); ++i)
    sharedMaterials.push_back(DefaultMaterial(i));
}

Bounds Renderer::bounds() const { return TransformBounds(localBounds(), transform()->localToWorldMatrix()); }

Bounds MeshRenderer::localBounds() const { return mesh ? mesh->bounds : Bounds{}; }

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) { t.field("mesh", &MeshRenderer::mesh); }

MaterialRef SpriteRenderer::DefaultMaterial(size_t) const { return Material::Load("Default-Sprite"); }

Bounds SpriteRenderer::localBounds() const { return Bounds{Vec3(0), Vec3(size.x / 2, size.y / 2, 0)}; }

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
