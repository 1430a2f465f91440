#pragma once
// The mixer. Each frame (render phase) it advances every source by the real frame time and hands
// what is audible to the output device, when one is open. Without a device (headless, tests) the
// mixer is silent but keeps the same positions, so what plays and for how long does not depend
// on having sound hardware.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioSource;

struct PlayingSound {
  Ref<AudioSource> source;
  std::string clip;
  // volume × one-shot scale × master volume; 0 when muted, held by the listener's pause or
  // without an active listener.
  float volume = 0;
  bool oneShot = false;
  float time = 0;  // seconds into the clip
};

class Audio {
 public:
  // Every sound playing now (a paused source's are left out), sources in creation order, each
  // source's clip before its one-shots.
  static std::vector<PlayingSound> Playing();
  // The playing sounds of one source.
  static std::vector<PlayingSound> PlayingOn(const AudioSource* source);

  // Opens the default output device through SDL (44.1 kHz stereo, mixed on SDL's audio thread).
  // False, with a log line, when there is none; the mixer then stays silent.
  static bool OpenDevice();
  static void CloseDevice();
  static bool deviceOpen();
  // Sample frames the device has mixed since it opened.
  static long long framesMixed();

  // Mixes what was audible at the last frame into `out` (interleaved stereo, `frames` frames at
  // `rate` Hz), adding to what is there. This is the device callback's work; it locks the mixer.
  static void Mix(float* out, int frames, int rate);

  // The frame's work, run by the render phase: advances every source by `realSeconds` and hands
  // what is audible to the device.
  static void Advance(double realSeconds);

 private:
  static void Collect(const AudioSource& s, std::vector<PlayingSound>& out);
  static void Publish();
};

}  // namespace engine
