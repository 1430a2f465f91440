// Colour tweens on a mesh renderer act on its own material: "color" is the main colour, any other
// name a named colour of the material ("_EmissionColor").
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "kit/tween/tween_components.h"

namespace kit {
namespace {

[[maybe_unused]] const int kMaterialAdapter = AddColorAdapter(
    [](engine::Component* c, std::string_view field) -> std::optional<ColorAccessor> {
      auto* r = dynamic_cast<engine::MeshRenderer*>(c);
      if (!r) return std::nullopt;
      engine::Ref<engine::MeshRenderer> ref(r);
      std::string prop(field);
      auto material = [ref]() -> engine::Material* { return ref ? ref->material() : nullptr; };
      return ColorAccessor{
          [material, prop] {
            engine::Material* m = material();
            return !m ? engine::Color{} : prop == "color" ? m->color : m->GetColor(prop);
          },
          [material, prop](engine::Color v) {
            if (engine::Material* m = material()) {
              if (prop == "color")
                m->color = v;
              else
                m->SetColor(prop, v);
            }
          }};
    });

}  // namespace
}  // namespace kit
