#pragma once
// Every saved-progress key the game uses, with its type and the value a reader assumes when the
// key is absent. Keys formed at run time ("gun_purchase_" + n, ...) are functions.
#include "engine/platform/prefs.h"
#include "game/base/saturating.h"

#include <string>

namespace game::keys {

struct IntKey {
  std::string name;
  int def = 0;
  int get() const { return engine::PlayerPrefs::GetInt(name, def); }
  int get(int d) const { return engine::PlayerPrefs::GetInt(name, d); }
  void set(int v) const { engine::PlayerPrefs::SetInt(name, v); }
  // Read, add, write: a counter or balance stops at the edge of int's range. Returns the new value.
  int add(int d) const {
    const int v = SatAdd(get(), d);
    set(v);
    return v;
  }
};

struct FloatKey {
  std::string name;
  float def = 0.f;
  float get() const { return engine::PlayerPrefs::GetFloat(name, def); }
  float get(float d) const { return engine::PlayerPrefs::GetFloat(name, d); }
  void set(float v) const { engine::PlayerPrefs::SetFloat(name, v); }
};

struct StringKey {
  std::string name;
  std::string def;
  std::string get() const { return engine::PlayerPrefs::GetString(name, def); }
  std::string get(const std::string& d) const { return engine::PlayerPrefs::GetString(name, d); }
  void set(const std::string& v) const { engine::PlayerPrefs::SetString(name, v); }
};

namespace detail {
inline std::string Num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace detail

// Mission selection and progress.
inline const IntKey level_num{"level_num", 0};
inline const IntKey level_num1{"level_num1", 0};
inline const IntKey level_complete{"level_complete", 0};
inline const IntKey level_complete1{"level_complete1", 0};
inline const StringKey level_failed_complete{"level_failed_complete", ""};
// The older result flow's failure mark: the key is the level number's decimal text.
inline IntKey LevelFailed(int level) { return {std::to_string(level), 0}; }
inline const IntKey level_selection{"level_selection", 0};
inline const StringKey level_name{"level_name", ""};
inline const IntKey Tutorial{"Tutorial", 0};
inline const IntKey Upgrade_Tutorial{"Upgrade_Tutorial", 0};
inline const IntKey Level{"Level", 0};
inline const IntKey MissionCheck{"MissionCheck", 0};

// Coins and mission results.
inline const IntKey coins{"coins", 0};
inline const IntKey headshot{"headshot", 0};
inline const IntKey bodyshot{"bodyshot", 0};
inline const IntKey Total{"Total", 0};
inline const IntKey try_counter{"try_counter", 0};
inline const IntKey failed_counter{"failed_counter", 0};
inline const IntKey FirstRate{"FirstRate", 0};

// Rifle state in a mission.
inline const IntKey gun{"gun", 0};
inline const IntKey NumOfBullets{"NumOfBullets", 0};
inline const IntKey ammo{"ammo", 0};
inline const IntKey ammo_pack{"ammo_pack", 0};
inline const IntKey bullet_count{"bullet_count", 0};

// Armory, current screens: attachment levels, owned rifles, watched videos, highlighted tiles.
inline const IntKey GunScope1{"GunScope1", 0};
inline const IntKey GunMuzzle1{"GunMuzzle1", 0};
inline const IntKey GunMagazine1{"GunMagazine1", 0};
inline const IntKey GunAmmo1{"GunAmmo1", 0};
inline const IntKey GunScope2{"GunScope2", 0};
inline const IntKey GunScope3{"GunScope3", 0};
inline const IntKey GunMuzzle2{"GunMuzzle2", 0};
inline const IntKey GunMuzzle3{"GunMuzzle3", 0};
inline const IntKey GunMagazine2{"GunMagazine2", 0};
inline const IntKey GunMagazine3{"GunMagazine3", 0};
inline const IntKey GunAmmo2{"GunAmmo2", 0};
inline const IntKey GunAmmo3{"GunAmmo3", 0};
inline const IntKey DSR50{"DSR50", 0};
inline const IntKey KM50{"KM50", 0};
inline const IntKey M21{"M21", 0};
inline const IntKey SLR{"SLR", 0};
inline const IntKey Done{"Done", 0};
inline const IntKey Done1{"Done1", 0};
inline const IntKey Done2{"Done2", 0};
inline const IntKey Done3{"Done3", 0};
inline const IntKey GunCurrentSprite{"GunCurrentSprite", 0};
inline const IntKey CurrentSprite{"CurrentSprite", 0};

// Older upgrade screen, per rifle n.
inline IntKey Gun_money_(int n) { return {detail::Num("Gun_money_", n), 0}; }
inline IntKey gun_purchase_(int n) { return {detail::Num("gun_purchase_", n), 0}; }
inline IntKey gun_scope_purchase(int n) { return {detail::Num("gun_scope_purchase", n), 0}; }
inline IntKey gun_muzzle_purchase(int n) { return {detail::Num("gun_muzzle_purchase", n), 0}; }
inline IntKey gun_magazine_purchase(int n) { return {detail::Num("gun_magazine_purchase", n), 0}; }
inline IntKey gun_ammo_purchase(int n) { return {detail::Num("gun_ammo_purchase", n), 0}; }
// "gun_scope_" + n + i: scope model i of rifle n.
inline IntKey gun_scope_(int n, int i) { return {detail::Num("gun_scope_", n) + std::to_string(i), 0}; }
inline const IntKey Scope_purchased{"Scope_purchased", 0};
inline const IntKey Muzzle_purchased{"Muzzle_purchased", 0};
inline const IntKey Magazine_purchased{"Magazine_purchased", 0};
inline const IntKey Ammo_purchased{"Ammo_purchased", 0};

// Attachment preview of the current gun screen, per rifle n.
inline IntKey gun_scope_(int n) { return {detail::Num("gun_scope_", n), 0}; }
inline IntKey gun_muzzle_(int n) { return {detail::Num("gun_muzzle_", n), 0}; }
inline IntKey gun_magazine_(int n) { return {detail::Num("gun_magazine_", n), 0}; }
inline IntKey gun_ammo_(int n) { return {detail::Num("gun_ammo_", n), 0}; }

// Older shop: "true" once attachment i of rifle 1 or 2 is bought ("gun_1_Scope_1" ...).
inline StringKey gun_Scope(int rifle, int i) {
  return {detail::Num("gun_", rifle) + detail::Num("_Scope_", i), ""};
}
inline StringKey gun_Muzzle(int rifle, int i) {
  return {detail::Num("gun_", rifle) + detail::Num("_Muzzle_", i), ""};
}
inline StringKey gun_Magazine(int rifle, int i) {
  return {detail::Num("gun_", rifle) + detail::Num("_Magazine_", i), ""};
}
inline StringKey gun_Ammo(int rifle, int i) {
  return {detail::Num("gun_", rifle) + detail::Num("_Ammo_", i), ""};
}

// Older shop: equipped attachments and stat bars of its two rifles; the older menus' own flags.
inline const IntKey gun_1_scope{"gun_1_scope", 0};
inline const IntKey gun_2_scope{"gun_2_scope", 0};
inline const IntKey gun_1_muzzle{"gun_1_muzzle", 0};
inline const IntKey gun_1_magazine{"gun_1_magazine", 0};
inline const IntKey gun_2_muzzle{"gun_2_muzzle", 0};
inline const IntKey gun_2_magazine{"gun_2_magazine", 0};
inline const IntKey gun_1_ammo{"gun_1_ammo", 0};
inline const IntKey gun_2_ammo{"gun_2_ammo", 0};
inline const FloatKey gun_1_Damage{"gun_1_Damage", 0.f};
inline const FloatKey gun_1_Range{"gun_1_Range", 0.f};
inline const FloatKey gun_1_Stability{"gun_1_Stability", 0.f};
inline const FloatKey gun_1_Zoom{"gun_1_Zoom", 0.f};
inline const FloatKey gun_2_Damage{"gun_2_Damage", 0.f};
inline const FloatKey gun_2_Range{"gun_2_Range", 0.f};
inline const FloatKey gun_2_Stability{"gun_2_Stability", 0.f};
inline const FloatKey gun_2_Zoom{"gun_2_Zoom", 0.f};
inline const IntKey car{"car", 0};
inline const StringKey mode{"mode", ""};
inline const IntKey gif{"gif", 0};

// Ads, prompts and first-run flags.
inline const IntKey InitAd{"InitAd", 0};
inline const IntKey Initapp{"Initapp", 0};
inline const IntKey Quitt{"Quitt", 0};
inline const IntKey Sett{"Sett", 0};
inline const IntKey FirstTime{"FirstTime", 0};
inline const IntKey AppOpen1st{"AppOpen1st", 0};
inline const IntKey FirstTimeha{"FirstTimeha", 0};

// Profile and sound.
inline const StringKey UserName{"UserName", "Guest"};
inline const IntKey UserAvatar{"UserAvatar", 0};
inline const IntKey UserGender{"UserGender", 0};
inline const IntKey SoundOn{"SoundOn", 1};
inline const IntKey SoundCheck{"SoundCheck", 0};
inline const FloatKey MusicValue{"MusicValue", 1.0f};

}  // namespace game::keys
