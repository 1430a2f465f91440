#pragma once
// The rifles the player can hold and the holder that owns them. A rifle is a behaviour with a
// view camera and the commands below; the holder activates the one chosen by the saved "gun"
// and forwards commands to it. A command with no current rifle does nothing.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"

namespace kit {

class Rifle : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> NormalCamera;  // the view whose field of view the rifle drives

  virtual void Shoot() {}
  virtual void Zoom() {}
  virtual void ZoomToggle() {}
  virtual void Reload() {}
  virtual void ZoomDelta(float plus) { (void)plus; }
  virtual void OffsetAdjust(engine::Vec2 adj) { (void)adj; }
  // Takes the rifle up or puts it away; the base switches its object on or off.
  virtual void SetActive(bool active) { gameObject()->SetActive(active); }

  static void Describe(engine::TypeBuilder<Rifle>& t);
};

class RifleHolder : public engine::Behaviour {
 public:
  // By index of the saved "gun"; when left empty, the rifles found below the holder in order.
  std::vector<engine::Ref<Rifle>> Guns;
  // Given to every rifle at start; when not set, the camera on or below the holder, else the
  // main camera.
  engine::Ref<engine::Camera> ViewCamera;
  int CurrentGun = -1;  // index into Guns; -1 before start or when "gun" is out of range

  // The active rifle, or null.
  Rifle* current() const;

  void Shoot();
  void Zoom();
  void ZoomToggle();
  void Reload();
  void ZoomAdjust(int step);
  void OffsetAdjust(engine::Vec2 adj);
  // Puts the current rifle away and takes up the next one (wrapping).
  void SwitchGun();

  // Hands out the camera and activates the chosen rifle: every rifle SetActive(false), then
  // the one at "gun" SetActive(true).
  void Start() override;

  static void Describe(engine::TypeBuilder<RifleHolder>& t);
};

}  // namespace kit
