// Meshes, models, materials and their instancing, renderers' bounds, lights, sky and fog.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>

#include "core_fixture.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// SNIPER_TEST_FIXTURES comes from the build as a path; content names in this test file resolve
// under its render folder unless a test sets another root.
std::filesystem::path RenderFixtures() { return std::filesystem::path(SNIPER_TEST_FIXTURES) / "render"; }

class RenderModelTest : public coretest::CoreTest {
 protected:
  // The base set-up runs first, so the root chosen here is the one in force when a test body
  // starts. Tests that need the game's own content call SetRoot again themselves.
  void SetUp() override {
    CoreTest::SetUp();
    Content::SetRoot(RenderFixtures());
  }
};

// The flags start at their passing values and Check only ever flips them, so a mesh with no
// vertices and no triangles reports closed with zero volume. Test volume or area as well when
// emptiness matters.
struct MeshCheck {
  bool closed = true;          // every edge shared by exactly two triangles, opposite ways
  bool unitNormals = true;
  bool windingMatchesNormals = true;
  bool degenerate = false;
  // Only meaningful for a closed mesh: on an open sheet the sum depends on where the sheet lies
  // relative to the origin.
  double volume = 0;           // signed: positive when the triangles face outwards
  double area = 0;
};

// Checks a mesh with vertices welded by position, so uv seams and hard edges do not count as
// holes.
MeshCheck Check(const Mesh& m) {
  MeshCheck c;
  // Keys are positions in steps of 0.0001: x = 0.5 and x = 0.50001 both round to 5000 and weld.
  // Rounding has borders, so two points astride one stay apart however close they are.
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> id(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 p = m.positions[i] * 1e4f;
    auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    // The size is read before the insertion, so new positions get ids 0, 1, 2 and so on. For a
    // position already seen, emplace inserts nothing and returns the earlier entry, which gives
    // the duplicate the first vertex's id.
    id[i] = weld.emplace(key, int(weld.size())).first->second;
    // Normals are indexed by position, so the mesh must have at least as many normals as
    // positions.
    if (std::abs(glm::length(m.normals[i]) - 1.0f) > 1e-4f) c.unitNormals = false;
  }
  std::map<std::pair<int, int>, int> edges;
  // Edges from all submeshes go into one map, so a shell whose faces are split between materials
  // still counts as closed.
  for (const auto& sub : m.submeshes)
    for (size_t t = 0; t + 2 < sub.size(); t += 3) {
      uint32_t ia = sub[t], ib = sub[t + 1], ic = sub[t + 2];
      Vec3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
      // The cross product points to the side the vertex order faces, and its length is twice the
      // triangle's area, hence the halving in the area sum.
      Vec3 n = glm::cross(b - a, cc - a);
      if (glm::length(n) < 1e-9f) c.degenerate = true;
      // Summing the three vertex normals lets smooth shading tilt each one away from the face, as
      // long as together they stay on its side. A zero-area triangle gives 0 here and fails this
      // check too.
      if (glm::dot(n, m.normals[ia] + m.normals[ib] + m.normals[ic]) <= 0) c.windingMatchesNormals = false;
      // Signed volume of the tetrahedron from the origin to this triangle. For the unit cube each
      // face has area 1 at distance 0.5 and adds 1/6, so six faces make 1. Inward-facing triangles
      // subtract.
      c.volume += glm::dot(a, glm::cross(b, cc)) / 6.0;
      c.area += glm::length(n) / 2.0;
      // Edges are directed and use welded ids, so two neighbours wound the same way record their
      // common edge once in each direction.
      edges[{id[ia], id[ib]}]++;
      edges[{id[ib], id[ic]}]++;
      edges[{id[ic], id[ia]}]++;
    }
  // A missing reverse means a hole. A count of 2 means a neighbour is wound the wrong way or more
  // than two triangles meet at the edge.
  for (auto& [e, count] : edges) {
    auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1) c.closed = false;
  }
  return c;
}

TEST_F(RenderModelTest, SolidPrimitivesAreClosedFaceOutAndHaveTheirVolume) {
  const double pi = 3.14159265358979;
  // Expected volumes use radius 0.5: the cylinder is 2 high, about 1.571; the capsule is a
  // straight part 1 high plus two half spheres, about 0.785 + 0.524 = 1.309. Extents are half
  // sizes, so 1 in y means 2 units tall.
  struct Case {
    const char* name;
    double volume;
    Vec3 extents;
  } cases[] = {
      {"Cube", 1.0, Vec3(0.5f)},
      {"Sphere", 4.0 / 3 * pi * 0.125, Vec3(0.5f)},
      {"Cylinder", pi * 0.25 * 2, Vec3(0.5f, 1, 0.5f)},
      {"Capsule", pi * 0.25 * 1 + 4.0 / 3 * pi * 0.125, Vec3(0.5f, 1, 0.5f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MeshRef m = Mesh::Load(k.name);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, k.name);
    // A fatal check, because Check reads a normal for each position and would run past the end of
    // a shorter array.
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->uv.size(), m->positions.size());
    MeshCheck c = Check(*m);
    EXPECT_TRUE(c.closed);
    EXPECT_TRUE(c.unitNormals);
    EXPECT_TRUE(c.windingMatchesNormals);
    EXPECT_FALSE(c.degenerate);
    EXPECT_NEAR(c.volume, k.volume, k.volume * 0.03);  // tessellation loses a little
    EXPECT_NEAR(m->bounds.center.y, 0, 1e-5);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m->bounds.extents[i], k.extents[i], 1e-4);
    for (const auto& sub : m->submeshes)
      for (uint32_t i : sub) ASSERT_LT(i, m->positions.size());
  }
}

// Both shapes are open sheets whose border edges have no reverse, so closed and volume are not
// tested; area and an exact normal on every vertex stand in for them.
TEST_F(RenderModelTest, PlaneAndQuadFaceTheirWay) {
  struct Case {
    const char* name;
    Vec3 normal;
    double area;
  } cases[] = {{"Plane", Vec3(0, 1, 0), 100}, {"Quad", Vec3(0, 0, -1), 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MeshRef m = Mesh::Load(k.name);
    MeshCheck c = Check(*m);
    EXPECT_TRUE(c.windingMatchesNormals);
    EXPECT_TRUE(c.unitNormals);
    EXPECT_NEAR(c.area, k.area, 1e-3);
    for (Vec3 n : m->normals) EXPECT_EQ(n, k.normal);
  }
}

TEST_F(RenderModelTest, ModelPartsBakeIntoOneSubMeshPerMaterial) {
  MeshRef m = Mesh::Load("models/mirrored");
  ASSERT_TRUE(m);
  EXPECT_EQ(m, Mesh::Load("models/mirrored")) << "loaded once";
  ASSERT_EQ(m->submeshes.size(), 2u);
  EXPECT_EQ(m->materials, (std::vector<std::string>{"Paint", "Glass"}));
  // Both cubes use the first material, so its submesh must hold exactly two cubes' worth of
  // indices.
  EXPECT_EQ(m->submeshes[0].size(), 2 * Mesh::Load("Cube")->submeshes[0].size());
  MeshCheck c = Check(*m);
  EXPECT_TRUE(c.closed);
  EXPECT_TRUE(c.unitNormals);
  EXPECT_TRUE(c.windingMatchesNormals) << "a mirrored part keeps facing out";
  // The cubes add 1 and 2 and the sphere about 0.524, 3.524 in all. Mirroring reverses triangle
  // order; if baking did not turn it back, the tall cube would count as -2 and the total would be
  // near -0.48.
  EXPECT_NEAR(c.volume, 1 + 2 + 4.0 / 3 * 3.14159265 * 0.125, 0.05);
  // Left cube spans x -1.5..-0.5, the mirrored tall one y -1..1, the sphere tops out at 2.5.
  EXPECT_NEAR(m->bounds.min().x, -1.5f, 1e-4f);
  EXPECT_NEAR(m->bounds.max().x, 1.5f, 1e-4f);
  EXPECT_NEAR(m->bounds.min().y, -1.0f, 1e-4f);
  EXPECT_NEAR(m->bounds.max().y, 2.5f, 5e-3f);  // the turned sphere's pole is off the top
}

TEST_F(RenderModelTest, TheGamesModelsLoadAndStandOnTheirOrigin) {
  Content::SetRoot(SNIPER_CONTENT_DIR);
  struct Case {
    const char* name;
    float minHeight, maxHeight;
  } cases[] = {{"models/person", 1.6f, 1.9f}, {"models/car", 1.2f, 1.6f}, {"models/building", 11, 13},
               {"models/rifle", 0.1f, 0.4f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MeshRef m = Mesh::Load(k.name);
    MeshCheck c = Check(*m);
    EXPECT_TRUE(c.unitNormals);
    EXPECT_TRUE(c.windingMatchesNormals);
    EXPECT_GT(m->submeshes.size(), 1u);
    // Meshes carry material names only, so loading each one here catches a model that names a
    // material with no valid file.
    for (const std::string& mat : m->materials) EXPECT_NO_THROW(Material::Load(mat)) << mat;
    float height = m->bounds.size().y;
    EXPECT_GE(height, k.minHeight);
    EXPECT_LE(height, k.maxHeight);
  }
  // People and cars stand on the ground at their origin.
  EXPECT_NEAR(Mesh::Load("models/person")->bounds.min().y, 0, 0.01f);
  EXPECT_NEAR(Mesh::Load("models/car")->bounds.min().y, 0, 0.01f);
}

TEST_F(RenderModelTest, BadModelFilesNameFilePartAndField) {
  // Each fragment is searched for on its own, so the wording and order of the message may change
  // as long as file, part and field stay in it.
  struct Case {
    const char* name;
    std::vector<std::string> expect;
  } cases[] = {
      {"bad_primitive", {"bad_primitive.json", "parts[1]", "tip", "primitive", "Cone"}},
      {"bad_scale", {"bad_scale.json", "parts[1]", "flat", "scale"}},
      {"bad_field", {"bad_field.json", "parts[1]", "lid", "colour"}},
      {"bad_position", {"bad_position.json", "parts[1]", "arm", "position"}},
      {"no_parts", {"no_parts.json", "parts"}},
      {"broken", {"broken.json", "JSON"}},
      {"nowhere", {"nowhere.json", "no mesh"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      Mesh::Load(std::string("models/") + k.name);
      // Records a failure without throwing, so the loop still goes on to the remaining files. An
      // exception of another type is not caught below and fails the whole test.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      for (const std::string& part : k.expect) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderModelTest, MaterialInstancesLeaveTheSharedOneAlone) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->mesh = rb->mesh = Mesh::Load("Cube");
  MaterialRef shared = Material::Load("Dissolve");
  ra->set_sharedMaterial(shared);
  rb->set_sharedMaterial(shared);

  // The first call to material() copies the shared material and puts the copy in the renderer's
  // own slot, so sharedMaterial() returns the copy from then on and later calls make no new one.
  Material* mine = ra->material();
  EXPECT_NE(mine, shared.get());
  EXPECT_EQ(mine->name, "Dissolve (Instance)");
  EXPECT_FLOAT_EQ(mine->GetFloat("_DissolveAmount"), 0.25f) << "starts as a copy";
  mine->SetFloat("_DissolveAmount", 1.0f);
  mine->color.a = 0.5f;
  EXPECT_FLOAT_EQ(shared->GetFloat("_DissolveAmount"), 0.25f);
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
  EXPECT_EQ(ra->material(), mine) << "copied once";
  EXPECT_EQ(ra->sharedMaterial().get(), mine);
  EXPECT_EQ(rb->sharedMaterial(), shared);

  // Changing the shared material reaches every renderer still on it, until ResetAll.
  shared->SetFloat("_DissolveAmount", 0.75f);
  EXPECT_FLOAT_EQ(rb->MaterialFor(0)->GetFloat("_DissolveAmount"), 0.75f);
  EXPECT_EQ(Material::Load("Dissolve"), shared);
  // The 0.75 was written into the loaded material itself, so Load keeps returning it until the
  // reset; the next Load has the file's 0.25 again. Only that fresh Load is used after this point.
  ResetAll();
  EXPECT_FLOAT_EQ(Material::Load("Dissolve")->GetFloat("_DissolveAmount"), 0.25f);
}

TEST_F(RenderModelTest, AClonedObjectGetsItsOwnInstanceWhenAsked) {
  GameObject* a = GameObject::Create("A");
  auto* ra = a->AddComponent<MeshRenderer>();
  ra->mesh = Mesh::Load("Cube");
  ra->set_sharedMaterial(Material::Load("Paint"));
  Material* mine = ra->material();
  // The clone starts out pointing at the very same instance. Its first material() call copies
  // again, although what it holds is already an instance, so whether a copy is due depends on the
  // renderer, not on the material.
  GameObject* copy = Instantiate(a);
  auto* rc = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(rc->sharedMaterial().get(), mine);
  Material* theirs = rc->material();
  EXPECT_NE(theirs, mine);
  theirs->color = Color{0, 1, 0, 1};
  EXPECT_EQ(mine->color, (Color{0.8f, 0.1f, 0.1f, 1}));
}

TEST_F(RenderModelTest, ModelRenderersTakeTheModelsMaterials) {
  GameObject* go = GameObject::Create("Statue");
  auto* r = go->AddComponent<MeshRenderer>();
  // No material is assigned to the renderer, so MaterialFor(i) falls back to the i-th material
  // named by the mesh. Calling materials() then makes instances, and fading one leaves the loaded
  // Glass at 0.3.
  r->mesh = Mesh::Load("models/mirrored");
  EXPECT_EQ(r->MaterialFor(0)->name, "Paint");
  EXPECT_EQ(r->MaterialFor(1)->name, "Glass");
  auto own = r->materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1]->name, "Glass (Instance)");
  own[1]->color.a = 0;
  EXPECT_FLOAT_EQ(Material::Load("Glass")->color.a, 0.3f);
}

TEST_F(RenderModelTest, MaterialFilesAreCheckedAndQueuedByShader) {
  EXPECT_FALSE(Material::Load("Paint")->transparent());
  EXPECT_TRUE(Material::Load("Glass")->transparent()) << "by shader name";
  EXPECT_FALSE(Material::Load("Dissolve")->transparent()) << "an explicit queue wins";
  EXPECT_EQ(Material::Load("Default")->color, (Color{1, 1, 1, 1}));
  // Only the first entry spells out std::pair; the loop takes its element type from that one and
  // the braced entries convert to it. For Missing, the second text is part of the message rather
  // than a field.
  for (auto [name, field] : {std::pair{"BadColor", "color"}, {"BadFloat", "_DissolveAmount"}, {"BadKey", "colour"},
                             {"Missing", "no material"}}) {
    SCOPED_TRACE(name);
    try {
      Material::Load(name);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(std::string(name) + ".json"), std::string::npos) << m;
      EXPECT_NE(m.find(field), std::string::npos) << m;
    }
  }
}

TEST_F(RenderModelTest, BoundsFollowTheObjectInWorldSpace) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->set_position(Vec3(10, 0, 0));
  GameObject* go = GameObject::Create("Box");
  // Everything is placed in local terms after parenting, so the world centre is the parent's (10,
  // 0, 0) plus (0, 1, 0).
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->set_localPosition(Vec3(0, 1, 0));
  go->transform()->set_localScale(Vec3(2, 4, 2));
  go->transform()->set_localEulerAngles(Vec3(0, 45, 0));
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Load("Cube");
  Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-4f);
  EXPECT_NEAR(b.center.y, 1, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2, 1e-4f);
  // Scale 2 makes the half sizes in x and z both 1; turned by 45 degrees, the box reaches cos 45 +
  // sin 45 = 1.414 along world x.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f) << "a turned box's corners reach further";

  auto* s = GameObject::Create("Sign")->AddComponent<SpriteRenderer>();
  s->size = Vec2(2, 1);
  s->transform()->set_position(Vec3(0, 3, 0));
  EXPECT_NEAR(s->bounds().extents.x, 1, 1e-5f);
  EXPECT_NEAR(s->bounds().extents.z, 0, 1e-5f);
}

TEST_F(RenderModelTest, SkyAndFogComeFromTheSceneAndResetWithEverythingElse) {
  Scene* scene = SceneManager::CreateScene("Render Scene");
  auto file = RenderFixtures() / "scene.json";
  data::BuildScene(data::ReadJsonFile(file), file.string(), scene);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
  EXPECT_EQ(RenderSettings::skybox, Material::Load("Glass"));
  EXPECT_EQ(RenderSettings::ambientLight, (Color{0.05f, 0.05f, 0.1f, 1}));
  // Linear fog between 10 and 110.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5), 1.0f);
  // 1 means no fog and 0 means full fog: (110 - 60) / (110 - 10) = 0.5.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(60), 0.5f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(500), 0.0f);

  // A night switch as the level set-up does it.
  RenderSettings::skybox = Material::Load("Paint");
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.02f;
  EXPECT_NEAR(RenderSettings::FogFactor(50), std::exp(-1.0f), 1e-5f);
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  EXPECT_NEAR(RenderSettings::FogFactor(50), std::exp(-1.0f), 1e-5f);
  // At distance 50 density times distance is 1, so both exponential modes give e^-1. At 100 it is
  // 2, and squaring gives e^-4 where the plain mode would give e^-2, which tells them apart.
  EXPECT_NEAR(RenderSettings::FogFactor(100), std::exp(-4.0f), 1e-5f);

  ResetAll();
  EXPECT_FALSE(RenderSettings::fog);
  // With fog off the factor is 1 at any distance; the default density of 0.01 would otherwise
  // leave almost nothing at 1000.
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(1000), 1.0f);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
  EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
  ASSERT_TRUE(RenderSettings::skybox);
  EXPECT_EQ(RenderSettings::skybox->name, "Default-Skybox");
}

// A scene's look does not outlive it: the next scene starts from the defaults, then sets its own.
TEST_F(RenderModelTest, LoadingAnotherSceneStartsFromTheDefaultLook) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("render_scenes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(RenderFixtures() / "scene.json", dir / "foggy.json",
                             std::filesystem::copy_options::overwrite_existing);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // scene is loaded.
  std::ofstream(dir / "plain.json") << R"({"name": "Plain", "objects": []})";
  SceneManager::SetBuildList({{"Foggy", dir / "foggy.json"}, {"Plain", dir / "plain.json"}});
  SceneManager::LoadSceneNow("Foggy");
  EXPECT_TRUE(RenderSettings::fog);
  // This colour is in neither scene file, so the check after loading Plain shows that run-time
  // changes are dropped as well as loaded ones.
  RenderSettings::fogColor = Color{0.1f, 0.1f, 0.2f, 1};  // set at run time, as a night level does
  SceneManager::LoadSceneNow("Plain");
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(RenderSettings::skybox->name, "Default-Skybox");
  SceneManager::LoadSceneNow("Foggy");
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::skybox, Material::Load("Glass"));
  // The checks above are non-fatal, so a failed one still reaches this clean-up; an exception
  // would leave the folder behind.
  std::filesystem::remove_all(dir);
}

TEST_F(RenderModelTest, SkyColourBlendsHorizonToTopWithTintAndExposure) {
  Content::SetRoot(SNIPER_CONTENT_DIR);
  RenderSettings::skybox = Material::Load("Night");
  // This refers to the material that skybox holds; the colours and exposure are copied out before
  // skybox is pointed at another one.
  const Material& night = *RenderSettings::skybox;
  Color tint = night.GetColor("_Tint"), top = night.GetColor("_TopColor"), hor = night.GetColor("_HorizonColor");
  float e = night.GetFloat("_Exposure");
  // Straight up should give the top colour alone and level the horizon colour alone, each times
  // tint and exposure. One channel of each is compared.
  Color up = RenderSettings::SkyColor(Vec3(0, 1, 0)), flat = RenderSettings::SkyColor(Vec3(1, 0, 0));
  EXPECT_NEAR(up.b, top.b * tint.b * e, 1e-5f);
  EXPECT_NEAR(flat.r, hor.r * tint.r * e, 1e-5f);
  // The comma operator makes sure the day sky is assigned before SkyColor reads it.
  Color day = (RenderSettings::skybox = Material::Load("Sky_Day"), RenderSettings::SkyColor(Vec3(0, 1, 0)));
  EXPECT_GT(day.b, 4 * up.b) << "night is darker";
  RenderSettings::skybox = nullptr;
  EXPECT_EQ(RenderSettings::SkyColor(Vec3(0, 1, 0)), (Color{0, 0, 0, 1}));
}

TEST_F(RenderModelTest, LightsReachTheirRange) {
  GameObject* go = GameObject::Create("Lamp");
  auto* l = go->AddComponent<Light>();
  l->type = LightType::Point;
  l->range = 10;
  l->intensity = 2;
  // Attenuation includes intensity, so at the lamp itself it is 2, not 1.
  EXPECT_FLOAT_EQ(l->Attenuation(Vec3(0)), 2.0f);
  EXPECT_GT(l->Attenuation(Vec3(3, 0, 0)), l->Attenuation(Vec3(6, 0, 0)));
  EXPECT_EQ(l->Attenuation(Vec3(10.5f, 0, 0)), 0.0f);
  l->type = LightType::Spot;
  l->spotAngle = 60;
  EXPECT_GT(l->Attenuation(Vec3(0, 0, 5)), 0.0f) << "ahead";
  // This point lies about 79 degrees off the forward z axis, well outside a 60 degree spot, though
  // within range.
  EXPECT_EQ(l->Attenuation(Vec3(5, 0, 1)), 0.0f) << "outside the cone";
  l->type = LightType::Directional;
  // A directional light ignores both distance and range, so the full intensity arrives 1000 units
  // away.
  EXPECT_FLOAT_EQ(l->Attenuation(Vec3(1000, 0, 0)), 2.0f);

  // The whole list is compared, so a light left active by anything else would fail this too.
  EXPECT_EQ(Light::ActiveLights(), std::vector<Light*>{l});
  l->set_enabled(false);
  EXPECT_TRUE(Light::ActiveLights().empty());
}

TEST_F(RenderModelTest, AnUnknownMeshInASceneNamesFileObjectAndField) {
  Scene* scene = SceneManager::CreateScene("Bad");
  auto file = RenderFixtures() / "bad_mesh_scene.json";
  try {
    data::BuildScene(data::ReadJsonFile(file), file.string(), scene);
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    for (const char* part : {"bad_mesh_scene.json", "Crate", "mesh", "nowhere"})
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
  }
}

}  // namespace
