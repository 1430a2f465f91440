/*
 * Plays named clips on a game object and calls operations on its components when clip time passes
 * an event. Content loading fills `clips`; the playing state of a clip lives apart in `states_`,
 * which Sync matches to `clips` by name before it is used. Play, CrossFade and Stop change those
 * states, and the animate phase calls AdvanceAll, which moves them through Advance. Advance
 * gathers the due events while the states move and fires them afterwards, since a handler may call
 * back into the same component. Pointers into `states_` last until Sync rebuilds the list.
 */
#include "engine/anim/animation.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Non-owning list of the live components, kept by the constructor and destructor. As a
// function-local static it exists from the first call on, whatever the order in which static
// objects are initialised.
std::vector<Animation*>& All() {
  static std::vector<Animation*> all;
  return all;
}

// Registered during static initialisation; the constant is there to run the lambda, and its value
// is not read.
[[maybe_unused]] const bool kSystem = [] {
  AddSystem(Phase::Animate, "animation", [] { Animation::AdvanceAll(); });
  return true;
}();

std::string Where(const Component* c) {
  return c->gameObject() ? "\"" + c->gameObject()->name() + "\"" : std::string("an object");
}

}  // namespace

// ---- content ----


Value FieldCodec<AnimationClip>::Get(const AnimationClip& c) { return c.name; }

// Errors raised while a field is read are caught per field and rethrown with the clip and field in
// front, for example: clip "Reload": field "events": [0]: field "time" is missing.
void FieldCodec<AnimationClip>::Load(AnimationClip& c, const json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    throw ContentError("a clip needs a \"name\", got " + j.dump());
  // Fields absent from the JSON take their defaults rather than keep what `c` held before. An
  // error after this point leaves `c` partly filled.
  c = AnimationClip{};
  c.name = j["name"].get<std::string>();
  std::string at = "clip \"" + c.name + "\": ";
  for (auto& [key, v] : j.items()) {
    try {
      if (key == "name") continue;
      if (key == "length") c.length = LoadContext::Float(v);
      else if (key == "speed") c.speed = LoadContext::Float(v);
      else if (key == "wrapMode") FieldCodec<WrapMode>::Load(c.wrapMode, v, ctx);
      else if (key == "events") {
        if (!v.is_array()) throw ContentError("expected a list of events");
        for (size_t i = 0; i < v.size(); ++i) {
          const json& e = v[i];
          std::string et = fmt::format("[{}]: ", i);
          if (!e.is_object()) throw ContentError(et + "expected an object");
          AnimationEvent ev;
          // Counts the argument fields, since an event carries a single Value and a second one
          // would silently replace the first.
          int args = 0;
          for (auto& [ek, ej] : e.items()) {
            if (ek == "time") ev.time = LoadContext::Float(ej);
            else if (ek == "function") ev.function = LoadContext::String(ej);
            else if (ek == "int") ev.argument = Value(LoadContext::Int(ej)), ++args;
            else if (ek == "float") ev.argument = Value(LoadContext::Float(ej)), ++args;
            else if (ek == "string") ev.argument = Value(LoadContext::String(ej)), ++args;
            else throw ContentError(et + "unknown field \"" + ek + "\" (expected time, function, int, float, string)");
          }
          if (!e.contains("time")) throw ContentError(et + "field \"time\" is missing");
          // Also rejects a function given as an empty string.
          if (ev.function.empty()) throw ContentError(et + "field \"function\" is missing");
          if (args > 1) throw ContentError(et + "an event takes at most one argument");
          c.events.push_back(std::move(ev));
        }
      } else {
        throw ContentError("unknown field (expected name, length, speed, wrapMode, events)");
      }
    } catch (const ContentError& e) {
      throw ContentError(at + "field \"" + key + "\": " + e.what());
    }
  }
  // Written as a negated comparison so that NaN fails too. poseTime and Instants divide by the
  // length.
  if (!(c.length > 0)) throw ContentError(at + "field \"length\": must be above 0 seconds");
  // Checked after the loop because it needs the final length: nlohmann::json iterates keys in
  // sorted order, so "events" is read before "length". Both 0 and the length itself are allowed as
  // event times.
  for (const AnimationEvent& e : c.events)
    if (e.time < 0 || e.time > c.length)
      throw ContentError(at + "field \"events\": event \"" + e.function + "\" at " + fmt::format("{}", e.time) +
                         " s lies outside the clip (0 to " + fmt::format("{}", c.length) + " s)");
}

// ---- states ----

float AnimationState::poseTime() const {
  switch (wrapMode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time, so a clip running backwards needs the shift: with length
      // 2, time -0.5 gives -0.5 and then 1.5.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One cycle is two lengths, there and back. With length 2, time 3 is on the way back and
      // gives 4 - 3 = 1, while time 5 wraps to 1 on the way out.
      float t = std::fmod(std::abs(time), 2 * length);
      return t <= length ? t : 2 * length - t;
    }
    default:
      return std::clamp(time, 0.0f, length);
  }
}

Animation::Animation() { All().push_back(this); }

Animation::~Animation() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Compares the names before assigning, so a rejected list leaves the current clips in place. The
// states follow at the next Sync.
void Animation::set_clips(const std::vector<AnimationClip>& c) {
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (c[i].name == c[k].name) throw ContentError("two clips named \"" + c[i].name + "\"");
  clips = c;
}

// Const because readers such as isPlaying call it too; `states_` is mutable for that reason.
void Animation::Sync() const {
  // Same clips as last time: update in place, so that state pointers stay valid.
  bool same = states_.size() == clips.size();
  for (size_t i = 0; same && i < clips.size(); ++i) same = states_[i].name == clips[i].name;
  if (same) {
    // Only the length is refreshed here. Speed and wrap mode stay as the state has them, so values
    // set on a state survive. A length that is not positive becomes 1 to keep the divisions by it
    // defined.
    for (size_t i = 0; i < clips.size(); ++i) states_[i].length = clips[i].length > 0 ? clips[i].length : 1;
    return;
  }
  // Clips were added, removed, renamed or reordered. States are carried over by name with their
  // time, weight and fade, and those of vanished clips are dropped. Pointers handed out earlier
  // are invalid afterwards.
  std::vector<AnimationState> next;
  next.reserve(clips.size());
  for (const AnimationClip& c : clips) {
    bool dup = false;
    for (const AnimationState& s : next) dup |= s.name == c.name;
    if (dup) continue;  // the first clip of a name wins
    auto it = std::find_if(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.name == c.name; });
    if (it != states_.end()) {
      next.push_back(*it);
    } else {
      AnimationState s;
      s.name = c.name;
      s.speed = c.speed;
      // The component's wrapMode is read once, when the state is made; changing it later does not
      // touch existing states.
      s.wrapMode = Resolve(c.wrapMode);
      next.push_back(s);
    }
    next.back().length = c.length > 0 ? c.length : 1;
  }
  states_ = std::move(next);
}

const std::vector<AnimationState>& Animation::states() const {
  Sync();
  return states_;
}

AnimationState* Animation::GetState(std::string_view name) {
  Sync();
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::GetState(std::string_view name) const {
  return const_cast<Animation*>(this)->GetState(name);
}

// Replacing in place keeps the order of names, so the next Sync updates the existing state and a
// playing clip keeps playing.
void Animation::AddClip(AnimationClip c) {
  for (AnimationClip& existing : clips)
    if (existing.name == c.name) {
      existing = std::move(c);
      return;
    }
  clips.push_back(std::move(c));
}

void Animation::StopState(AnimationState& s) {
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeLeft = 0;
  s.stopWhenFaded = false;
}

bool Animation::Play(std::string_view name) {
  // The pointer leads into `states_`, so nothing that calls Sync may run between here and the last
  // use of it.
  AnimationState* target = GetState(name);
  if (!target) {
    LogWarning("Animation on " + Where(this) + ": no clip \"" + std::string(name) + "\" to play");
    return false;
  }
  for (AnimationState& s : states_)
    if (&s != target) StopState(s);
  // Tested before `enabled` is set: a stopped clip starts from 0, while one already playing goes
  // on from where it is.
  if (!target->enabled) target->time = 0;
  target->enabled = true;
  target->weight = 1;
  target->fadeLeft = 0;
  target->stopWhenFaded = false;
  return true;
}

bool Animation::Play() {
  if (clip.empty()) return false;
  return Play(clip);
}

// Fades start from the current weights, so a fade begun in the middle of another continues without
// a jump. A length of 0 or less switches at once.
bool Animation::CrossFade(std::string_view name, float fadeLength, FadeMode mode) {
  AnimationState* target = GetState(name);
  if (!target) {
    LogWarning("Animation on " + Where(this) + ": no clip \"" + std::string(name) + "\" to fade to");
    return false;
  }
  if (!target->enabled) {
    target->time = 0;
    target->weight = 0;
  }
  target->enabled = true;
  // The target may be fading out from an earlier call; without this it would stop when the new
  // fade ends.
  target->stopWhenFaded = false;
  auto fade = [&](AnimationState& s, float to) {
    if (fadeLength <= 0) {
      s.weight = to;
      s.fadeLeft = 0;
      return;
    }
    s.fadeFrom = s.weight;
    s.fadeTo = to;
    s.fadeLength = s.fadeLeft = fadeLength;
  };
  fade(*target, 1);
  for (AnimationState& s : states_) {
    // Stopped clips are left out, otherwise they would be given a fade although they do not play.
    if (&s == target || !s.enabled) continue;
    fade(s, 0);
    s.stopWhenFaded = mode == FadeMode::StopOthers;
    // With no fade time Advance sees no fade ending, so the stop has to happen here.
    if (fadeLength <= 0 && s.stopWhenFaded) StopState(s);
  }
  return true;
}

void Animation::Stop() {
  Sync();
  for (AnimationState& s : states_) StopState(s);
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) StopState(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetState(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  Sync();
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

std::vector<std::string> Animation::playingNames() const {
  std::vector<std::string> out;
  for (const AnimationState& s : states())
    if (s.enabled) out.push_back(s.name);
  return out;
}

void Animation::OnEnable() {
  autoPlayPending_ = playAutomatically;
  // If the default clip is not in the list yet, the request stays pending and the first Advance
  // tries again, which lets clips be supplied after enabling.
  if (autoPlayPending_ && !clip.empty() && GetState(clip)) {
    autoPlayPending_ = false;
    Play(clip);
  }
}

namespace {

// Clip times at which an event at `t` happens, as instants of the state's running time, within
// [lo, hi) going forwards or (lo, hi] going backwards.
void Instants(WrapMode wrap, float t, float L, double prev, double now, std::vector<double>& out) {
  // The interval is half-open so that neighbouring frames share no instant. An event at 1.0 is not
  // due in the frame from 0.9 to 1.0 but in the one from 1.0 to 1.1. A frame in which time stands
  // still yields nothing.
  bool forward = now >= prev;
  double lo = std::min(prev, now), hi = std::max(prev, now);
  auto in = [&](double x) { return forward ? (x >= lo && x < hi) : (x > lo && x <= hi); };
  switch (wrap) {
    case WrapMode::Loop: {
      // Starts one pass early and runs one pass late to absorb rounding, and `in` discards the
      // surplus. With L 2, t 0.5 and a frame from 1.9 to 4.6 the results are 2.5 and 4.5.
      for (double k = std::floor((lo - t) / L) - 1; t + k * L <= hi + L; ++k)
        if (in(t + k * L)) out.push_back(t + k * L);
      break;
    }
    case WrapMode::PingPong: {
      // Forward passes reach t at 2kL + t, backward passes at (2k + 2)L - t; the turning points
      // count once.
      for (double k = std::floor(lo / (2 * L)) - 1; 2 * k * L <= hi + 2 * L; ++k) {
        // With L 2, t 0.5 and a frame from 0 to 5 this gives 0.5 and 4.5 going out, and the next
        // line gives 3.5 coming back.
        if (in(2 * k * L + t)) out.push_back(2 * k * L + t);
        if (t > 0 && t < L && in((2 * k + 2) * L - t)) out.push_back((2 * k + 2) * L - t);
      }
      break;
    }
    // An event at the very end needs its own test: a Once clip landing exactly on L is stopped in
    // that frame, so the half-open interval would miss it.
    default:
      // Once and ClampForever: the end of the clip is reached, not passed.
      if (t < L ? in(t) : (forward && prev < L && now >= L)) out.push_back(t);
      break;
  }
}

}  // namespace

void Animation::Advance(float dt) {
  Sync();
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    // Anything started since OnEnable takes precedence over the automatic clip.
    if (playAutomatically && !clip.empty() && !isPlaying()) Play(clip);
  }
  // Holds a copy of the event, because a handler may change `clips` while the list is being worked
  // through.
  struct Due {
    double at;
    size_t state;
    AnimationEvent event;
  };
  std::vector<Due> due;
  std::vector<double> instants;
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled) continue;
    if (s.fadeLeft > 0) {
      // Fades run on dt alone, so a clip's speed, even a negative one, does not alter how long its
      // fade takes.
      s.fadeLeft -= std::abs(dt);
      if (s.fadeLeft <= 0) {
        s.fadeLeft = 0;
        s.weight = s.fadeTo;
        if (s.stopWhenFaded) {
          StopState(s);  // faded out: stops at the end of the fade
          continue;
        }
      } else {
        // Linear in the time left: fading from 0 to 1 over 0.3 s with 0.2 s left gives 1 - 0.2 /
        // 0.3, about 0.33.
        s.weight = s.fadeTo + (s.fadeFrom - s.fadeTo) * (s.fadeLeft / s.fadeLength);
      }
    }
    // Compared as stored, so that a time on an event's boundary counts in one frame only.
    float prev = s.time;
    s.time += dt * s.speed;
    float now = s.time;
    auto clipIt = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == s.name; });
    if (clipIt != clips.end())
      for (const AnimationEvent& e : clipIt->events) {
        instants.clear();
        Instants(s.wrapMode, e.time, s.length, prev, now, instants);
        for (double at : instants) due.push_back({std::abs(at - prev), i, e});
      }
    // Comes after the events are collected, since StopState rewinds the time. Events passed in the
    // final frame still fire.
    if (s.wrapMode == WrapMode::Once && (s.time >= s.length || s.time < 0)) StopState(s);
  }
  // Events run after every clip has moved, in the order they happened, so that an event may
  // play or stop clips.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  for (const Due& d : due) Fire(d.event);
}

void Animation::Fire(const AnimationEvent& e) {
  GameObject* go = gameObject();
  if (!go) return;
  // Targets are gathered before the first call because an operation may add components to the
  // object and change the list being walked.
  std::vector<Component*> targets;
  for (const auto& c : go->components())
    if (c->type() && !c->destroying() && c->type()->FindOp(e.function)) targets.push_back(c.get());
  for (Component* c : targets) {
    const OpInfo* op = c->type()->FindOp(e.function);
    Value arg = e.argument;
    // An event without an argument passes the zero value of the type the operation takes, for
    // example 0 for an Int.
    if (arg.isNull()) {
      switch (op->arg) {
        case OpInfo::Int: arg = Value(0); break;
        case OpInfo::Float: arg = Value(0.0f); break;
        case OpInfo::Bool: arg = Value(false); break;
        case OpInfo::String: arg = Value(std::string()); break;
        case OpInfo::None: break;
      }
    }
    // An exception is logged and the remaining targets still get their call.
    try {
      op->call(c, arg);
    } catch (const std::exception& ex) {
      LogError("Animation event \"" + e.function + "\" on " + Where(this) + ": " + ex.what());
    }
  }
}

void Animation::AdvanceAll() {
  auto& all = All();
  // By index with the size read anew, since an event may create an Animation and make the vector
  // reallocate. One added here is reached in the same run.
  for (size_t i = 0; i < all.size(); ++i) {
    Animation* a = all[i];
    // Headless there is no screen to leave, so both culling types animate.
    if (!a->gameObject() || !a->isActiveAndEnabled() || a->destroying()) continue;
    a->Advance(Time::deltaTime());
  }
}

void Animation::Describe(TypeBuilder<Animation>& t) {
  // Writing "clips" goes through set_clips, which is where duplicate names are refused.
  t.property("clips", &Animation::clipsView, &Animation::set_clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("wrapMode", &Animation::wrapMode)
      .field("cullingType", &Animation::cullingType)
      .readonly("isPlaying", &Animation::isPlaying)
      .readonly("playing", &Animation::playingNames)
      .op("Play", &Animation::PlayOp)
      .op("CrossFade", &Animation::CrossFadeOp)
      .op("Stop", &Animation::StopOp)
      .op("StopClip", &Animation::StopClipOp);
}

ENGINE_REGISTER(Animation, Component);

}  // namespace engine
