#pragma once
// Scene and prefab files (JSON) turned into objects and components through the registry.
//
// An object:
//   { "name": "GameManager", "tag": "Untagged", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],      (local)
//     "components": [ { "type": "GameStat", "enabled": true, "fields": { ... } } ],
//     "children": [ ... ] }
// A prefab instance: { "prefab": "prefabs/person", ...the keys above override the prefab's root
//   (components are matched by type and their fields merged, children are added)...,
//   "edits": { "Body/Head": { "tag": "Head", "components": [ ... ] } } }
// A scene file: { "name": "Menu Scene", "objects": [ ... ] }. A prefab file is one object.
//
// Reference fields hold paths: "Canvas/FailPanel" (an object), "GameManager:GameStat" (a
// component). In a scene a path starts at a root object; in a prefab it starts below the prefab's
// root, and "." is the root itself. "prefab:prefabs/blood" is a prefab's template (what
// Instantiate copies), "prefab:prefabs/car:Rigidbody" a component on it. Errors name the file,
// the object path and the field. Objects nest at most 100 deep, counting through the prefabs they
// instance; a prefab that contains or refers to itself is an error naming the cycle's members.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Scene;

namespace data {

// A generated file names the tool that writes it ("generator": "tools/gen_levels.py") at its top
// level. Every loader accepts the field and nothing reads it.
inline constexpr std::string_view kGeneratorField = "generator";

// A content file's bytes; ContentError naming the file and the cause when it cannot be read ("is
// a folder", "cannot be read: permission denied").
std::string ReadContentFile(const std::filesystem::path& file);

// Reads and parses a JSON file; ContentError naming the file when it cannot, with the line and
// column of a parse error (nesting deeper than kMaxJsonDepth is one). A top-level kGeneratorField
// is checked to be a non-empty string and dropped, so the loaders that check their fields never
// see it; anywhere deeper it is an unknown field like any other.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

// Bounds on the numbers of content files, far past any real value, so that a slip (a position of
// 1e300) is an error and not a far-away object: positions (metres), Euler angles (degrees) and
// scales lie within +-kMaxCoordinate, every other number within +-kMaxNumber. Real content keeps
// them within 1.5e3 and 3e4 (a wheel's spring).
inline constexpr double kMaxCoordinate = 1e6;
inline constexpr double kMaxNumber = 1e9;

// What is wrong with the first number in `value` (itself, or anywhere in its lists and objects)
// that lies past +-limit ("1e+300 is out of range (more than 1e+06 either way)"); empty when none.
std::optional<std::string> NumberOutOfRange(const nlohmann::json& value, double limit);

// Builds every object of a parsed scene file into `scene`, resolves references, then activates
// the roots: every object is active before the first Awake, then Awake and OnEnable run in
// scene order.
void BuildScene(const nlohmann::json& doc, const std::string& file, Scene* scene);

// A prefab as a template object (never in play), loaded once per content path and kept until
// ResetAll. Throws ContentError.
GameObject* LoadPrefab(std::string_view contentPath);

// Builds a prefab file straight into the active scene as a live object named
// "<root name>(Clone)", awake at return. No template is kept, so what it loaded goes with the
// object. Throws ContentError.
GameObject* InstantiateFile(std::string_view contentPath);

}  // namespace data
}  // namespace engine
