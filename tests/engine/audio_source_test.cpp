// Clips, sources, the listener's master volume and pause, and the mixer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "core_fixture.h"

using namespace engine;
using coretest::Frames;

namespace {

// A RIFF/WAVE image: optional extra chunk before the data, odd-sized to check padding.
std::vector<uint8_t> Wav(int channels, int rate, int bits, int tag, const std::vector<int16_t>& samples,
                         bool extraChunk = false) {
  // Builds the image field by field in file order. The samples are written as 16-bit values
  // whatever bits says, so a case such as bits = 8 changes just the header fields and lets a test
  // feed the parser a format it must refuse.
  std::vector<uint8_t> b;
  // WAVE numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and becomes 22 56
  // 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  auto tagStr = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  tagStr("RIFF");
  // The RIFF size stays 0 in all images built here, so the images that must load also require the
  // parser to accept a wrong outer size.
  u32(0);
  tagStr("WAVE");
  tagStr("fmt ");
  // Length of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  u32(16);
  u16(uint16_t(tag));
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  // Bytes per second, then bytes per frame over all channels: 22050 Hz, 2 channels and 16 bits
  // give 88200 and 4.
  u32(uint32_t(rate * channels * bits / 8));
  u16(uint16_t(channels * bits / 8));
  u16(uint16_t(bits));
  if (extraChunk) {
    tagStr("LIST");
    // The length counts the 3 payload bytes but not the pad byte, since RIFF chunks start on even
    // offsets. A reader that skipped just 3 bytes would look for the next tag one byte early and
    // miss "data".
    u32(3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
  }
  tagStr("data");
  u32(uint32_t(samples.size() * 2));
  for (int16_t s : samples) u16(uint16_t(s));
  return b;
}

// A clip of `seconds` of a 100 Hz tone sampled at 1000 Hz, registered under `name`.
AudioClipRef Tone(const std::string& name, float seconds) {
  // One sample per millisecond, so 0.25 s gives 250 samples and test durations convert directly.
  std::vector<int16_t> s(size_t(seconds * 1000));
  // Ten samples make one period of the tone. The amplitude 16000 is a little under half of full
  // scale, which the mixer test's expected level builds on.
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(16000 * std::sin(2 * M_PI * 100 * double(i) / 1000));
  auto clip = std::make_shared<const AudioClip>(name, 1, 1000, std::move(s));
  // Registering the clip is what lets tests fetch it again by name, as AudioClip::Find("radio")
  // does.
  AudioClip::Add(clip);
  return clip;
}

class AudioTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    // The base class must run first: it remembers the current content root so that its TearDown
    // can put it back. Setting the root before this call would make it remember the test's root
    // instead.
    CoreTest::SetUp();
    Content::SetRoot(SNIPER_CONTENT_DIR);
  }
  // Builds an object with one AudioSource, ready to use. Adding a component to an active object
  // wakes it at once, so the object stays inactive until playOnAwake and clip are set; the final
  // SetActive(true) is then what starts a source that plays on awake.
  AudioSource* Source(const std::string& name, AudioClipRef clip, bool playOnAwake = false) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);  // set up before it switches on
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip = std::move(clip);
    go->SetActive(true);
    return s;
  }
  // The volume at which the first sound on the source is heard, with master volume, mute and
  // listener pause worked in. The result -1 means nothing plays on it, which differs from 0, a
  // sound that plays but is silent.
  static float VolumeOf(const AudioSource* s) {
    auto p = Audio::PlayingOn(s);
    return p.empty() ? -1.0f : p.front().volume;
  }
};

TEST_F(AudioTest, ParsesPcmWavesAndSkipsUnknownChunks) {
  // Six values in two channels are three frames. Sample takes frame, then channel, so Sample(1, 1)
  // is value 1 * 2 + 1 = 3, the -200, and Sample(2, 0) is value 4, the 32767.
  auto bytes = Wav(2, 22050, 16, 1, {100, -100, 200, -200, 32767, -32768}, true);
  auto clip = AudioClip::FromWav(bytes, "stereo", "stereo.wav");
  EXPECT_EQ(clip->name(), "stereo");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 22050);
  EXPECT_FLOAT_EQ(clip->Sample(1, 1), -200.0f / 32768);
  EXPECT_FLOAT_EQ(clip->Sample(2, 0), 32767.0f / 32768);
  // Frame 3 is one past the last, and reading there gives silence rather than an error.
  EXPECT_EQ(clip->Sample(3, 0), 0.0f);
}

TEST_F(AudioTest, BadWavesAreRejectedNamingTheFileAndTheFault) {
  auto good = Wav(1, 22050, 16, 1, {1, 2, 3, 4});
  auto truncated = good;
  // The whole image is 44 header bytes plus 8 of samples. Cutting 3 leaves 49, while the data
  // chunk still claims 8 bytes.
  truncated.resize(truncated.size() - 3);
  // The first 36 bytes are the 12-byte RIFF header and the 24-byte fmt chunk, so the file ends
  // cleanly just before the data chunk would begin.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expect;
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
      {"8-bit", Wav(1, 22050, 8, 1, {1, 2}), "8 bits"},
      {"float", Wav(1, 22050, 16, 3, {1, 2}), "encoding 3"},
      {"3 channels", Wav(3, 22050, 16, 1, {1, 2, 3}), "3 channels"},
      {"truncated", truncated, "runs past the end"},
      {"no data", noData, "no data chunk"},
  };
  for (const Case& c : cases) {
    // Reaching the line after FromWav means the bad image was accepted. The message of the
    // exception must hold both the path passed in and the reason, so the path is built from the
    // case name in both places.
    try {
      AudioClip::FromWav(c.bytes, "x", std::string("sounds/") + c.what + ".wav");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ContentError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(std::string("sounds/") + c.what + ".wav"), std::string::npos) << m;
      EXPECT_NE(m.find(c.expect), std::string::npos) << c.what << ": " << m;
    }
  }
  // Nothing here creates this directory, so the load has to report the absent file by name.
  auto dir = std::filesystem::temp_directory_path() / "audio_test_missing";
  try {
    AudioClip::LoadWav(dir / "gone.wav");
    ADD_FAILURE() << "missing file accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("gone.wav"), std::string::npos) << e.what();
  }
}

TEST_F(AudioTest, TheGamesSoundsLoadAndAreAudible) {
  for (const char* name : {"rifle_shot", "bolt", "reload", "whizz", "impact", "scream", "button_click", "coins",
                           "menu_music", "heartbeat", "helicopter", "car_engine", "siren", "explosion"}) {
    SCOPED_TRACE(name);
    AudioClipRef clip = AudioClip::Load(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_LT(clip->length(), 10.0f);
    float peak = 0;
    double energy = 0;
    // Peak and energy together tell a real sound from a near-empty one. A single full-scale sample
    // in one second at 22050 Hz has a peak of 1 but an rms of about 0.007, so it passes the first
    // limit and fails the second.
    for (int64_t i = 0; i < clip->samples(); ++i) {
      float v = clip->Sample(i, 0);
      peak = std::max(peak, std::abs(v));
      energy += double(v) * v;
    }
    EXPECT_GT(peak, 0.5f);
    EXPECT_GT(std::sqrt(energy / double(clip->samples())), 0.02);  // not a lone click in silence
    // Comparing the shared pointers checks identity: the second Load must hand back the same clip
    // object, not an equal copy.
    EXPECT_EQ(AudioClip::Load(name), clip) << "loaded once";
  }
  // The two lookups differ on an unknown name: Find answers null, Load throws.
  EXPECT_EQ(AudioClip::Find("no_such_sound"), nullptr);
  EXPECT_THROW(AudioClip::Load("no_such_sound"), ContentError);
}

TEST_F(AudioTest, OneShotEndsAfterItsLengthOverPitch) {
  AudioClipRef clip = Tone("beep", 0.5f);
  // The source has no clip of its own; PlayOneShot brings the clip along. The same source serves
  // all three cases, so each sound must be over before the next case starts.
  AudioSource* s = Source("Speaker", nullptr);
  struct Case {
    float pitch;
    int lastPlayingFrame;  // 60 fps; the frame a sound starts on does not advance it
  } cases[] = {{1.0f, 30}, {2.0f, 15}, {0.5f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    s->pitch = c.pitch;
    s->PlayOneShot(clip, 0.5f);
    Frames(1);
    auto p = Audio::Playing();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].clip, "beep");
    EXPECT_TRUE(p[0].oneShot);
    EXPECT_FLOAT_EQ(p[0].volume, 0.5f);
    // At pitch 1 the starting frame leaves the position at 0 and 29 more bring it to 29/60 s,
    // short of the clip's 0.5 s. The next frame reaches 30/60 s and ends it. Pitch 2 halves the
    // count and pitch 0.5 doubles it.
    Frames(c.lastPlayingFrame - 1);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio::Playing().empty());
  }
}

TEST_F(AudioTest, MainClipEndsUnlessLoopingAndIgnoresTimeScale) {
  AudioSource* once = Source("Once", Tone("short", 0.25f));
  AudioSource* looped = Source("Looped", Tone("loop", 0.25f));
  looped->loop = true;
  once->Play();
  looped->Play();
  Time::timeScale = 0;  // sounds run in real time
  // 20 frames are 0.33 s, past the 0.25 s clip, although scaled time stands still.
  Frames(20);
  EXPECT_FALSE(once->isPlaying());
  // After 620 frames, over 10 s, the looped clip has gone round about 41 times, so its position
  // must have been wrapped back below 0.25 s.
  Frames(600);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_LT(looped->time(), 0.25f);
  EXPECT_GE(looped->time(), 0.0f);
  // Play restarts; Stop ends.
  looped->set_time(0.2f);
  looped->Play();
  EXPECT_FLOAT_EQ(looped->time(), 0.0f);
  looped->Stop();
  EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioTest, MasterVolumeMuteAndPauseSilenceAndPauseHolds) {
  AudioSource* music = Source("Music", Tone("music", 5.0f));
  AudioSource* ui = Source("Ui", Tone("ui", 5.0f));
  music->loop = true;
  music->volume = 0.8f;
  ui->ignoreListenerPause = true;
  music->Play();
  ui->Play();
  Frames(10);
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);

  AudioListener::volume = 0.5f;
  // No frame runs between the change and the reading, so the audible volume is worked out when
  // asked for: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.4f);
  AudioListener::volume = 0;
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.0f);
  EXPECT_FLOAT_EQ(VolumeOf(ui), 0.0f);
  AudioListener::volume = 1;

  music->mute = true;
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.0f);
  music->mute = false;

  // Both positions are noted before the pause, so the 30 frames that follow can be measured as 0.5
  // s for the source that ignores the pause and as nothing for the other.
  float musicAt = music->time(), uiAt = ui->time();
  AudioListener::pause = true;
  Frames(30);
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.0f);
  EXPECT_FLOAT_EQ(music->time(), musicAt) << "held by the pause";
  // Under the listener's pause a source still counts as playing and keeps its entry at volume 0.
  // Under its own Pause, further down, it has no entry and isPlaying is false.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(VolumeOf(ui), 1.0f) << "ignores the pause";
  EXPECT_NEAR(ui->time(), uiAt + 0.5f, 1e-3f);

  AudioListener::pause = false;
  Frames(30);
  EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
  // Just the 30 frames after the pause count; the paused half second is not caught up.
  EXPECT_NEAR(music->time(), musicAt + 0.5f, 1e-3f);

  // A source's own pause: left out of what plays, position held, resumed by UnPause.
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(Audio::PlayingOn(music).empty());
  musicAt = music->time();
  Frames(10);
  EXPECT_FLOAT_EQ(music->time(), musicAt);
  music->UnPause();
  Frames(10);
  EXPECT_GT(music->time(), musicAt);
}

TEST_F(AudioTest, SwitchingASourceOffStopsItAndOnPlaysItAgain) {
  AudioSource* s = Source("Radio", Tone("radio", 3.0f), true);
  EXPECT_TRUE(s->isPlaying()) << "plays when switched on";
  // A one-shot is laid over the main clip so that switching the source off has to silence both.
  s->PlayOneShot(AudioClip::Find("radio"));
  Frames(30);
  s->set_enabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Audio::Playing().empty());
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "a switched-off source does not play";
  s->set_enabled(true);
  // playOnAwake is still true, so enabling starts the main clip without a call to Play. The Play
  // made while the source was off had no effect.
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f) << "from the start";

  // Deactivating the object stops the sound just as disabling the component does. With playOnAwake
  // off, activation alone then leaves the source quiet.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->playOnAwake = false;
  s->gameObject()->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OnlyAnActiveListenerHears) {
  AudioSource* s = Source("Radio", Tone("radio", 3.0f));
  s->Play();
  EXPECT_FLOAT_EQ(VolumeOf(s), 1.0f) << "no listener at all: heard (headless scenes have none)";
  GameObject* cam = GameObject::Create("Camera");
  auto* listener = cam->AddComponent<AudioListener>();
  EXPECT_FLOAT_EQ(VolumeOf(s), 1.0f);
  // Once a listener exists but is disabled, sounds have volume 0, unlike the case with no
  // listener. The source keeps its entry, so VolumeOf gives 0 and not -1.
  listener->set_enabled(false);
  EXPECT_FLOAT_EQ(VolumeOf(s), 0.0f);
  float at = s->time();
  Frames(6);
  EXPECT_GT(s->time(), at) << "positions still advance";
  listener->set_enabled(true);
  EXPECT_FLOAT_EQ(VolumeOf(s), 1.0f);
}

TEST_F(AudioTest, MixerOutputFollowsWhatIsAudible) {
  AudioSource* s = Source("Radio", Tone("radio", 3.0f));
  s->volume = 0.5f;
  s->Play();
  Frames(1);
  // Mixes one block of 512 stereo frames, 1024 interleaved floats, and returns the rms over both
  // channels together.
  auto rms = [] {
    std::vector<float> buf(2 * 512, 0.0f);
    Audio::Mix(buf.data(), 512, 44100);
    double e = 0;
    for (float v : buf) e += double(v) * v;
    return std::sqrt(e / double(buf.size()));
  };
  // 512 frames at 44100 Hz are about 11.6 ms, little more than one 10 ms period of the tone. The
  // block does not cover whole periods, hence the tolerance of 0.02 around the expected 0.173.
  double loud = rms();
  // A 16000/32768 sine at half volume: rms about 0.488 * 0.5 / sqrt(2).
  EXPECT_NEAR(loud, 0.488 * 0.5 / std::sqrt(2.0), 0.02);
  AudioListener::volume = 0;
  // A frame is stepped after each change before the next block is mixed, whereas VolumeOf in the
  // other tests sees a change at once.
  Frames(1);
  EXPECT_EQ(rms(), 0.0);
  AudioListener::volume = 1;
  AudioListener::pause = true;
  Frames(1);
  EXPECT_EQ(rms(), 0.0);
  AudioListener::pause = false;
  Frames(1);
  EXPECT_GT(rms(), 0.1);
  s->Stop();
  Frames(1);
  EXPECT_EQ(rms(), 0.0);
}

TEST_F(AudioTest, ScenesSetClipsByNameAndTheRunnerReadsThem) {
  Scene* scene = SceneManager::CreateScene("Audio Scene");
  auto file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "audio" / "sources.json";
  data::BuildScene(data::ReadJsonFile(file), file.string(), scene);
  auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
  auto* gun = GameObject::Find("Gun")->GetComponent<AudioSource>();
  const TypeInfo* t = music->type();
  ASSERT_TRUE(t);
  // Fields read through the type info come back as a variant, and std::get throws if the field
  // holds another type than the one named. The clip field reads as the clip's name.
  EXPECT_EQ(std::get<std::string>(t->FindField("clip")->get(music).v), "menu_music");
  EXPECT_EQ(std::get<bool>(t->FindField("isPlaying")->get(music).v), true);
  EXPECT_FLOAT_EQ(std::get<float>(t->FindField("volume")->get(music).v), 0.5f);
  EXPECT_EQ(std::get<bool>(t->FindField("isPlaying")->get(gun).v), false);
  // The operation takes the clip by name, as text, where the C++ method above takes a clip
  // reference.
  t->FindOp("PlayOneShot")->call(gun, Value("impact"));
  auto p = Audio::PlayingOn(gun);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].clip, "impact");

  const TypeInfo* lt = Registry::Find("AudioListener");
  ASSERT_TRUE(lt);
  AudioListener::volume = 0;
  EXPECT_EQ(lt->FindStatic("volume")->get().ToString(), Value(0.0f).ToString());
  // The master volume is static and outlives scenes, so the reset has to bring it back to 1 or
  // later tests would run muted.
  ResetAll();
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(AudioListener::pause);
}

TEST_F(AudioTest, AnUnknownClipInASceneNamesFileObjectAndField) {
  Scene* scene = SceneManager::CreateScene("Bad Audio");
  auto file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "audio" / "missing_clip.json";
  try {
    data::BuildScene(data::ReadJsonFile(file), file.string(), scene);
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    std::string m = e.what();
    for (const char* part : {"missing_clip.json", "Radio", "clip", "no_such_sound"})
      EXPECT_NE(m.find(part), std::string::npos) << part << " in " << m;
  }
}

TEST_F(AudioTest, ClipAtPointPlaysOnceAndRemovesItself) {
  AudioSource* s = AudioSource::PlayClipAtPoint(Tone("hit", 0.3f), Vec3(1, 2, 3), 0.7f);
  ASSERT_TRUE(s);
  // The object removes itself, which would leave the raw pointer s dangling. The Ref turns empty
  // instead and can still be tested after the 30 frames, 0.5 s against a clip of 0.3 s.
  Ref<GameObject> go(s->gameObject());
  EXPECT_EQ(go->transform()->position(), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(VolumeOf(s), 0.7f);
  Frames(30);
  EXPECT_FALSE(go);
}

// The SDL device mixes on its own thread while the main thread changes what plays.
TEST_F(AudioTest, DeviceMixesOnItsThread) {
  // SDL reads this variable when its audio starts, so it must be set before OpenDevice. The dummy
  // driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!Audio::OpenDevice()) GTEST_SKIP() << "no SDL audio driver";
  AudioSource* s = Source("Radio", Tone("radio", 0.2f));
  s->loop = true;
  auto start = std::chrono::steady_clock::now();
  // Runs until the device thread has mixed 4096 frames; the 5 s limit keeps a stalled device from
  // hanging the test. Each round restarts the main clip, adds a one-shot and flips the master
  // volume, so the mixer keeps meeting changed state.
  while (Audio::framesMixed() < 4096 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    s->Play();
    s->PlayOneShot(AudioClip::Find("radio"));
    AudioListener::volume = AudioListener::volume > 0 ? 0.0f : 1.0f;
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(Audio::framesMixed(), 4096);
  // The reset comes while the device is still open, so the sounds are also cleared under a running
  // mixer thread.
  ResetAll();
  Audio::CloseDevice();
  EXPECT_FALSE(Audio::deviceOpen());
}

}  // namespace
