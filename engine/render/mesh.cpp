/*
 * Builds the six primitive shapes in code and bakes model files out of them. Round shapes come
 * from a profile turned around Y, the cube and the flat shapes from their own builders, and each
 * gets its bounds before it is shared. Load answers primitive names first, then looks up the model
 * file in a mutex-guarded cache, and otherwise parses it and copies each part's primitive,
 * transformed, into a single mesh. Finished meshes are handed out as pointers to const, so sharing
 * them needs no further locking.
 */
#include "engine/render/mesh.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// A point of a profile turned around the Y axis.
struct ProfilePoint {
  float r, y;    // radius and height
  float nr, ny;  // normal in the (radius, height) plane
  float v;       // texture coordinate along the profile
};

// Turns a top-to-bottom profile around Y. Neighbouring points at the same place (a hard edge)
// make no band; a point on the axis makes a fan.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  // Indices are offset by the vertices already there, so a profile can be appended to a mesh that
  // isn't empty.
  uint32_t base = uint32_t(m.positions.size());
  int ring = segments + 1;  // the seam is doubled for the uvs
  for (const ProfilePoint& p : profile)
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * float(j) / float(segments);
      float c = std::cos(a), s = std::sin(a);
      // The last column repeats the first with exact values; the rounded sine of a full turn isn't
      // quite 0 and would leave a hairline crack at the seam.
      if (j == segments) c = 1, s = 0;
      m.positions.emplace_back(p.r * c, p.y, p.r * s);
      m.normals.push_back(glm::normalize(Vec3(p.nr * c, p.ny, p.nr * s)));
      m.uv.emplace_back(float(j) / float(segments), p.v);
    }
  auto& tri = m.submeshes[0];
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint &up = profile[k], &down = profile[k + 1];
    if (up.r == down.r && up.y == down.y) continue;
    for (int j = 0; j < segments; ++j) {
      uint32_t a = base + uint32_t(k * ring + j), b = a + 1;
      uint32_t d = base + uint32_t((k + 1) * ring + j), c = d + 1;
      // Each cell is two triangles, one with its edge on the upper ring and one on the lower.
      // Where a ring has radius 0 that edge shrinks to a point, so its triangle is left out and
      // the other one forms the fan.
      if (up.r > 0) tri.insert(tri.end(), {a, b, d});
      if (down.r > 0) tri.insert(tri.end(), {b, c, d});
    }
  }
}

// A hemisphere-capped profile: a sphere when `half` is 0, else a capsule whose cylinder runs
// from -half to +half.
std::vector<ProfilePoint> RoundProfile(float radius, float half, int rings) {
  std::vector<ProfilePoint> p;
  float total = 2 * half + kPi * radius;  // profile length, for v
  auto add = [&](float lat, float yOff) {  // lat from +pi/2 (top) to -pi/2
    float r = radius * std::cos(lat), y = radius * std::sin(lat);
    // The cosine at a rounded pi/2 is tiny but not 0; snapping it puts the poles exactly on the
    // axis, where Lathe tests the radius.
    if (std::abs(r) < 1e-6f) r = 0;
    // Distance along the profile from the top; the lower cap also counts the cylinder. With radius
    // 0.5 and half 0.5 the total is about 2.571: the upper equator lies at 0.785 (v 0.695), the
    // lower at 1.785 (v 0.305).
    float along = (yOff > 0 ? 0 : 2 * half) + (kPi / 2 - lat) * radius;
    p.push_back({r, y + yOff, std::cos(lat), std::sin(lat), 1 - along / total});
  };
  int halfRings = rings / 2;
  // Both loops include the equator, so 16 rings give 18 points. In a capsule the two equators span
  // the cylinder wall; in a sphere they coincide and Lathe skips the band between them.
  for (int i = 0; i <= halfRings; ++i) add(kPi / 2 - kPi * float(i) / float(rings), half);
  for (int i = halfRings; i <= rings; ++i) add(kPi / 2 - kPi * float(i) / float(rings), -half);
  return p;
}

Mesh MakeLathe(std::string name, const std::vector<ProfilePoint>& profile, int segments) {
  Mesh m;
  m.name = std::move(name);
  m.submeshes.resize(1);
  Lathe(m, profile, segments);
  return m;
}

Mesh MakeCube() {
  Mesh m;
  m.name = "Cube";
  m.submeshes.resize(1);
  const std::array<Vec3, 6> faces = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                     Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
  // Each face has its own four vertices, 24 in all, because a corner shared between faces could
  // hold only one normal.
  for (Vec3 n : faces) {
    // The top and bottom faces need a fixed tangent, since the cross product of Y with their
    // normal is zero.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
    Vec3 v = glm::cross(n, u);  // cross(u, v) == n
    uint32_t base = uint32_t(m.positions.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (Vec2 c : corners) {
      // For n = (0, 0, 1), u is +X and v is +Y, so corner (-1, -1) lands at (-0.5, -0.5, 0.5).
      m.positions.push_back(0.5f * (n + c.x * u + c.y * v));
      m.normals.push_back(n);
      m.uv.emplace_back((c.x + 1) / 2, (c.y + 1) / 2);
    }
    m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

// A grid of cells x cells over [-size/2, size/2]²: in XZ facing +Y, or in XY facing -Z.
Mesh MakeGrid(std::string name, float size, int cells, bool facingUp) {
  Mesh m;
  m.name = std::move(name);
  m.submeshes.resize(1);
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) {
      float s = float(i) / float(cells), t = float(j) / float(cells);
      float a = (s - 0.5f) * size, b = (t - 0.5f) * size;
      m.positions.push_back(facingUp ? Vec3(a, 0, b) : Vec3(a, b, 0));
      m.normals.push_back(facingUp ? Vec3(0, 1, 0) : Vec3(0, 0, -1));
      m.uv.emplace_back(s, t);
    }
  // A row holds cells + 1 vertices, one more than its cells; a stride of cells would join the
  // wrong corners.
  auto idx = [&](int i, int j) { return uint32_t(i * (cells + 1) + j); };
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      // Step along the second axis first: cross(second, first) is the normal for both layouts.
      uint32_t p = idx(i, j), q = idx(i, j + 1), r = idx(i + 1, j + 1), s = idx(i + 1, j);
      m.submeshes[0].insert(m.submeshes[0].end(), {p, q, r, p, r, s});
    }
  return m;
}

Mesh Build(PrimitiveType t) {
  Mesh m;
  switch (t) {
    case PrimitiveType::Sphere: m = MakeLathe("Sphere", RoundProfile(0.5f, 0, 16), 24); break;
    case PrimitiveType::Capsule: m = MakeLathe("Capsule", RoundProfile(0.5f, 0.5f, 16), 24); break;
    case PrimitiveType::Cylinder:
      // Each rim appears twice, once with the cap's normal and once with the side's, which keeps
      // the edge hard. Both points share a place, so no band is made between them. The v stays
      // constant across a cap.
      m = MakeLathe("Cylinder",
                    {{0, 1, 0, 1, 1}, {0.5f, 1, 0, 1, 1}, {0.5f, 1, 1, 0, 1},
                     {0.5f, -1, 1, 0, 0}, {0.5f, -1, 0, -1, 0}, {0, -1, 0, -1, 0}},
                    24);
      break;
    case PrimitiveType::Cube: m = MakeCube(); break;
    case PrimitiveType::Plane: m = MakeGrid("Plane", 10, 10, true); break;
    case PrimitiveType::Quad: m = MakeGrid("Quad", 1, 1, false); break;
  }
  m.RecalculateBounds();
  return m;
}

const std::map<std::string, PrimitiveType, std::less<>>& PrimitiveNames() {
  static const std::map<std::string, PrimitiveType, std::less<>> names = {
      {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
      {"Cube", PrimitiveType::Cube},     {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
  return names;
}

// Keyed by the file's path rather than the name asked for, so names that lead to the same file
// share one mesh.
struct ModelCache {
  std::mutex mu;
  std::map<std::string, MeshRef, std::less<>> byFile;
};
ModelCache& Models() {
  static ModelCache c;
  return c;
}
// Forgets loaded models only; primitives live in their own static array and survive a reset.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] {
    std::lock_guard lock(Models().mu);
    Models().byFile.clear();
  });
  return true;
}();

Vec3 Vec3Of(const nlohmann::json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw ContentError(where + ": expected [x, y, z]");
  if (auto bad = data::NumberOutOfRange(j, data::kMaxCoordinate)) throw ContentError(where + ": " + *bad);
  return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

MeshRef LoadModel(const std::filesystem::path& file, std::string name) {
  nlohmann::json doc = data::ReadJsonFile(file);
  const std::string f = file.string();
  if (!doc.is_object()) throw ContentError(f + ": a model file is an object with \"parts\"");
  // Unknown fields are refused here and in each part, so a misspelt optional field is an error
  // instead of a silent default.
  for (auto& [k, v] : doc.items())
    if (k != "name" && k != "parts") throw ContentError(f + ": unknown field \"" + k + "\"");
  if (!doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty())
    throw ContentError(f + ": field \"parts\": expected a non-empty list of parts");

  Mesh m;
  // The name comes from the caller, not from the file's own "name", because a mesh field writes
  // this name out and must be able to load it back.
  m.name = std::move(name);
  const auto& parts = doc["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    std::string at = f + ": parts[" + std::to_string(i) + "]";
    if (!part.is_object()) throw ContentError(at + ": expected an object");
    // From here on the part's errors carry its name as well as its index.
    if (part.contains("name") && part["name"].is_string()) at += " (" + part["name"].get<std::string>() + ")";
    auto field = [&](const char* k) { return at + ": field \"" + k + "\""; };
    for (auto& [k, v] : part.items())
      if (k != "name" && k != "primitive" && k != "position" && k != "rotation" && k != "scale" && k != "material")
        throw ContentError(at + ": unknown field \"" + k + "\"");
    if (!part.contains("primitive") || !part["primitive"].is_string()) throw ContentError(field("primitive") + ": missing");
    std::string prim = part["primitive"].get<std::string>();
    auto pt = PrimitiveNames().find(prim);
    if (pt == PrimitiveNames().end()) throw ContentError(field("primitive") + ": unknown primitive \"" + prim + "\"");
    Vec3 pos = part.contains("position") ? Vec3Of(part["position"], field("position")) : Vec3(0);
    Vec3 rot = part.contains("rotation") ? Vec3Of(part["rotation"], field("rotation")) : Vec3(0);
    Vec3 scale = part.contains("scale") ? Vec3Of(part["scale"], field("scale")) : Vec3(1);
    // A zero would also divide by zero when the normals are scaled below.
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) throw ContentError(field("scale") + ": a zero scale flattens the part");
    std::string material = "Default";
    if (part.contains("material")) {
      if (!part["material"].is_string()) throw ContentError(field("material") + ": expected a material name");
      material = part["material"].get<std::string>();
    }

    // Finds the sub-mesh of this material or opens a new one. materials and submeshes grow
    // together, so the same index belongs to both.
    size_t sub = 0;
    while (sub < m.materials.size() && m.materials[sub] != material) ++sub;
    if (sub == m.materials.size()) {
      m.materials.push_back(material);
      m.submeshes.emplace_back();
    }
    // The returned pointer is a temporary, but the reference stays valid because Primitive's
    // static array keeps the mesh alive.
    const Mesh& src = *Mesh::Primitive(pt->second);
    Quat q = Euler(rot);
    uint32_t base = uint32_t(m.positions.size());
    for (size_t v = 0; v < src.positions.size(); ++v) {
      // Scale first, then rotation, then position: the scale acts along the primitive's own axes.
      m.positions.push_back(pos + q * (src.positions[v] * scale));
      // Normals divide by the scale to stay perpendicular to a stretched surface: scale (2, 1, 1)
      // turns (0.707, 0.707, 0) into (0.447, 0.894, 0). The quotient has lost unit length, hence
      // the normalize.
      m.normals.push_back(glm::normalize(q * (src.normals[v] / scale)));
      m.uv.push_back(src.uv[v]);
    }
    // An odd number of negative axes mirrors the part and reverses its winding, so two corners are
    // swapped to keep triangles facing out. (-1, 1, 1) mirrors; (-1, -1, 1) is only a half turn.
    bool mirrored = scale.x * scale.y * scale.z < 0;
    auto& dst = m.submeshes[sub];
    for (size_t k = 0; k + 2 < src.submeshes[0].size(); k += 3) {
      uint32_t a = base + src.submeshes[0][k], b = base + src.submeshes[0][k + 1], c = base + src.submeshes[0][k + 2];
      if (mirrored) std::swap(b, c);
      dst.insert(dst.end(), {a, b, c});
    }
  }
  m.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : submeshes) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    // An empty mesh has no first vertex to start from, so it gets default bounds.
    bounds = {};
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (Vec3 p : positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
}

MeshRef Mesh::Primitive(PrimitiveType type) {
  // All six are built on the first call, whichever is asked for, and the language makes that
  // initialisation thread-safe. The index is the enum's value, so a new primitive must also grow
  // the array and the loop.
  static const std::array<MeshRef, 6> meshes = [] {
    std::array<MeshRef, 6> a;
    for (int i = 0; i < 6; ++i) a[size_t(i)] = std::make_shared<const Mesh>(Build(PrimitiveType(i)));
    return a;
  }();
  return meshes[size_t(type)];
}

MeshRef Mesh::Load(std::string_view name) {
  // Primitive names win over a model file of the same name.
  if (auto it = PrimitiveNames().find(name); it != PrimitiveNames().end()) return Primitive(it->second);
  std::filesystem::path file = Content::File(name);
  std::string key = file.string();
  {
    std::lock_guard lock(Models().mu);
    if (auto it = Models().byFile.find(key); it != Models().byFile.end()) return it->second;
  }
  if (std::error_code ec; !std::filesystem::exists(file, ec))
    throw ContentError(key + ": no mesh \"" + std::string(name) + "\" (a primitive or a model file)");
  // Parsed without the lock, so two threads may both build the mesh; emplace then keeps the first
  // and both return it.
  MeshRef m = LoadModel(file, std::string(name));
  std::lock_guard lock(Models().mu);
  return Models().byFile.emplace(key, m).first->second;
}

}  // namespace engine
