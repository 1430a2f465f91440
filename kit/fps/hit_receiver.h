#pragma once
// Base of what physical bullets report their hits to (a character's head and body zones, a
// breakable prop). Subclasses override OnHit, do their own work (damage), then call the base
// version, which places the hit effects; PlayHitSound plays one of the hit sounds where the
// bullet struck. A subclass that overrides Awake calls the base's, which defaults RootObject.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"

namespace kit {

class PhysicalBullet;

class HitReceiver : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> ParticleHit;   // spray at the point of impact
  engine::Ref<engine::GameObject> ParticleFlow;  // what keeps flowing from the wound
  float ParticleHitLifeTime = 5.0f;
  float ParticleFlowLifeTime = 5.0f;
  engine::Ref<engine::GameObject> RootObject;    // the character; default: this object's root
  engine::Ref<engine::GameObject> DecayEffect;   // a mark left on the character
  float DecayDuration = 10.0f;
  std::vector<engine::AudioClipRef> Sounds;      // hit sounds, one picked at random
  float SoundLifeTime = 3.0f;                    // the temporary sound source goes after this

  // A physical bullet hit this object's collider. The base places the hit effects.
  virtual void OnHit(const engine::RaycastHit& hit, PhysicalBullet* bullet);
  // A temporary sound source at `point` playing one of Sounds, removed after SoundLifeTime.
  // Returns it, or null when there are no sounds.
  engine::GameObject* PlayHitSound(engine::Vec3 point);

  void Awake() override;

  static void Describe(engine::TypeBuilder<HitReceiver>& t);
};

}  // namespace kit
