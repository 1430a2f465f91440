// What a camera would draw: visibility, culling and drawing order.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Builds small scenes in front of a camera tagged MainCamera and checks the DrawList that
// RenderWorld::Collect returns for it. SetUp points the content root at the render fixtures before
// any mesh or material is loaded, then makes the camera. Tests place objects, collect, and compare
// names, submeshes, materials and lights in list order. Each Collect result is a snapshot, so a
// test that changes the scene collects again before checking.
class RenderWorldTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES) / "render");
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    camera_ = cam->AddComponent<Camera>();
  }
  // Returns the renderer rather than the object, so a caller can switch it off or reach its
  // transform in the same statement.
  MeshRenderer* Box(const std::string& name, Vec3 at, const char* material = "Paint") {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Load("Cube");
    r->set_sharedMaterial(Material::Load(material));
    return r;
  }
  // Keeps draw order. A mesh part after the first gets its index as a suffix, so submesh 1 of
  // "Statue" reads "Statue#1". An item without a renderer takes its name from its particle system.
  std::vector<std::string> Names(const DrawList& l) {
    std::vector<std::string> out;
    for (const DrawItem& i : l.items) {
      const Component* c = i.renderer ? static_cast<const Component*>(i.renderer) : i.particles;
      out.push_back(c->name() + (i.kind == DrawItem::MeshPart && i.submesh ? "#" + std::to_string(i.submesh) : ""));
    }
    return out;
  }
  Camera* camera_ = nullptr;
};

TEST_F(RenderWorldTest, OpaqueNearToFarThenBlendedFarToNear) {
  Box("FarWall", Vec3(0, 0, 40));
  Box("NearCrate", Vec3(1, 0, 5));
  Box("MidCrate", Vec3(-1, 0, 12));
  Box("FarGlass", Vec3(0, 1, 30), "Glass");
  Box("NearGlass", Vec3(0, 1, 8), "Glass");
  auto* sign = GameObject::Create("Sign")->AddComponent<SpriteRenderer>();
  sign->transform()->set_position(Vec3(0, 0, 20));
  GameObject* fx = GameObject::Create("Sparks");
  fx->transform()->set_position(Vec3(0, 0, 3));
  auto* ps = fx->AddComponent<ParticleSystem>();
  // With no automatic emission and no speed, the five particles stay at the emitter, which fixes
  // the sorting distance at 3.
  ps->rateOverTime = 0;
  ps->startSpeed = 0;
  ps->Emit(5);

  DrawList l = RenderWorld::Collect(*camera_);
  // Opaque distances rise (5, 12, 40), then blended ones fall (30, 20, 8, 3). The sign has no
  // sprite assigned and is still listed, among the blended items.
  EXPECT_EQ(Names(l), (std::vector<std::string>{"NearCrate", "MidCrate", "FarWall", "FarGlass", "Sign", "NearGlass",
                                                "Sparks"}));
  EXPECT_EQ(l.camera, camera_);
  EXPECT_EQ(l.view, camera_->worldToCameraMatrix());
  for (const DrawItem& i : l.items) EXPECT_TRUE(i.material);

  // A higher sorting order draws later among the blended ones, whatever the distance.
  sign->sortingOrder = 5;
  // The sign, 20 away, would come before NearGlass and Sparks by distance; its sorting order of 5
  // moves it behind both.
  l = RenderWorld::Collect(*camera_);
  EXPECT_EQ(Names(l).back(), "Sign");
}

TEST_F(RenderWorldTest, HiddenAndOutOfViewRenderersAreLeftOut) {
  Box("Shown", Vec3(0, 0, 10));
  Box("SwitchedOff", Vec3(0, 0, 10))->set_enabled(false);
  Box("Inactive", Vec3(0, 0, 10))->gameObject()->SetActive(false);
  Box("Behind", Vec3(0, 0, -10));
  Box("TooFar", Vec3(0, 0, 2000));
  // Well inside the depth range, but 100 units sideways at depth 10 is outside the view, so this
  // one tests the side planes.
  Box("FarLeft", Vec3(-100, 0, 10));
  Box("TooClose", Vec3(0, 0, 0.1f))->transform()->set_localScale(Vec3(0.1f));
  Box("Edge", Vec3(0, 0, 999.8f));  // reaches into the far plane
  auto* empty = GameObject::Create("NoMesh")->AddComponent<MeshRenderer>();
  empty->transform()->set_position(Vec3(0, 0, 5));
  GameObject* fx = GameObject::Create("Idle");
  fx->transform()->set_position(Vec3(0, 0, 5));
  fx->AddComponent<ParticleSystem>()->Stop();  // no particles: nothing to draw
  EXPECT_EQ(Names(RenderWorld::Collect(*camera_)), (std::vector<std::string>{"Shown", "Edge"}));

  // Half a turn about Y brings z = -10 into view and puts the boxes at positive z behind the
  // camera. FarLeft stays off to the side.
  camera_->transform()->set_eulerAngles(Vec3(0, 180, 0));  // turn round
  EXPECT_EQ(Names(RenderWorld::Collect(*camera_)), (std::vector<std::string>{"Behind"}));
}

TEST_F(RenderWorldTest, ModelsDrawEachSubMeshWithItsMaterial) {
  GameObject* go = GameObject::Create("Statue");
  go->transform()->set_position(Vec3(0, 0, 10));
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Mesh::Load("models/mirrored");
  DrawList l = RenderWorld::Collect(*camera_);
  // One renderer yields one item per submesh, and each is sorted by its own material: the opaque
  // Paint part comes first, the blended Glass part second.
  ASSERT_EQ(l.items.size(), 2u);
  EXPECT_EQ(l.items[0].material->name, "Paint");
  EXPECT_FALSE(l.items[0].transparent);
  EXPECT_EQ(l.items[1].material->name, "Glass");
  EXPECT_TRUE(l.items[1].transparent);
  EXPECT_EQ(l.items[1].submesh, 1);
  EXPECT_EQ(l.items[0].mesh, r->mesh.get());
  EXPECT_EQ(l.items[0].model, go->transform()->localToWorldMatrix());

  // An instance replaces the shared material in what is drawn.
  r->materials()[0]->color = Color{0, 0, 1, 1};
  // The materials() call above made the renderer's own copy, so a fresh list must show the copy's
  // name and colour.
  l = RenderWorld::Collect(*camera_);
  EXPECT_EQ(l.items[0].material->name, "Paint (Instance)");
  EXPECT_EQ(l.items[0].material->color, (Color{0, 0, 1, 1}));
}

TEST_F(RenderWorldTest, AModelWithAMissingMaterialIsDrawnPlainAndLogged) {
  GameObject* go = GameObject::Create("Ghost");
  go->transform()->set_position(Vec3(0, 0, 10));
  go->AddComponent<MeshRenderer>()->mesh = Mesh::Load("models/unpainted");
  DrawList l = RenderWorld::Collect(*camera_);
  ASSERT_EQ(l.items.size(), 1u);
  EXPECT_EQ(l.items[0].material->color, (Color{1, 1, 1, 1}));
  // The log has to name both the missing material file and the object that uses it.
  EXPECT_TRUE(LogContains("Nope.json")) << coretest::LogText();
  EXPECT_TRUE(LogContains("Ghost")) << coretest::LogText();
  ClearLog();
  // The log was cleared just before, so anything this second pass wrote would show up here.
  RenderWorld::Collect(*camera_);
  EXPECT_TRUE(LogLines().empty()) << "said once";
}

TEST_F(RenderWorldTest, ActiveLightsComeWithTheList) {
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
  lamp->type = LightType::Point;
  auto* off = GameObject::Create("Off")->AddComponent<Light>();
  off->set_enabled(false);
  DrawList l = RenderWorld::Collect(*camera_);
  // The disabled light is left out, and the other two come in the order they were created.
  EXPECT_EQ(l.lights, (std::vector<const Light*>{sun, lamp}));
}

}  // namespace
