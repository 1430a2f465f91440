/*
 * Turns material files into shared objects and keeps them by name. Load looks in a mutex-guarded
 * cache, then on disk, then among a few built-in names, and stores what it finds; Add puts a
 * material made in code into the same cache. Because callers get the same pointer, a Set call on a
 * loaded material shows everywhere it is used, and Clone gives a private copy to change instead.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include <mutex>

#include "engine/core/engine.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"

namespace engine {
namespace {

struct MaterialCache {
  std::mutex mu;
  std::map<std::string, MaterialRef, std::less<>> byName;
};
MaterialCache& Cache() {
  static MaterialCache c;
  return c;
}
// Reset only empties the map: materials still held elsewhere stay alive, but the next Load of
// their name builds a new object.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] {
    std::lock_guard lock(Cache().mu);
    Cache().byName.clear();
  });
  return true;
}();

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Both failures are rethrown with `where` in front, so the message names the file and field.
Color ColorOf(const nlohmann::json& j, const std::string& where) {
  if (auto bad = data::NumberOutOfRange(j, data::kMaxNumber)) throw ContentError(where + ": " + *bad);
  try {
    return LoadContext::ColorValue(j);
  } catch (const std::exception& e) {
    throw ContentError(where + ": " + e.what());
  }
}

}  // namespace

bool Material::HasProperty(std::string_view p) const {
  return p == "_Color" || floats.find(p) != floats.end() || colors.find(p) != colors.end();
}

float Material::GetFloat(std::string_view p) const {
  auto it = floats.find(p);
  return it == floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view p, float v) {
  // The lookup takes the string_view as it is; a std::string is built only for a new key.
  if (auto it = floats.find(p); it != floats.end()) it->second = v;
  else floats.emplace(std::string(p), v);
}

Color Material::GetColor(std::string_view p) const {
  if (p == "_Color") return color;
  auto it = colors.find(p);
  return it == colors.end() ? Color{} : it->second;
}

void Material::SetColor(std::string_view p, Color c) {
  if (p == "_Color") color = c;
  else if (auto it = colors.find(p); it != colors.end()) it->second = c;
  else colors.emplace(std::string(p), c);
}

// The copy is not put in the cache, so Load never returns it unless it is passed to Add.
MaterialRef Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

MaterialRef Material::FromJson(const nlohmann::json& doc, std::string name, const std::string& file) {
  if (!doc.is_object()) throw ContentError(file + ": a material file is an object");
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  // Needed because an explicit 2000 looks the same as the default value.
  bool queueSet = false;
  for (auto& [k, v] : doc.items()) {
    std::string at = file + ": field \"" + k + "\"";
    if (k == "shader" || k == "texture") {
      if (!v.is_string()) throw ContentError(at + ": expected a string");
      (k == "shader" ? m->shader : m->texture) = v.get<std::string>();
    } else if (k == "color") {
      m->color = ColorOf(v, at);
    } else if (k == "renderQueue") {
      if (!v.is_number_integer()) throw ContentError(at + ": expected a whole number");
      if (auto bad = data::NumberOutOfRange(v, data::kMaxNumber)) throw ContentError(at + ": " + *bad);
      m->renderQueue = v.get<int>();
      queueSet = true;
    } else if (k == "floats") {
      if (!v.is_object()) throw ContentError(at + ": expected an object of numbers");
      for (auto& [p, f] : v.items()) {
        if (!f.is_number()) throw ContentError(at + ": \"" + p + "\": expected a number");
        if (auto bad = data::NumberOutOfRange(f, data::kMaxNumber)) throw ContentError(at + ": \"" + p + "\": " + *bad);
        m->floats[p] = f.get<float>();
      }
    } else if (k == "colors") {
      if (!v.is_object()) throw ContentError(at + ": expected an object of colours");
      for (auto& [p, c] : v.items()) m->colors[p] = ColorOf(c, at + ": \"" + p + "\"");
    } else {
      throw ContentError(file + ": unknown field \"" + k + "\"");
    }
  }
  // Decided after the loop, when the shader is known whatever the order of the keys:
  // "Particles/Standard Unlit" gives 3000, "Standard" 2000. An explicit renderQueue wins over the
  // shader name.
  if (!queueSet) {
    const std::string& s = m->shader;
    bool blended = Contains(s, "Transparent") || Contains(s, "Fade") || Contains(s, "Particles") || Contains(s, "Sprites");
    m->renderQueue = blended ? 3000 : 2000;
  }
  return m;
}

MaterialRef Material::Load(std::string_view name) {
  {
    // The lock is dropped before the file is read, so slow parsing doesn't hold up other lookups.
    std::lock_guard lock(Cache().mu);
    if (auto it = Cache().byName.find(name); it != Cache().byName.end()) return it->second;
  }
  std::filesystem::path file = Content::Root() / "materials" / (std::string(name) + ".json");
  MaterialRef m;
  if (std::error_code ec; std::filesystem::exists(file, ec)) {
    m = FromJson(data::ReadJsonFile(file), std::string(name), file.string());
  } else if (name == "Default") {
    m = std::make_shared<Material>("Default", "Standard");
  } else if (name == "Default-Particle" || name == "Default-Sprite") {
    m = std::make_shared<Material>(std::string(name), name == "Default-Sprite" ? "Sprites/Default" : "Particles/Standard Unlit");
    // Set by hand, since the shader-name rule runs only in FromJson and the constructor leaves
    // 2000.
    m->renderQueue = 3000;
  } else {
    // Nothing is cached on failure, so a later Load tries again and can succeed after an Add.
    throw ContentError(file.string() + ": no material \"" + std::string(name) + "\"");
  }
  std::lock_guard lock(Cache().mu);
  // If another thread stored this name meanwhile, emplace keeps that entry and ours is dropped, so
  // both callers share one object.
  return Cache().byName.emplace(std::string(name), m).first->second;
}

void Material::Add(MaterialRef m) {
  if (!m) return;
  std::lock_guard lock(Cache().mu);
  // Replaces an entry of the same name; holders of the old material keep it. The name is still
  // readable here because std::move is only a cast and the pointer moves in the assignment, after
  // the key is looked up.
  Cache().byName[m->name] = std::move(m);
}

}  // namespace engine
