#pragma once
// Sound data: 16-bit PCM samples, interleaved when there are two channels. Clips are immutable and
// shared; a clip field holds a shared pointer and is written in content files as the clip's name
// (a file content/audio/<name>.wav).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int64_t samples() const { return int64_t(data_.size()) / channels_; }
  float length() const { return float(double(samples()) / frequency_); }
  const std::vector<int16_t>& data() const { return data_; }
  // The sample of `channel` at frame `frame`, as -1..1; 0 outside the clip.
  float Sample(int64_t frame, int channel) const;

  // Parses a RIFF/WAVE file's bytes (16-bit PCM, 1 or 2 channels). `what` names the source in
  // errors. Throws ContentError.
  static std::shared_ptr<const AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name,
                                                  const std::string& what);
  static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file);

  // By name: a clip added with Add, else content/audio/<name>.wav, loaded once. Throws
  // ContentError naming the file when there is no such clip or it cannot be read.
  static std::shared_ptr<const AudioClip> Load(std::string_view name);
  // Null when there is no such clip; a file that cannot be read still throws.
  static std::shared_ptr<const AudioClip> Find(std::string_view name);
  // Makes a clip known by its name (tests, generated sounds); kept until ResetAll.
  static void Add(std::shared_ptr<const AudioClip> clip);

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::vector<int16_t> data_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Clip fields read and write the clip's name; null is no clip.
template <>
struct FieldCodec<AudioClipRef> : PlainCodec<AudioClipRef> {
  static Value Get(const AudioClipRef& c) { return c ? Value(c->name()) : Value(); }
  static void Load(AudioClipRef& f, const nlohmann::json& j, LoadContext&) {
    f = LoadContext::IsNull(j) ? nullptr : AudioClip::Load(LoadContext::String(j));
  }
};

}  // namespace engine
