#pragma once
// The sniper rifle of a mission: a fire command becomes a ray from the centre of the view; the
// tag of the collider hit decides the verdict, written to the shared fields below (Var1 and
// companions), with the immediate damage, the bullet camera for killing shots, and the bolt and
// reload cycle. It also sways the model, eases the field of view toward the zoom and shows the
// scope's range text.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/base/level_facts.h"
#include "game/base/verdict.h"
#include "kit/fps/rifle_holder.h"

namespace engine {
class Animation;
}

namespace kit {
class FPSController;
}

namespace game {

class Gun : public GunShared {
 public:
  // Cycle states (gunState).
  enum State { Ready = 0, Cooling = 1, Bolting = 2, ReloadStart = 3, Reloading = 4 };

  engine::Ref<engine::GameObject> Bullets;  // visible bullet for shots without a bullet camera
  engine::Ref<engine::GameObject> Shell;
  engine::Ref<engine::Transform> ShellSpawn;
  engine::Ref<engine::Transform> MuzzlePoint;
  float FireRate = 0.2f, CooldownTime = 0.8f, BoltTime = 0.35f;
  float KickPower = 10;
  std::vector<float> ZoomFOVLists;  // field of view per zoom step (the zoom slider's value)
  float IndexZoom = 0;
  engine::Vec2 Offset{0, 0};
  engine::Ref<engine::Image> CrosshairImg;
  bool HideGunWhileZooming = true;
  engine::AudioClipRef SoundGunFire, SoundBoltStart, SoundBoltEnd, SoundReloadStart, SoundReloadEnd;
  float MouseSensitive = 1, MouseSensitiveZoom = 0.5f;
  bool Zooming = false;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int BulletNum = 1;
  int Clip = 30, ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  bool boltout = false;
  int gunState = Ready;
  float fovTemp = 60;
  engine::Quat rotationTemp{1, 0, 0, 0};
  engine::Vec3 positionTemp{0, 0, 0};
  std::string IdlePose = "Idle", ShootPose = "Shoot", ReloadPose = "Reload", BoltPose = "Bolt";
  engine::Ref<engine::Slider> slide;  // the zoom slider
  engine::Ref<engine::GameObject> MyEnemy;
  engine::Ref<engine::GameObject> MyScope;  // child 1's child 0 holds the range text
  bool ScopeFlag = true;
  engine::Ref<engine::GameObject> StealthButton, FireButton, Slider, PausePannel;
  engine::Ref<engine::GameObject> CFCanvas;
  std::vector<engine::Ref<engine::GameObject>> BulletsImage;
  engine::Ref<engine::Transform> BulletInstantiatePoint;
  std::vector<engine::Ref<engine::GameObject>> my_Bullet;  // element 4: the bullet camera
  engine::Ref<engine::GameObject> myprebullet;
  std::vector<engine::Ref<engine::Transform>> BulletInstiantiate;
  engine::Ref<engine::GameObject> HeadshotImage;
  engine::Ref<engine::GameObject> Blood_particles;
  int a = 0;  // a target or innocent collider was hit this mission
  bool Is_shoot = false;

  // The live rifle (the verdict's `instance`, as the rifle).
  static Gun* Current();

  // Magazine size for a rifle index and "GunMagazine1" level; -1 keeps the stored value.
  static int MagazineSize(int gun, int magazineLevel);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnGUI() override;

  void Shoot() override;
  void Reload() override;
  void Zoom() override;
  void ZoomToggle() override;
  void ZoomDelta(float plus) override;
  void OffsetAdjust(engine::Vec2 adj) override;
  void SetActive(bool active) override;
  void Headshot() override;
  void Headshotoff();
  void Trig();
  void MyFun();
  void MyFun13();
  void DoThis13();
  void DoThis13_2();
  void DeadFailure();

  static void Describe(engine::TypeBuilder<Gun>& t);

 protected:
  void OnDisable() override;

 private:
  void ShootRay();
  void HitEnemy(const engine::RaycastHit& hit, engine::GameObject* owner, bool head);
  void Lock(engine::GameObject* owner, int code);
  void AttachMarker(engine::GameObject* owner, engine::Vec3 point);
  void InnocentReaction(const InnocentShotReaction& reaction);
  void PartnerReaction(engine::GameObject* partner, const char* gunName, const char* gunPos);
  void SpawnBullet();
  void EjectShell();
  void StopRunners(const LaunchStop& stop);
  void RunCycle(engine::Animation& anim);
  void PlaySound(const engine::AudioClipRef& clip);
  void ShowCrosshair(bool on);

  engine::Ref<kit::FPSController> controller_;
  engine::Ref<engine::AudioSource> audio_;
  // Never recorded (see RunCycle): Cooling ends as soon as the clock is past CooldownTime.
  float coolingStart_ = 0;
  bool awoken_ = false;
};

}  // namespace game
