#pragma once
// Sound sources and the listener. A source plays one clip at a time (Play), any number of
// one-shots on top (PlayOneShot), and is switched off with its component or object: disabling
// stops it. Playback positions advance in real time, so a pause of the game (time scale 0) does
// not hold sounds; the listener's `pause` does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; 0 holds the sound
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays each time the source is switched on
  bool ignoreListenerPause = false;

  AudioSource();
  ~AudioSource() override;

  // Starts `clip` from the beginning (restarting it when it already plays). Does nothing without
  // a clip or while the source is switched off.
  void Play();
  // Plays `c` once at volume × volumeScale, alongside whatever else the source plays.
  void PlayOneShot(AudioClipRef c, float volumeScale = 1.0f);
  void PlayOneShotNamed(std::string clipName);
  // Ends the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // Something plays and the source is not paused (the listener's pause does not count).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Position in the main clip, in seconds.
  float time() const;
  void set_time(float t);

  // A temporary object at `position` that plays `c` once and is destroyed after its length.
  static AudioSource* PlayClipAtPoint(AudioClipRef c, Vec3 position, float volume = 1.0f);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<AudioSource>& t);

 private:
  friend class Audio;
  struct Voice {
    uint64_t id = 0;
    AudioClipRef clip;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    bool fresh = true;  // started this frame: does not advance until the next
  };
  // Held by Pause() or the listener's pause.
  bool held() const;
  void set_isPlaying(bool on);
  // Advances by `dt` real seconds; drops what has ended.
  void Advance(double dt);

  std::optional<Voice> main_;
  std::vector<Voice> shots_;
  bool paused_ = false;
};

// Where sounds are heard. The master `volume` and `pause` apply to every source; a pause holds
// every source not marked ignoreListenerPause. When listeners exist but none is switched on and
// active, nothing is heard (positions still advance).
class AudioListener : public Component {
 public:
  static inline float volume = 1.0f;
  static inline bool pause = false;

  AudioListener();
  ~AudioListener() override;

  // False only when there are listeners in play and every one is switched off or inactive.
  static bool hearing();

  static void Describe(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
