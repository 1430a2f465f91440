#pragma once
// Materials: a shader name, a main colour (with alpha), a texture name, and named float and
// colour properties the shader reads ("_DissolveAmount", "_Exposure", "_Tint"...). Materials
// from content/materials/<name>.json are shared by name:
//   { "shader": "Standard", "color": [1, 1, 1, 1], "texture": "brick", "renderQueue": 2000,
//     "floats": { "_DissolveAmount": 0 }, "colors": { "_EmissionColor": [0, 0, 0, 1] } }
// A render queue of 2500 or more draws after the opaque geometry, blended; without one a shader
// name containing "Transparent", "Fade", "Particles" or "Sprites" means 3000, else 2000.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class Material {
 public:
  std::string name;
  std::string shader = "Standard";
  Color color{1, 1, 1, 1};
  std::string texture;
  int renderQueue = 2000;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;

  Material() = default;
  Material(std::string n, std::string s) : name(std::move(n)), shader(std::move(s)) {}

  bool transparent() const { return renderQueue >= 2500; }

  // "_Color" is the main colour.
  bool HasProperty(std::string_view prop) const;
  float GetFloat(std::string_view prop) const;  // 0 when absent
  void SetFloat(std::string_view prop, float v);
  Color GetColor(std::string_view prop) const;  // white when absent
  void SetColor(std::string_view prop, Color c);

  // A copy of this material, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  // The shared material of that name: one added with Add, else content/materials/<name>.json,
  // loaded once (until ResetAll, which also forgets every change made to shared materials).
  // "Default", "Default-Particle" and "Default-Sprite" are built in (plain white; the last two
  // blended) when there is no such file. Throws ContentError naming
  // the file and field.
  static std::shared_ptr<Material> Load(std::string_view name);
  static void Add(std::shared_ptr<Material> m);
  // Parses a material file's contents; `file` names it in errors.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& doc, std::string name, const std::string& file);
};

using MaterialRef = std::shared_ptr<Material>;

// Material fields read and write the shared material's name.
template <>
struct FieldCodec<MaterialRef> : PlainCodec<MaterialRef> {
  static Value Get(const MaterialRef& m) { return m ? Value(m->name) : Value(); }
  static void Load(MaterialRef& f, const nlohmann::json& j, LoadContext&) {
    f = LoadContext::IsNull(j) ? nullptr : Material::Load(LoadContext::String(j));
  }
};

}  // namespace engine
