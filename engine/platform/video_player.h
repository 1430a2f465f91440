#pragma once
// A video player without video decoding. A clip is a small descriptor, content/video/<name>.json:
//   { "duration": 12.5, "poster": "promo/fps1_poster", "title": "City Sniper" }
// ("duration" in seconds, required and positive; "poster" an image name and "title" a caption,
// both optional). While a clip is set the player shows its poster, or without one its title (the
// clip's name when there is no title); playing only advances the clip's clock. The end of the
// clip raises loopPointReached: a looping clip starts over, any other stops at its end.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

struct VideoClipInfo {
  double duration = 0;
  std::string poster;
  std::string title;
};

class VideoPlayer : public Behaviour {
 public:
  bool isLooping = false;
  bool playOnAwake = true;       // starts when the component becomes active and enabled
  bool unscaledTime = false;     // advance by real time instead of scaled time

  // The clip by name; setting it loads its descriptor (ContentError naming the file and field)
  // and rewinds. An empty name clears the clip.
  const std::string& clip() const { return clip_; }
  void set_clip(const std::string& name);

  void Play();
  void Pause();
  void Stop();  // rewinds

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }
  void set_time(double t);  // clamped to the clip
  double length() const { return info_.duration; }
  const VideoClipInfo& clipInfo() const { return info_; }

  // What the player shows: the poster image name ("" when the clip has none) and the caption.
  const std::string& posterImage() const { return info_.poster; }
  std::string caption() const;

  // Raised each time the clip reaches its end (at most once a frame).
  void AddLoopPointReached(std::function<void(VideoPlayer&)> fn) { loopPointReached_.push_back(std::move(fn)); }
  int loopsReached() const { return loops_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static VideoClipInfo LoadClip(const std::string& name);  // throws ContentError

  static void Describe(TypeBuilder<VideoPlayer>& t);

 private:
  float timeFloat() const { return float(time_); }
  void setTimeFloat(float t) { set_time(t); }

  std::string clip_;
  VideoClipInfo info_;
  double time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  int loops_ = 0;
  std::vector<std::function<void(VideoPlayer&)>> loopPointReached_;
};

}  // namespace engine
