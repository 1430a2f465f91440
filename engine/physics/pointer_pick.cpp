// Pointer events reach world objects through a ray cast from the camera: the nearest solid
// collider's object is picked.
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kPicker = [] {
  EventSystem::SetDefaultWorldPicker([](const Ray& ray) -> GameObject* {
    RaycastHit hit;
    return Physics::Raycast(ray, hit) ? hit.gameObject() : nullptr;
  });
  return true;
}();

}  // namespace
}  // namespace engine
