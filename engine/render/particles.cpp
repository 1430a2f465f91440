/*
 * Spawns, moves and retires particles on the CPU. Every live system registers itself in a static
 * list, and an Animate-phase step calls Simulate on the active ones. Simulate ages and moves the
 * particles, then emits for the time that passed, and calls Finish once emission is over and the
 * last particle has died. Play, Stop, Pause and Emit mostly change the state and the emitting flag
 * that Simulate reads: a system can be playing without emitting, which is how it dies out.
 */
#include "engine/render/particles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {
namespace {

std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> list;  // creation order: deterministic draws
  return list;
}

[[maybe_unused]] const bool kInit = [] {
  AddSystem(Phase::Animate, "particles", [] {
    float dt = Time::deltaTime();
    std::vector<ParticleSystem*> list = Systems();  // a stop action may add or remove objects
    // The search compares pointers only and comes before any use of p, which may have been deleted
    // by an earlier system's stop action.
    for (ParticleSystem* p : list)
      if (std::find(Systems().begin(), Systems().end(), p) != Systems().end() && p->isActiveAndEnabled() &&
          !p->destroying())
        p->Simulate(dt);
  });
  return true;
}();

constexpr float kGravity = 9.81f;

Color Lerp(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A direction within `angleDeg` of +Z, uniform over the spherical cap.
Vec3 ConeDirection(float angleDeg) {
  float cosMax = std::cos(glm::radians(std::clamp(angleDeg, 0.0f, 180.0f)));
  // Equal steps of z cover equal areas of a sphere, so a uniform z gives uniform directions: 90
  // degrees draws z from 0..1, a hemisphere, and 180 from -1..1, the full sphere.
  float z = Random::Range(cosMax, 1.0f);
  float phi = Random::Range(0.0f, 2 * 3.14159265f);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

}  // namespace

// A fixed value draws nothing, so it doesn't advance the random sequence.
float MinMax::Draw() const { return min == max ? min : Random::Range(min, max); }

void FieldCodec<MinMax>::Load(MinMax& f, const nlohmann::json& j, LoadContext&) {
  if (j.is_number()) {
    f = MinMax(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    f = MinMax(j[0].get<float>(), j[1].get<float>());
  } else {
    throw ContentError("expected a number or [min, max]");
  }
}

void FieldCodec<ParticleBurst>::Load(ParticleBurst& f, const nlohmann::json& j, LoadContext&) {
  if (!j.is_object()) throw ContentError("expected a burst {\"time\", \"count\", \"cycles\", \"interval\"}");
  // Filled aside and assigned at the end, so a bad field leaves the target burst untouched.
  ParticleBurst b;
  for (auto& [k, v] : j.items()) {
    if (k == "count" || k == "cycles") {
      if (!v.is_number_integer()) throw ContentError("burst \"" + k + "\": expected a whole number");
      (k == "count" ? b.count : b.cycles) = v.get<int>();
    } else if (k == "time" || k == "interval") {
      if (!v.is_number()) throw ContentError("burst \"" + k + "\": expected a number");
      (k == "time" ? b.time : b.interval) = v.get<float>();
    } else {
      throw ContentError("burst: unknown field \"" + k + "\"");
    }
  }
  if (b.count < 0 || b.cycles < 1) throw ContentError("burst: count must be 0 or more and cycles 1 or more");
  f = b;
}

ParticleSystem::ParticleSystem() { Systems().push_back(this); }

ParticleSystem::~ParticleSystem() { std::erase(Systems(), this); }

void ParticleSystem::Play() {
  if (!isActiveAndEnabled()) return;
  // Resuming keeps the clock, the remaining delay and the carried fraction; only a fresh start
  // resets them.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  // A system that was stopped but still has particles passes this test and starts emitting again,
  // with the old particles kept.
  if (state_ == State::Playing && emitting_) return;
  state_ = State::Playing;
  emitting_ = true;
  time_ = 0;
  delayLeft_ = std::max(0.0f, startDelay);
  accumulator_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  if (clear) particles_.clear();
  if (state_ == State::Stopped) return;
  emitting_ = false;
  state_ = State::Playing;  // a paused system dies out too
  // With particles left, Simulate finishes the system later; with none it ends at once, stop
  // action included.
  if (particles_.empty()) Finish();
}

void ParticleSystem::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (!isActiveAndEnabled() || count <= 0) return;
  // Waking a stopped system this way doesn't start its regular emission: the particles live out
  // their time, then it finishes.
  if (state_ == State::Stopped) {
    state_ = State::Playing;
    emitting_ = false;
  }
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  const Transform* t = transform();
  bool world = simulationSpace == ParticleSimulationSpace::World;
  // Particles beyond maxParticles are dropped, not held back for later.
  for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) {
    Vec3 dir, pos;
    if (shape == ParticleShape::Cone) {
      dir = ConeDirection(shapeAngle);
      // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
      // which encloses a quarter of the area. The cube root below does the same for a ball's
      // volume.
      float r = shapeRadius * std::sqrt(Random::value()), phi = Random::Range(0.0f, 2 * 3.14159265f);
      pos = Vec3(r * std::cos(phi), r * std::sin(phi), 0);
    } else {
      dir = ConeDirection(shape == ParticleShape::Sphere ? 180.0f : 90.0f);
      pos = dir * (shapeRadius * std::cbrt(Random::value()));
    }
    Particle p;
    // Keeps the age / lifetime division in Simulate away from zero.
    p.lifetime = std::max(1e-4f, startLifetime.Draw());
    float speed = startSpeed.Draw();
    p.startSize = p.size = startSize.Draw();
    p.startColor = p.color = startColor;
    // World-space particles are placed once and stay behind when the object moves; local ones are
    // stored relative to it and follow.
    p.position = world ? t->TransformPoint(pos) : pos;
    p.velocity = (world ? t->TransformDirection(dir) : dir) * speed;
    particles_.push_back(p);
  }
}

void ParticleSystem::EmitOver(double from, double to) {
  // The fraction is carried over: a rate of 10 over 0.25 s adds 2.5, spawns 2 and leaves 0.5 for
  // the next step. The small tolerance below lets a sum just short of a whole number count as
  // whole.
  accumulator_ += double(std::max(0.0f, rateOverTime)) * (to - from);
  int n = int(std::floor(accumulator_ + 1e-6));
  if (n > 0) {
    accumulator_ -= n;
    Spawn(n);
  }
  for (const ParticleBurst& b : bursts)
    for (int k = 0; k < b.cycles; ++k) {
      double at = double(b.time) + double(k) * std::max(0.0f, b.interval);
      // The start is included and the end isn't, so a burst on the border of two steps fires once.
      // Time 1 with 3 cycles at interval 0.5 fires at 1, 1.5 and 2.
      if (at >= from && at < to) Spawn(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
  if (state_ != State::Playing || dt <= 0) return;

  Vec3 g(0, -kGravity * gravityModifier, 0);
  // Local particles keep their velocity in the object's space, so gravity is turned into it to
  // still pull down in the world.
  if (simulationSpace == ParticleSimulationSpace::Local) g = transform()->InverseTransformDirection(g);
  // Runs before emission, so new particles start at age 0 and aren't moved until the next step.
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  for (Particle& p : particles_) {
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // endSize is a factor of the start size: start 2 and endSize 0.5 give 1.5 at half life.
    p.size = p.startSize * (1 + (endSize - 1) * k);
    p.color = colorOverLifetime ? Lerp(p.startColor, endColor, k) : p.startColor;
  }

  double left = dt;
  // Only the part of the step left after the delay is used for emission.
  if (emitting_ && delayLeft_ > 0) {
    double used = std::min(left, delayLeft_);
    delayLeft_ -= used;
    left -= used;
  }
  // Splits the step where the duration ends: at time 0.9 of 1 with 0.3 left, it emits over 0.9..1,
  // then 0..0.2 of the next loop. A long step can pass through several loops.
  while (emitting_ && left > 0) {
    double end = time_ + left;
    if (end < duration) {
      EmitOver(time_, end);
      time_ = end;
      break;
    }
    EmitOver(time_, duration);
    left = end - duration;
    // Looping with a zero duration would never use up the remaining time, so such a system stops
    // emitting instead.
    if (looping && duration > 0) {
      time_ = 0;
    } else {
      time_ = std::max(0.0f, duration);
      emitting_ = false;
    }
  }
  if (!emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
  // The state is reset before the stop action, which may disable or destroy the object; callers do
  // nothing after Finish for the same reason.
  state_ = State::Stopped;
  emitting_ = false;
  time_ = 0;
  switch (stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleStopAction::Destroy: Destroy(gameObject()); break;
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds{transform()->position(), Vec3(0)};
  // Starts at a particle, not at the object, so the box doesn't stretch back to an emitter its
  // particles have left.
  Bounds b{WorldPosition(particles_[0]), Vec3(0)};
  for (const Particle& p : particles_) {
    Vec3 w = WorldPosition(p), h(p.size * 0.5f);
    b.Encapsulate(w - h);
    b.Encapsulate(w + h);
  }
  return b;
}

MaterialRef ParticleSystem::drawMaterial() const { return material ? material : Material::Load("Default-Particle"); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Drops everything at once and, unlike Stop, doesn't run the stop action.
void ParticleSystem::OnDisable() {
  particles_.clear();
  state_ = State::Stopped;
  emitting_ = false;
  time_ = 0;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("startDelay", &ParticleSystem::startDelay)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("gravityModifier", &ParticleSystem::gravityModifier)
      .field("simulationSpace", &ParticleSystem::simulationSpace)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("rateOverTime", &ParticleSystem::rateOverTime)
      .field("bursts", &ParticleSystem::bursts)
      .field("shape", &ParticleSystem::shape)
      .field("shapeAngle", &ParticleSystem::shapeAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .field("endColor", &ParticleSystem::endColor)
      .field("endSize", &ParticleSystem::endSize)
      .field("stopAction", &ParticleSystem::stopAction)
      .field("material", &ParticleSystem::material)
      .property("isPlaying", &ParticleSystem::isPlaying, &ParticleSystem::SetPlaying)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::StopEmitting)
      .op("Pause", &ParticleSystem::Pause)
      .op("Clear", &ParticleSystem::Clear)
      .op("Emit", &ParticleSystem::Emit);
}

ENGINE_REGISTER(ParticleSystem, Component);

}  // namespace engine
