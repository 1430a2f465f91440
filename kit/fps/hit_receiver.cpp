/*
 * Shows where a bullet struck: OnHit spawns up to three short-lived copies of effect templates,
 * and a sound can be played at the spot. OnHit does not play the sound itself, so a subclass has
 * to call PlayHitSound. Awake settles RootObject, which the decay mark is later attached to.
 */
#include "kit/fps/hit_receiver.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "kit/fps/physical_bullet.h"

namespace kit {

using engine::GameObject;
using engine::Vec3;

namespace {
// A copy of `effect` at the hit, facing out of the surface, under `parent` when given, removed
// after `lifetime`.
void SpawnEffect(GameObject* effect, const engine::RaycastHit& hit, GameObject* parent, float lifetime) {
  if (!effect) return;
  // LookRotation needs a direction, so a hit without a usable normal turns the effect along -z.
  Vec3 n = glm::length(hit.normal) > 1e-6f ? hit.normal : Vec3(0, 0, -1);
  GameObject* e = engine::Instantiate(effect, hit.point, engine::LookRotation(n));
  if (!e) return;
  e->SetActive(true);  // a template kept switched off in the scene
  if (parent) e->transform()->SetParent(parent->transform(), true);
  engine::Destroy(e, lifetime);
}
}  // namespace

void HitReceiver::Awake() {
  if (!RootObject) RootObject = transform()->root()->gameObject();
}

void HitReceiver::OnHit(const engine::RaycastHit& hit, PhysicalBullet* /*bullet*/) {
  // A hit that carries no collider counts as one on this object.
  GameObject* struck = hit.collider ? hit.collider->gameObject() : gameObject();
  SpawnEffect(ParticleHit.get(), hit, nullptr, ParticleHitLifeTime);
  // The flow and the decay mark move with the body they are on.
  SpawnEffect(ParticleFlow.get(), hit, struck, ParticleFlowLifeTime);
  SpawnEffect(DecayEffect.get(), hit, RootObject ? RootObject.get() : struck, DecayDuration);
}

GameObject* HitReceiver::PlayHitSound(Vec3 point) {
  if (Sounds.empty()) return nullptr;
  // With three sounds the index must be 0, 1 or 2, which relies on Range leaving out its upper
  // bound.
  engine::AudioClipRef clip = Sounds[size_t(engine::Random::Range(0, int(Sounds.size())))];
  if (!clip) return nullptr;
  // The source gets an object of its own, so the sound plays on if the receiver is destroyed
  // meanwhile. A clip longer than SoundLifeTime is cut off.
  GameObject* go = GameObject::Create("HitSound");
  go->transform()->set_position(point);
  auto* src = go->AddComponent<engine::AudioSource>();
  src->playOnAwake = false;
  src->clip = clip;
  src->Play();
  engine::Destroy(go, SoundLifeTime);
  return go;
}

void HitReceiver::Describe(engine::TypeBuilder<HitReceiver>& t) {
  t.field("ParticleHit", &HitReceiver::ParticleHit)
      .field("ParticleFlow", &HitReceiver::ParticleFlow)
      .field("ParticleHitLifeTime", &HitReceiver::ParticleHitLifeTime)
      .field("ParticleFlowLifeTime", &HitReceiver::ParticleFlowLifeTime)
      .field("RootObject", &HitReceiver::RootObject)
      .field("DecayEffect", &HitReceiver::DecayEffect)
      .field("DecayDuration", &HitReceiver::DecayDuration)
      .field("Sounds", &HitReceiver::Sounds)
      .field("SoundLifeTime", &HitReceiver::SoundLifeTime);
}

ENGINE_REGISTER(HitReceiver, engine::Behaviour);

}  // namespace kit
