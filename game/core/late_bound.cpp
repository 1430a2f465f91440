/*
 * Reaches components by class, field and operation name through the engine's type registry.
 * Instance lookups start at the object's runtime type and climb through its base types. Failed
 * lookups give null, an empty Value or false, and those results are accepted as input by the other
 * functions, so calls can be nested without checks in between.
 */
#include "game/core/late_bound.h"

#include <nlohmann/json.hpp>

namespace game::late {

namespace {

// Needs a non-null component, since typeid on a null pointer's target throws; both callers check
// first. The most derived type is searched first, so its field hides a base field of the same
// name.
const engine::FieldInfo* FindField(const engine::Component* c, std::string_view field) {
  for (const engine::TypeInfo* t = engine::Registry::Of(typeid(*c)); t; t = t->base)
    if (const engine::FieldInfo* f = t->FindField(field)) return f;
  return nullptr;
}

// Plain values need no references resolved.
class PlainContext : public engine::LoadContext {
 public:
  void DeferReference(std::string, std::function<void(engine::Object*)>, engine::Object* (*)(engine::Object*)) override {}
};

nlohmann::json ToJson(const engine::Value& v) {
  if (const bool* b = std::get_if<bool>(&v.v)) return *b;
  if (const int* i = std::get_if<int>(&v.v)) return *i;
  if (const float* f = std::get_if<float>(&v.v)) return *f;
  if (const std::string* s = std::get_if<std::string>(&v.v)) return *s;
  // Whatever is not a bool, int, float or string, an object reference included, turns into JSON
  // null.
  return nullptr;
}

}  // namespace

engine::Component* StaticInstance(std::string_view type, std::string_view field) {
  const engine::TypeInfo* t = engine::Registry::Find(type);
  const engine::StaticFieldInfo* s = t ? t->FindStatic(field) : nullptr;
  // A static field that holds something other than a component yields null through the cast.
  return s ? dynamic_cast<engine::Component*>(s->get().object()) : nullptr;
}

engine::Component* ComponentOf(const engine::GameObject* go, std::string_view type) {
  return go ? go->GetComponent(type) : nullptr;
}

engine::Value Field(const engine::Component* c, std::string_view field) {
  const engine::FieldInfo* f = c ? FindField(c, field) : nullptr;
  return f ? f->get(c) : engine::Value();
}

engine::GameObject* FieldObject(const engine::Component* c, std::string_view field) {
  engine::Object* o = Field(c, field).object();
  if (auto* g = dynamic_cast<engine::GameObject*>(o)) return g;
  if (auto* k = dynamic_cast<engine::Component*>(o)) return k->gameObject();
  return nullptr;
}

bool SetField(engine::Component* c, std::string_view field, const engine::Value& value) {
  const engine::FieldInfo* f = c ? FindField(c, field) : nullptr;
  if (!f) return false;
  PlainContext ctx;
  f->load(c, ToJson(value), ctx);
  // True means the field was found; it does not report whether load could use the value.
  return true;
}

bool CallOp(engine::Component* c, std::string_view op, const engine::Value& arg) {
  if (!c) return false;
  for (const engine::TypeInfo* t = engine::Registry::Of(typeid(*c)); t; t = t->base)
    if (const engine::OpInfo* o = t->FindOp(op)) {
      o->call(c, arg);
      return true;
    }
  return false;
}

}  // namespace game::late
