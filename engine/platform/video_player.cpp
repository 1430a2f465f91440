/*
 * Runs a playback clock for a clip described by a JSON record; no picture is decoded here.
 * set_clip loads the record and rewinds, Play, Pause and Stop switch the two state flags, and
 * Update advances the clock while playing and calls the listeners when it reaches the duration.
 */
#include "engine/platform/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/json_record.h"

namespace engine {
namespace {

struct ClipFile {
  double duration = 0;
  std::string poster;
  std::string title;
  static void Describe(JsonRecord<ClipFile>& r) {
    r.required("duration", &ClipFile::duration).optional("poster", &ClipFile::poster).optional("title", &ClipFile::title);
  }
};

}  // namespace

VideoClipInfo VideoPlayer::LoadClip(const std::string& name) {
  auto file = Content::File("video/" + name);
  ClipFile c;
  try {
    c = FromJson<ClipFile>(data::ReadJsonFile(file));
  } catch (const JsonError& e) {
    throw ContentError(file.string() + ": " + e.what());
  }
  // Written as a negation so that NaN is refused too. Update relies on a positive duration as the
  // divisor of fmod.
  if (!(c.duration > 0) || c.duration > data::kMaxNumber)
    throw ContentError(file.string() + ": field \"duration\": expected a positive number of seconds");
  return {c.duration, c.poster, c.title};
}

void VideoPlayer::set_clip(const std::string& name) {
  VideoClipInfo info;
  if (!name.empty()) info = LoadClip(name);  // a bad clip leaves the player as it was
  clip_ = name;
  info_ = std::move(info);
  time_ = 0;
  // Changing to another clip keeps the flags, so a playing player carries on with the new clip
  // from 0; only clearing the clip stops it.
  if (clip_.empty()) playing_ = paused_ = false;
}

void VideoPlayer::Play() {
  if (clip_.empty()) {
    LogWarning(fmt::format("VideoPlayer on \"{}\": Play without a clip", gameObject() ? gameObject()->name() : ""));
    return;
  }
  // A clip that ran out rests exactly at its duration and restarts here, while a paused one
  // resumes where it was.
  if (time_ >= info_.duration) time_ = 0;
  playing_ = true;
  paused_ = false;
}

void VideoPlayer::Pause() {
  if (!clip_.empty()) paused_ = true;
  playing_ = false;
}

void VideoPlayer::Stop() {
  playing_ = paused_ = false;
  time_ = 0;
}

// std::clamp would pass NaN through, so a value that is not finite becomes 0 first.
void VideoPlayer::set_time(double t) { time_ = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, info_.duration); }

std::string VideoPlayer::caption() const {
  if (clip_.empty()) return {};
  return info_.title.empty() ? clip_ : info_.title;
}

void VideoPlayer::OnEnable() {
  if (playOnAwake && !clip_.empty()) Play();
}

// Stop also rewinds, so enabling again with playOnAwake starts from 0.
void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
  if (!playing_) return;
  time_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (time_ < info_.duration) return;
  if (isLooping) {
    // Keeps the overshoot so that loops do not drift: with a 10 s clip, 9.9 plus a 0.3 step gives
    // 10.2 and continues at 0.2. A step longer than the clip still counts as one loop.
    time_ = std::fmod(time_, info_.duration);
  } else {
    time_ = info_.duration;
    playing_ = false;
  }
  // Time and flags are final before the listeners run, so a Play or set_clip made by one of them
  // is not overwritten afterwards.
  ++loops_;
  // Listeners may stop, replay or change the clip; work on a copy in case they add listeners.
  auto listeners = loopPointReached_;
  for (auto& fn : listeners) fn(*this);
}

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) {
  // The clip is a property rather than a field so that writing it runs set_clip, which loads the
  // record and rewinds.
  t.property("clip", &VideoPlayer::clip, &VideoPlayer::set_clip)
      .field("isLooping", &VideoPlayer::isLooping)
      .field("playOnAwake", &VideoPlayer::playOnAwake)
      .field("unscaledTime", &VideoPlayer::unscaledTime)
      .property("time", &VideoPlayer::timeFloat, &VideoPlayer::setTimeFloat)
      .op("Play", &VideoPlayer::Play)
      .op("Pause", &VideoPlayer::Pause)
      .op("Stop", &VideoPlayer::Stop);
}

ENGINE_REGISTER(VideoPlayer, Behaviour);

}  // namespace engine
