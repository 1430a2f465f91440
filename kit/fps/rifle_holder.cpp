/*
 * Passes the player's commands to whichever rifle is held and switches between rifles. Start
 * collects them, gives them a camera and activates the saved choice; after that SwitchGun moves
 * CurrentGun along the list. The commands go through current(), so with no rifle held they do
 * nothing.
 */
#include "kit/fps/rifle_holder.h"

#include "engine/platform/prefs.h"

namespace kit {

void Rifle::Describe(engine::TypeBuilder<Rifle>& t) {
  t.field("NormalCamera", &Rifle::NormalCamera)
      .op("Shoot", &Rifle::Shoot)
      .op("Zoom", &Rifle::Zoom)
      .op("ZoomToggle", &Rifle::ZoomToggle)
      .op("Reload", &Rifle::Reload)
      .op("ZoomDelta", &Rifle::ZoomDelta)
      .op("SetActive", &Rifle::SetActive);
}

// Null for an index outside Guns, such as the -1 that stands for none held, and for an empty slot.
Rifle* RifleHolder::current() const {
  if (CurrentGun < 0 || CurrentGun >= int(Guns.size())) return nullptr;
  return Guns[size_t(CurrentGun)].get();
}

void RifleHolder::Shoot() {
  if (Rifle* r = current()) r->Shoot();
}
void RifleHolder::Zoom() {
  if (Rifle* r = current()) r->Zoom();
}
void RifleHolder::ZoomToggle() {
  if (Rifle* r = current()) r->ZoomToggle();
}
void RifleHolder::Reload() {
  if (Rifle* r = current()) r->Reload();
}
void RifleHolder::ZoomAdjust(int step) {
  if (Rifle* r = current()) r->ZoomDelta(float(step));
}
void RifleHolder::OffsetAdjust(engine::Vec2 adj) {
  if (Rifle* r = current()) r->OffsetAdjust(adj);
}

void RifleHolder::SwitchGun() {
  if (Guns.empty()) return;
  int n = int(Guns.size());
  // An invalid index counts as the last slot, so the first one tried is 0. With three rifles, slot
  // 2 also wraps round to 0.
  int from = CurrentGun < 0 || CurrentGun >= n ? n - 1 : CurrentGun;
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    Rifle* next = Guns[size_t(i)].get();
    if (!next) continue;
    if (i == CurrentGun) return;  // the only rifle left
    // Must come before CurrentGun changes, since current() reads it to find the old rifle.
    if (Rifle* r = current()) r->SetActive(false);
    CurrentGun = i;
    next->SetActive(true);
    return;
  }
}

void RifleHolder::Start() {
  if (Guns.empty())
    for (Rifle* r : gameObject()->GetComponentsInChildren<Rifle>(true)) Guns.emplace_back(r);
  engine::Camera* cam = ViewCamera.get();
  if (!cam) cam = gameObject()->GetComponentInChildren<engine::Camera>();
  if (!cam) cam = engine::Camera::main();
  // The camera is handed out before a rifle is activated below, so it is in place by then.
  for (auto& g : Guns)
    if (Rifle* r = g.get()) r->NormalCamera = cam;

  int gun = engine::PlayerPrefs::GetInt("gun", 0);
  for (auto& g : Guns)
    if (Rifle* r = g.get()) r->SetActive(false);
  // Stays -1 when the saved index does not fit the list: 5 with three rifles leaves none held, and
  // the next SwitchGun starts looking at slot 0.
  CurrentGun = -1;
  if (gun >= 0 && gun < int(Guns.size()) && Guns[size_t(gun)]) {
    CurrentGun = gun;
    Guns[size_t(gun)]->SetActive(true);
  }
}

void RifleHolder::Describe(engine::TypeBuilder<RifleHolder>& t) {
  t.field("Guns", &RifleHolder::Guns)
      .field("ViewCamera", &RifleHolder::ViewCamera)
      .field("CurrentGun", &RifleHolder::CurrentGun)
      .op("Shoot", &RifleHolder::Shoot)
      .op("Zoom", &RifleHolder::Zoom)
      .op("ZoomToggle", &RifleHolder::ZoomToggle)
      .op("Reload", &RifleHolder::Reload)
      .op("ZoomAdjust", &RifleHolder::ZoomAdjust)
      .op("SwitchGun", &RifleHolder::SwitchGun);
}

ENGINE_REGISTER(Rifle, engine::Behaviour);
ENGINE_REGISTER(RifleHolder, engine::Behaviour);

}  // namespace kit
