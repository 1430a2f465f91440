#pragma once
// Animation: legacy clips played by name, with cross-fades and events.
//
// Clips are given in the component's "clips" field:
//   "clips": [ { "name": "Reload", "length": 2.0, "wrapMode": "Once", "speed": 1,
//                "events": [ { "time": 1.2, "function": "Eject" },
//                            { "time": 1.8, "function": "SetShells", "int": 3 } ] } ]
// wrapMode is "Default" (the component's own wrapMode), "Once" (stops and rewinds at the end),
// "Loop", "PingPong" or "ClampForever" (holds the last pose and keeps playing). An event calls
// the named operation on every component of the object that has one, with its "int", "float" or
// "string" argument (or none); it fires once each time the clip's time passes its time, however
// long the frame. A name with no operation behind it does nothing.
//
// Time: a clip's `time` keeps counting past its length on looping clips (normalizedTime 2.5 is
// half-way through the third pass); poseTime() is the time within the clip that drawing uses.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class AnimationCullingType { AlwaysAnimate = 0, BasedOnRenderers = 1 };
// What a cross-fade does to the other clips: both fade them out; StopOthers also stops them
// (rewound) when the fade ends, KeepOthers leaves them playing at weight 0.
enum class FadeMode { StopOthers, KeepOthers };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::WrapMode, {"Default", engine::WrapMode::Default}, {"Once", engine::WrapMode::Once},
                  {"Loop", engine::WrapMode::Loop}, {"PingPong", engine::WrapMode::PingPong},
                  {"ClampForever", engine::WrapMode::ClampForever});
ENGINE_ENUM_NAMES(engine::AnimationCullingType, {"AlwaysAnimate", engine::AnimationCullingType::AlwaysAnimate},
                  {"BasedOnRenderers", engine::AnimationCullingType::BasedOnRenderers});

namespace engine {

struct AnimationEvent {
  float time = 0;
  std::string function;
  Value argument;  // empty, int, float or string
};

struct AnimationClip {
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Default;
  float speed = 1;
  std::vector<AnimationEvent> events;
};

template <>
struct FieldCodec<AnimationClip> : PlainCodec<AnimationClip> {
  static Value Get(const AnimationClip& c);
  static void Load(AnimationClip& c, const nlohmann::json& j, LoadContext&);
};

// The playing state of one clip.
struct AnimationState {
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Once;  // resolved: never Default
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;  // playing
  float normalizedTime() const { return time / length; }
  void set_normalizedTime(float n) { time = n * length; }
  float poseTime() const;

 private:
  friend class Animation;
  float fadeFrom = 0, fadeTo = 0, fadeLeft = 0, fadeLength = 0;  // fadeLeft > 0 while fading
  bool stopWhenFaded = false;
};

class Animation : public Component {
 public:
  Animation();
  ~Animation() override;

  std::vector<AnimationClip> clips;  // names are unique (a content file with two alike is an error)
  std::string clip;  // the default clip
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Once;  // for clips whose wrapMode is Default
  // AlwaysAnimate plays even when off screen; headless everything counts as on screen.
  AnimationCullingType cullingType = AnimationCullingType::BasedOnRenderers;

  // Adds or replaces a clip.
  void AddClip(AnimationClip c);
  int GetClipCount() const { return int(clips.size()); }

  // Plays a clip at full weight and stops the others. A clip already playing keeps its time.
  // False (logged) for an unknown clip, which changes nothing.
  bool Play(std::string_view name);
  bool Play();  // the default clip
  // Fades the clip in over fadeLength seconds and the others out.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f, FadeMode mode = FadeMode::StopOthers);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  // Per-clip state; null for an unknown clip. Valid until the list of clips changes.
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  AnimationState* GetState(std::string_view name);
  const AnimationState* GetState(std::string_view name) const;
  const std::vector<AnimationState>& states() const;

  // Advances the playing clips by dt seconds and fires their events. The animate phase calls it.
  void Advance(float dt);

  void OnEnable() override;
  static void Describe(TypeBuilder<Animation>& t);
  static void AdvanceAll();

 private:
  void Sync() const;  // states follow `clips`
  WrapMode Resolve(WrapMode m) const { return m == WrapMode::Default ? wrapMode : m; }
  void StopState(AnimationState& s);
  void Fire(const AnimationEvent& e);
  void PlayOp(std::string s) { Play(s); }
  void CrossFadeOp(std::string s) { CrossFade(s); }
  void StopOp() { Stop(); }
  void StopClipOp(std::string s) { Stop(s); }
  std::vector<std::string> playingNames() const;
  const std::vector<AnimationClip>& clipsView() const { return clips; }
  void set_clips(const std::vector<AnimationClip>& c);

  mutable std::vector<AnimationState> states_;
  bool autoPlayPending_ = false;
};

}  // namespace engine
