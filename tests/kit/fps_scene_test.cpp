// The kit's classes and fields as a scene file names them: a player rig and a character.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/fps_controller.h"
#include "kit/fps/hit_receiver.h"
#include "kit/fps/kill_score.h"
#include "kit/fps/rifle_holder.h"

using namespace engine;
using coretest::Frames;

namespace {

// Loads a scene file holding a player rig and a character, then checks that the components found
// by object path were wired as the file says. The one test runs a frame so the holder takes up its
// rifle, then hits the character twice and follows the death through to the spawned body, the
// score and the removal of the living object.
class FpsSceneTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PlayerPrefs::OpenInMemory();
    // Written before the scene is built, so the holder finds it when it starts; number 1 turns out
    // to be "SLR".
    PlayerPrefs::SetInt("gun", 1);
    std::filesystem::path file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "kit/fps/rig_scene.json";
    data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Rig"));
  }
  void TearDown() override {
    PlayerPrefs::OpenInMemory();
    CoreTest::TearDown();
  }
};

TEST_F(FpsSceneTest, RigTakesUpTheSavedRifleAndTheCharacterDiesIntoItsPosedBody) {
  Frames(1);
  auto* holder = GameObject::Find("Player")->GetComponent<kit::RifleHolder>();
  auto* fps = GameObject::Find("Player")->GetComponent<kit::FPSController>();
  ASSERT_NE(holder->current(), nullptr);
  EXPECT_EQ(holder->current()->gameObject()->name(), "SLR");
  EXPECT_EQ(GameObject::Find("Player/FPSCamera/Guns/Hunting Rifle"), nullptr) << "put away";
  Camera* cam = GameObject::Find("Player/FPSCamera")->GetComponent<Camera>();
  EXPECT_EQ(holder->current()->NormalCamera.get(), cam);
  EXPECT_EQ(fps->FPSCamera.get(), cam->transform());
  EXPECT_FLOAT_EQ(fps->sensitivity, 0.5f);
  EXPECT_EQ(fps->gunObject.get(), GameObject::Find("Player/FPSCamera/Guns"));

  GameObject* drunk = GameObject::Find("Drunk");
  auto* dm = drunk->GetComponent<kit::DamageManager>();
  ASSERT_EQ(dm->deadbody.size(), 3u);
  // An empty entry keeps its place in the list, which is why the size above is still 3.
  EXPECT_FALSE(dm->deadbody[1]);
  EXPECT_EQ(GameObject::Find("Drunk/Hips/Head")->GetComponent<kit::HitReceiver>()->RootObject.get(), drunk);

  // Two rifle shots of 101: the first leaves 99, the second kills with the head-shot body.
  dm->ApplyDamage(101, Vec3(0), 50, 2);
  // 99 left after 101 means the character began with 200; the same hit again is more than what
  // remains.
  EXPECT_EQ(dm->hp, 99);
  Transform* livingHead = drunk->transform()->Find("Hips/Head");
  // The pose is copied before the fatal hit, to compare with the body that replaces the character.
  Vec3 headPos = livingHead->position();
  Quat headRot = livingHead->rotation();
  dm->ApplyDamage(101, Vec3(0), 50, 2);
  GameObject* body = GameObject::Find("Ragdoll Head(Clone)");
  ASSERT_NE(body, nullptr) << "spawned switched on from a switched-off template";
  Transform* bodyHead = body->transform()->Find("Hips/Head");
  EXPECT_NEAR(glm::distance(bodyHead->position(), headPos), 0, 1e-4);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(bodyHead->rotation(), headRot)), 1, 1e-5);
  EXPECT_EQ(GameObject::Find("Score")->GetComponent<kit::KillScoreDisplay>()->total, 100);
  Frames(2);
  EXPECT_EQ(GameObject::Find("Drunk"), nullptr);
}

}  // namespace
