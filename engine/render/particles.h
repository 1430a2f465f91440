#pragma once
// Particle effects. A system emits particles at a rate over time and in bursts while it plays,
// for `duration` seconds (again and again when looping). Particles fly from the emitter's shape
// at their start speed, fall with gravity × gravityModifier and die after their lifetime.
// Stopping ends the emission and lets the live particles die out; once none are left the system
// is stopped and its stopAction runs. Simulated with the scaled frame time, so time scale 0
// freezes every effect; random draws come from engine::Random.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"

namespace engine {

// A value drawn between two bounds for each particle; a content file writes a number or [min, max].
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float a, float b) : min(a), max(b) {}
  float Draw() const;
  bool operator==(const MinMax&) const = default;
};

// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
// Written { "time": 0, "count": 30, "cycles": 1, "interval": 0.01 }.
struct ParticleBurst {
  float time = 0;
  int count = 0;
  int cycles = 1;
  float interval = 0.01f;
};

enum class ParticleSimulationSpace { Local = 0, World = 1 };
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };
// Cone: within shapeAngle of the local +Z axis, from a disc of shapeRadius. Sphere: every
// direction, from inside shapeRadius. Hemisphere: the +Z half of that.
enum class ParticleShape { Cone = 0, Sphere = 1, Hemisphere = 2 };

struct Particle {
  Vec3 position{0, 0, 0};  // in the simulation space
  Vec3 velocity{0, 0, 0};
  Color startColor, color;
  float startSize = 1, size = 1;
  float age = 0, lifetime = 1;
};

class ParticleSystem : public Component {
 public:
  float duration = 5.0f;
  bool looping = true;
  float startDelay = 0.0f;
  MinMax startLifetime{5.0f};
  MinMax startSpeed{5.0f};
  MinMax startSize{1.0f};
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0.0f;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  int maxParticles = 1000;
  bool playOnAwake = true;  // plays each time the system is switched on
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;  // degrees
  float shapeRadius = 0.0f;
  // Over each particle's life its colour goes from startColor to endColor (when
  // colorOverLifetime) and its size from startSize to startSize × endSize.
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};
  float endSize = 1.0f;
  ParticleStopAction stopAction = ParticleStopAction::None;
  MaterialRef material;  // what the particles are drawn with; null: "Default-Particle"

  ParticleSystem();
  ~ParticleSystem() override;

  // Starts from the beginning of the duration, or resumes a paused system.
  void Play();
  // Ends the emission; live particles die out unless `clear`.
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Advances by `dt` seconds as a frame would.
  void Simulate(float dt);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  int particleCount() const { return int(particles_.size()); }
  float time() const { return float(time_); }
  const std::vector<Particle>& particles() const { return particles_; }
  Vec3 WorldPosition(const Particle& p) const;
  // World box around the live particles (their sizes included).
  Bounds bounds() const;
  MaterialRef drawMaterial() const;
  // Every system in existence (templates included), in creation order.
  static const std::vector<ParticleSystem*>& All();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<ParticleSystem>& t);

 private:
  enum class State { Stopped, Playing, Paused };
  void StopEmitting() { Stop(false); }
  void SetPlaying(bool on) { on ? Play() : Stop(false); }
  void Spawn(int count);
  void EmitOver(double from, double to);  // the rate and bursts between two cycle times
  void Finish();

  State state_ = State::Stopped;
  bool emitting_ = false;
  double time_ = 0;       // into the current cycle
  double delayLeft_ = 0;  // of startDelay
  double accumulator_ = 0;
  std::vector<Particle> particles_;
};

template <>
struct FieldCodec<MinMax> : PlainCodec<MinMax> {
  static Value Get(const MinMax& v) { return Value::List{v.min, v.max}; }
  static void Load(MinMax& f, const nlohmann::json& j, LoadContext&);
};
template <>
struct FieldCodec<ParticleBurst> : PlainCodec<ParticleBurst> {
  static Value Get(const ParticleBurst& b) { return Value::List{b.time, b.count, b.cycles, b.interval}; }
  static void Load(ParticleBurst& f, const nlohmann::json& j, LoadContext&);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace, {"Local", engine::ParticleSimulationSpace::Local},
                  {"World", engine::ParticleSimulationSpace::World});
ENGINE_ENUM_NAMES(engine::ParticleStopAction, {"None", engine::ParticleStopAction::None},
                  {"Disable", engine::ParticleStopAction::Disable}, {"Destroy", engine::ParticleStopAction::Destroy});
ENGINE_ENUM_NAMES(engine::ParticleShape, {"Cone", engine::ParticleShape::Cone}, {"Sphere", engine::ParticleShape::Sphere},
                  {"Hemisphere", engine::ParticleShape::Hemisphere});
