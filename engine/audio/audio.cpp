/*
 * Plays the clips of AudioSources through an SDL device and keeps track of what is audible. Two
 * clocks run side by side. Once a frame, in the render phase, Audio::Advance moves the voices of
 * the active sources and Publish copies the audible ones into a snapshot under a mutex. The device
 * thread calls Mix, which reads only that snapshot and keeps its own position for each voice, so
 * sound runs on evenly between frames. Without a device the frame side works just the same.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// What the device plays: the audible voices as of the last frame.
struct MixVoice {
  // Ties the voice to the device's cursor. Each start takes a new id, so a restarted clip does not
  // continue from the old position.
  uint64_t id;
  AudioClipRef clip;
  // Where the device begins when it first meets this id; after that its own cursor counts.
  double position;  // seconds
  float pitch;
  float gain;
  bool loop;
};

// The source and listener lists hold plain pointers that the constructors add and the destructors
// remove. They are not under the mutex, so device code must keep away from them.
struct MixerState {
  std::vector<AudioSource*> sources;  // creation order
  std::vector<AudioListener*> listeners;
  uint64_t nextVoiceId = 1;

  // Shared with the device thread, under `mu`.
  std::mutex mu;
  std::vector<MixVoice> snapshot;
  std::unordered_map<uint64_t, double> cursors;  // the device's own position per voice

  SDL_AudioDeviceID device = 0;
  int deviceRate = 44100;
  // Atomic because the device thread adds to it outside the lock while framesMixed() reads it.
  std::atomic<long long> framesMixed{0};
};
MixerState& M() {
  static MixerState m;
  return m;
}

// The gain of one voice. Both volumes are limited to 0..1 but `scale` is not: source volume 0.5,
// scale 0.8 and listener volume 2 give 0.5 * 0.8 * 1 = 0.4.
float Effective(const AudioSource& s, float scale) {
  if (s.mute || !AudioListener::hearing()) return 0.0f;
  if (AudioListener::pause && !s.ignoreListenerPause) return 0.0f;
  return std::clamp(s.volume, 0.0f, 1.0f) * scale * std::clamp(AudioListener::volume, 0.0f, 1.0f);
}

// Unscaled time keeps sound at its normal pace when game time is slowed or stopped. The reset
// takes the lock because the device thread may be mixing, and clears the cursors along with the id
// counter, since a reused id would otherwise pick up an old position.
[[maybe_unused]] const bool kInit = [] {
  AddSystem(Phase::Render, "audio", [] {
    Audio::Advance(Time::unscaledDeltaTime());
  });
  AddResetHook([] {
    std::lock_guard lock(M().mu);
    M().snapshot.clear();
    M().cursors.clear();
    M().nextVoiceId = 1;
  });
  return true;
}();

// `len` is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames. The buffer
// has to be zeroed first because Mix adds to what is there.
void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
  int frames = len / int(2 * sizeof(float));
  float* out = reinterpret_cast<float*>(stream);
  std::fill(out, out + frames * 2, 0.0f);
  Audio::Mix(out, frames, M().deviceRate);
  M().framesMixed += frames;
}

}  // namespace

// ---- AudioSource ----

AudioSource::AudioSource() { M().sources.push_back(this); }

AudioSource::~AudioSource() {
  auto& v = M().sources;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Replaces the main voice, so calling it during playback starts again from 0. One-shots keep
// going, and clearing the pause lets held ones continue as well.
void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  main_ = Voice{M().nextVoiceId++, clip, 0.0, 1.0f, true};
  paused_ = false;
}

// Leaves the pause flag alone: a shot added to a paused source waits for UnPause.
void AudioSource::PlayOneShot(AudioClipRef c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  shots_.push_back(Voice{M().nextVoiceId++, std::move(c), 0.0, volumeScale, true});
}

void AudioSource::PlayOneShotNamed(std::string clipName) { PlayOneShot(AudioClip::Load(clipName)); }

void AudioSource::Stop() {
  main_.reset();
  shots_.clear();
  paused_ = false;
}

// With nothing playing the flag stays clear, otherwise a later one-shot would be held without
// anyone having paused it.
void AudioSource::Pause() {
  if (main_ || !shots_.empty()) paused_ = true;
}
void AudioSource::UnPause() { paused_ = false; }

// Looks at the source's own pause only; one stopped by the listener's pause still counts as
// playing.
bool AudioSource::isPlaying() const { return !paused_ && (main_ || !shots_.empty()); }

// Switching on resumes a paused source instead of restarting it and does nothing to one that
// plays. Switching off drops the one-shots too.
void AudioSource::set_isPlaying(bool on) {
  if (on && !isPlaying()) {
    if (paused_) UnPause();
    else Play();
  } else if (!on) {
    Stop();
  }
}

float AudioSource::time() const { return main_ ? float(main_->position) : 0.0f; }

void AudioSource::set_time(float t) {
  if (!main_) return;
  double len = main_->clip->length();
  main_->position = std::clamp(double(t), 0.0, len);
}

bool AudioSource::held() const { return paused_ || (AudioListener::pause && !ignoreListenerPause); }

// A negative pitch counts as 0, so the voice stands still. A fresh voice skips its first step and
// is published at its very start: with frames of 0.02 s it stands at 0, then 0.02, then 0.04.
void AudioSource::Advance(double dt) {
  if (held()) return;
  double step = dt * std::max(0.0f, pitch);
  auto move = [&](Voice& v) {
    if (v.fresh) {
      v.fresh = false;
      return;
    }
    v.position += step;
  };
  if (main_) {
    move(*main_);
    double len = main_->clip->length();
    if (main_->position >= len) {
      // fmod keeps the overshoot, so a 2 s loop that reaches 2.03 goes on at 0.03. An empty clip
      // ends instead, as fmod by 0 gives no number.
      if (loop && len > 0) main_->position = std::fmod(main_->position, len);
      else main_.reset();
    }
  }
  for (Voice& v : shots_) move(v);
  std::erase_if(shots_, [](const Voice& v) { return v.position >= v.clip->length(); });
  if (!main_ && shots_.empty()) paused_ = false;
}

// Runs at every enabling, so a source switched off and on again starts its clip anew.
void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Volume and clip are set before Play, which does nothing without a clip. The position just places
// the object; no gain here depends on it. The object outlives the clip by 0.05 s, so a 1 s clip's
// object goes after 1.05 s.
AudioSource* AudioSource::PlayClipAtPoint(AudioClipRef c, Vec3 position, float volume) {
  if (!c) return nullptr;
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->set_position(position);
  auto* s = go->AddComponent<AudioSource>();
  s->volume = volume;
  s->clip = c;
  s->Play();
  Destroy(go, c->length() + 0.05f);
  return s;
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .property("isPlaying", &AudioSource::isPlaying, &AudioSource::set_isPlaying)
      .property("time", &AudioSource::time, &AudioSource::set_time)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause)
      .op("PlayOneShot", &AudioSource::PlayOneShotNamed);
}

// ---- AudioListener ----

AudioListener::AudioListener() { M().listeners.push_back(this); }

AudioListener::~AudioListener() {
  auto& v = M().listeners;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// One active listener is enough. With no listener at all, templates aside, sound is heard as well;
// silence needs listeners that exist but are all switched off.
bool AudioListener::hearing() {
  bool any = false;
  for (AudioListener* l : M().listeners) {
    if (!l->gameObject() || l->gameObject()->isTemplate()) continue;
    if (l->isActiveAndEnabled()) return true;
    any = true;
  }
  return !any;
}

void AudioListener::Describe(TypeBuilder<AudioListener>& t) {
  t.static_field("volume", &AudioListener::volume).static_field("pause", &AudioListener::pause);
}

// ---- Audio ----

void Audio::Collect(const AudioSource& s, std::vector<PlayingSound>& out) {
  // A source paused by itself is left out, while one held by the listener's pause is listed with
  // gain 0.
  if (!s.isPlaying()) return;
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  if (s.main_) out.push_back({ref, s.main_->clip->name(), Effective(s, 1.0f), false, float(s.main_->position)});
  for (const auto& v : s.shots_) out.push_back({ref, v.clip->name(), Effective(s, v.volumeScale), true, float(v.position)});
}

// The list is built before the lock is taken, so the device thread waits only for the swap and the
// clean-up. Held sources are left out, which silences them and drops their cursors; on resuming,
// the device starts from the position the source kept.
void Audio::Publish() {
  std::vector<MixVoice> voices;
  for (AudioSource* s : M().sources) {
    if (!s->isPlaying() || s->held()) continue;
    if (s->main_) voices.push_back({s->main_->id, s->main_->clip, s->main_->position, s->pitch, Effective(*s, 1.0f), s->loop});
    for (const auto& v : s->shots_)
      voices.push_back({v.id, v.clip, v.position, s->pitch, Effective(*s, v.volumeScale), false});
  }
  std::lock_guard lock(M().mu);
  M().snapshot.swap(voices);
  // Forget the device's positions of voices that ended.
  for (auto it = M().cursors.begin(); it != M().cursors.end();) {
    bool live = std::any_of(M().snapshot.begin(), M().snapshot.end(), [&](const MixVoice& v) { return v.id == it->first; });
    it = live ? std::next(it) : M().cursors.erase(it);
  }
}

void Audio::Advance(double realSeconds) {
  // All sources move before Publish, so the snapshot shows a single moment.
  for (AudioSource* s : M().sources)
    if (s->isActiveAndEnabled()) s->Advance(realSeconds);
  Publish();
}

std::vector<PlayingSound> Audio::Playing() {
  std::vector<PlayingSound> out;
  for (AudioSource* s : M().sources) Collect(*s, out);
  return out;
}

std::vector<PlayingSound> Audio::PlayingOn(const AudioSource* source) {
  std::vector<PlayingSound> out;
  if (source) Collect(*source, out);
  return out;
}

// Adds to `out` without clearing it, and holds the lock for the whole block so that Publish cannot
// swap the voices away.
void Audio::Mix(float* out, int frames, int rate) {
  if (rate <= 0 || frames <= 0) return;
  std::lock_guard lock(M().mu);
  for (const MixVoice& v : M().snapshot) {
    if (v.gain <= 0 || v.pitch <= 0) continue;
    const AudioClip& c = *v.clip;
    double len = c.length();
    // The published position is used only if the voice has no cursor yet. Later blocks continue
    // where the last one ended, so uneven frame times cause no jumps.
    auto [it, inserted] = M().cursors.try_emplace(v.id, v.position);
    double pos = it->second;
    double step = double(v.pitch) / rate;
    for (int i = 0; i < frames; ++i) {
      // A voice that does not loop leaves the rest of the block as it is. Its cursor stays at the
      // end, so it adds nothing more until Publish drops it.
      if (pos >= len) {
        if (!v.loop || len <= 0) break;
        pos = std::fmod(pos, len);
      }
      // Blends the two nearest samples, as the clip's rate and the device's may differ. A 22050 Hz
      // clip at pitch 1 on a 44100 Hz device has f = 0.5 on the second frame, halfway between
      // samples 0 and 1.
      double f = pos * c.frequency();
      int64_t f0 = int64_t(f);
      float k = float(f - double(f0));
      // After the last sample a loop blends towards its first one, while other voices repeat the
      // last, so no read goes past the end.
      int64_t f1 = f0 + 1 < c.samples() ? f0 + 1 : (v.loop ? 0 : f0);
      for (int ch = 0; ch < 2; ++ch) {
        float a = c.Sample(f0, ch), b = c.Sample(f1, ch);
        out[2 * i + ch] += (a + (b - a) * k) * v.gain;
      }
      pos += step;
    }
    it->second = pos;
  }
}

// Calling it again with the device open changes nothing. If opening fails, the SDL subsystem is
// shut down again, so each successful start has one matching quit.
bool Audio::OpenDevice() {
  MixerState& m = M();
  if (m.device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("Audio: no sound system: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = DeviceCallback;
  // SDL converts to whatever the hardware wants: the callback always sees float stereo.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!m.device) {
    LogWarning(std::string("Audio: no output device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused, so the rate it really got and the counter are in place before the
  // callback first runs.
  m.deviceRate = have.freq;
  m.framesMixed = 0;
  SDL_PauseAudioDevice(m.device, 0);
  Logf("Audio: output at {} Hz", have.freq);
  return true;
}

// Must not be called with the mixer lock held: the close waits for a callback that may itself be
// waiting for that lock in Mix.
void Audio::CloseDevice() {
  MixerState& m = M();
  if (!m.device) return;
  SDL_CloseAudioDevice(m.device);  // waits for the callback to return
  m.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::deviceOpen() { return M().device != 0; }
long long Audio::framesMixed() { return M().framesMixed.load(); }

}  // namespace engine

namespace engine {
ENGINE_REGISTER(AudioSource, Component);
ENGINE_REGISTER(AudioListener, Component);
}  // namespace engine
