/*
 * Turns 16-bit PCM WAV data into immutable, shared clips and finds them by name. Load tries the
 * clips registered with Add, then the files already read, and only then goes to disk through
 * LoadWav and FromWav, which report bad data as ContentError. Both lookup maps share one mutex and
 * are emptied by a reset hook registered during static initialisation. A clip still held elsewhere
 * survives that reset through its shared pointer.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/data/content.h"

namespace engine {
namespace {

// The transparent std::less<> lets find take a string_view without building a string first.
struct ClipCache {
  std::mutex mu;
  std::map<std::string, AudioClipRef, std::less<>> added;   // by name, until ResetAll
  std::map<std::string, AudioClipRef, std::less<>> loaded;  // by file path
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
ClipCache& Cache() {
  static ClipCache c;
  return c;
}
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] {
    std::lock_guard lock(Cache().mu);
    Cache().added.clear();
    Cache().loaded.clear();
  });
  return true;
}();

// Little-endian on any host: bytes 44 AC 00 00 give 0xAC44, 44100. The top byte is widened to
// unsigned before its shift, since 128 or more shifted by 24 does not fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::filesystem::path ClipFile(std::string_view name) {
  return Content::Root() / "audio" / (std::string(name) + ".wav");
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels < 1 ? 1 : channels), frequency_(frequency < 1 ? 1 : frequency),
      data_(std::move(samples)) {
  // Drops an incomplete last frame, so 5 stereo samples become 4. The divisor is the member,
  // already raised to at least 1, not the raw parameter.
  data_.resize(data_.size() - data_.size() % size_t(channels_));
}

float AudioClip::Sample(int64_t frame, int channel) const {
  if (frame < 0 || frame >= samples()) return 0.0f;
  // A channel past the last reads the last one, so a mono clip gives the same sample for left and
  // right.
  if (channel >= channels_) channel = channels_ - 1;
  return float(data_[size_t(frame * channels_ + channel)]) / 32768.0f;
}

AudioClipRef AudioClip::FromWav(std::span<const uint8_t> b, std::string name, const std::string& what) {
  // Never returns; the declared return type only lets callers write `return fail(...)`.
  auto fail = [&](const std::string& why) -> AudioClipRef { throw ContentError(what + ": " + why); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    uint32_t size = U32(h + 4);
    size_t body = pos + 8;
    // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
    // body + size could where size_t is 32 bits.
    if (size > b.size() - body) return fail(std::string("chunk \"") + std::string(reinterpret_cast<const char*>(h), 4) + "\" runs past the end of the file");
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk too short");
      const uint8_t* f = b.data() + body;
      uint16_t tag = U16(f);
      channels = U16(f + 2);
      rate = int(U32(f + 4));
      bits = U16(f + 14);
      // WAVE_FORMAT_EXTENSIBLE carries the real tag in its sub-format GUID.
      if (tag == 0xFFFE && size >= 26) tag = U16(f + 24);
      if (tag != 1) return fail("unsupported encoding " + std::to_string(tag) + " (16-bit PCM needed)");
      if (bits != 16) return fail("unsupported sample size of " + std::to_string(bits) + " bits (16 needed)");
      if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (mono or stereo needed)");
      if (rate <= 0) return fail("sample rate is 0");
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      // The samples mean nothing without the channel count and rate, so the format chunk has to
      // come first.
      if (!haveFormat) return fail("data chunk before the format chunk");
      // An odd last byte is dropped: a size of 7 gives 3 samples. The first data chunk ends the
      // parse, and later chunks are not looked at.
      std::vector<int16_t> s(size / 2);
      for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(U16(b.data() + body + 2 * i));
      return std::make_shared<const AudioClip>(std::move(name), channels, rate, std::move(s));
    }
    // A 5-byte chunk whose body starts at 20 puts the next header at 26.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

AudioClipRef AudioClip::LoadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromWav(bytes, file.stem().string(), file.string());
}

AudioClipRef AudioClip::Load(std::string_view name) {
  ClipCache& c = Cache();
  std::filesystem::path file = ClipFile(name);
  {
    std::lock_guard lock(c.mu);
    if (auto it = c.added.find(name); it != c.added.end()) return it->second;
    if (auto it = c.loaded.find(file.string()); it != c.loaded.end()) return it->second;
  }
  if (std::error_code ec; !std::filesystem::exists(file, ec)) throw ContentError(file.string() + ": no audio clip \"" + std::string(name) + "\"");
  AudioClipRef clip = LoadWav(file);
  std::lock_guard lock(c.mu);
  // The lock is not held while the file is read, so two threads may both load it. emplace keeps
  // the entry that got there first, and both callers receive that same clip.
  return c.loaded.emplace(file.string(), clip).first->second;
}

AudioClipRef AudioClip::Find(std::string_view name) {
  {
    // The lock must end with this block: Load takes the same non-recursive mutex and would
    // deadlock.
    std::lock_guard lock(Cache().mu);
    if (auto it = Cache().added.find(name); it != Cache().added.end()) return it->second;
  }
  // A missing clip is null; a broken one still throws.
  if (std::error_code ec; !std::filesystem::exists(ClipFile(name), ec)) return nullptr;
  return Load(name);
}

void AudioClip::Add(AudioClipRef clip) {
  if (!clip) return;
  std::lock_guard lock(Cache().mu);
  // Replaces an earlier clip of that name for later lookups, and hides a file of the same name
  // even if it was already loaded.
  Cache().added[clip->name()] = std::move(clip);
}

}  // namespace engine
