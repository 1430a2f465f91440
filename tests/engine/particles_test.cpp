// Particle systems: emission by rate and bursts, lifetimes, stopping, time scale and the game's
// effect prefabs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/data/scene_file.h"
#include "engine/render/particles.h"

using namespace engine;
using coretest::Frames;

namespace {

// Builds particle systems in code, runs them for a counted number of frames, then compares how
// many particles live, how old they are and what state the system is in. A test describes its
// system in a lambda given to Make, starts it with Play or Emit and advances it with Frames. A
// frame is 1/60 s, so 60 frames make a second, and the expected counts follow from that clock.
// Later tests go on to activation, the effect prefabs and loading fields from JSON.
class ParticlesTest : public coretest::CoreTest {
 protected:
  // A system that does not start on its own, configured by `setup`, then switched on.
  template <class F>
  ParticleSystem* Make(F&& setup, const char* name = "Effect") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Off, so that simulated time starts at the test's own Play or Emit and not at the activation
    // below.
    ps->playOnAwake = false;
    ps->startLifetime = 100;  // outlive the test unless set
    // Runs after the defaults above, so a test can override them, and before the object is active,
    // so the system does not wake up half configured.
    setup(*ps);
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticlesTest, EmissionCountFollowsRateAndBursts) {
  struct Case {
    const char* what;
    float rate;
    // A burst reads as time, count, cycles, interval: {0.5, 5, 3, 0.1} releases 5 particles at
    // 0.5, 0.6 and 0.7 s, 15 in all.
    std::vector<ParticleBurst> bursts;
    // Live totals, which equal births because nothing dies here. For "both": 6 by rate + 10 + 15 =
    // 31 after one second, then 6 more by rate = 37.
    int after1s, after2s;
  } cases[] = {
      {"rate only", 20, {}, 20, 40},
      {"burst at start", 0, {{0, 10, 1, 0}}, 10, 10},
      {"repeated burst", 0, {{0.5f, 5, 3, 0.1f}}, 15, 15},
      {"both", 6, {{0, 10, 1, 0}, {0.5f, 5, 3, 0.1f}}, 31, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    ParticleSystem* ps = Make([&](ParticleSystem& p) {
      p.rateOverTime = c.rate;
      p.bursts = c.bursts;
      // Longer than the two seconds simulated, so the cycle does not start over and fire the
      // bursts again.
      p.duration = 10;
    });
    ps->Play();
    Frames(60);
    EXPECT_EQ(ps->particleCount(), c.after1s);
    Frames(60);
    EXPECT_EQ(ps->particleCount(), c.after2s);
  }
}

TEST_F(ParticlesTest, LoopingRepeatsBurstsEachCycleAndNeverStops) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.duration = 1;
    p.rateOverTime = 0;
    p.bursts = {{0, 4, 1, 0}};
    p.startLifetime = 0.5f;
  });
  ps->Play();
  int seen = 0;
  // 590 frames are 9.83 s: ten cycles have begun, but the burst due at 10 s has not fired.
  for (int f = 0; f < 590; ++f) {
    int before = ps->particleCount();
    Frames(1);
    // Counting rises finds each burst whole because a 0.5 s lifetime empties the system before the
    // next one. With longer lives, deaths in the same frame could hide births.
    if (ps->particleCount() > before) seen += ps->particleCount() - before;
  }
  EXPECT_EQ(seen, 40) << "one burst at the start of each second, 0 to 9";
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 0;
    p.startLifetime = 0.5f;
  });
  ps->Emit(10);
  // 28 frames are 0.467 s, just short of the 0.5 s lifetime; the 4 frames after the checks bring
  // it to 0.533 s, just past it.
  Frames(28);
  EXPECT_EQ(ps->particleCount(), 10);
  for (const Particle& p : ps->particles()) EXPECT_NEAR(p.age, 28.0f / 60, 1e-4f);
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped()) << "emitted while stopped, stopped again once they are gone";
}

TEST_F(ParticlesTest, NonLoopingSystemStopsAfterDurationAndLifetimeThenRunsItsStopAction) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 1;
    p.rateOverTime = 10;
    p.startLifetime = 0.5f;
    p.stopAction = ParticleStopAction::Destroy;
  });
  // Held as a Ref because the stop action destroys the object: the Ref then tests false, while a
  // plain pointer could not be asked.
  Ref<GameObject> go(ps->gameObject());
  ps->Play();
  // 0.92 s, still inside the one-second duration.
  Frames(55);
  EXPECT_TRUE(ps->isEmitting());
  Frames(10);  // 1.08 s
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "its particles still live";
  EXPECT_GT(ps->particleCount(), 0);
  Frames(20);  // 1.42 s: the last particle, born at 1 s, is still alive
  EXPECT_TRUE(go);
  // 100 frames in all, 1.67 s, past the 1.5 s at which the last particle can still be alive.
  Frames(15);
  EXPECT_FALSE(go) << "destroyed once every particle died";

  ParticleSystem* kept = Make([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.2f;
    p.rateOverTime = 50;
    p.startLifetime = 0.2f;
    p.stopAction = ParticleStopAction::Disable;
  });
  kept->Play();
  // 0.67 s, beyond duration plus lifetime (0.4 s). Disable only deactivates the object, so the
  // pointer can still be read afterwards.
  Frames(40);
  EXPECT_TRUE(kept->isStopped());
  EXPECT_FALSE(kept->gameObject()->activeSelf());
}

TEST_F(ParticlesTest, StopLetsLiveParticlesDieOutAndStopWithClearEndsAtOnce) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 30;
    p.startLifetime = 1;
  });
  ps->Play();
  Frames(30);
  int live = ps->particleCount();
  ASSERT_EQ(live, 15);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // 65 frames since Play, 1.08 s: particles born in the first 0.08 s have passed their one-second
  // life, the later ones have not.
  Frames(35);
  EXPECT_LT(ps->particleCount(), live) << "no new ones, the oldest gone";
  EXPECT_GT(ps->particleCount(), 0);
  // Now 1.58 s, when even a particle born just before Stop at 0.5 s is gone.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();
  Frames(30);
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, TimeScaleZeroAndPauseFreezeTheSimulation) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.rateOverTime = 30;
    p.startLifetime = 1;
    p.startSpeed = 2;
  });
  ps->Play();
  Frames(10);
  auto snapshot = ps->particles();
  Time::timeScale = 0;
  // At normal speed these two seconds would emit 60 particles and outlive the ones in the
  // snapshot. Frozen, positions and ages must match exactly, so no tolerance is used.
  Frames(120);
  ASSERT_EQ(ps->particleCount(), int(snapshot.size()));
  for (size_t i = 0; i < snapshot.size(); ++i) {
    EXPECT_EQ(ps->particles()[i].position, snapshot[i].position);
    EXPECT_EQ(ps->particles()[i].age, snapshot[i].age);
  }
  Time::timeScale = 1;
  Frames(10);
  // Only the 20 frames run at normal scale count: 30 a second for 1/3 s.
  EXPECT_EQ(ps->particleCount(), 10);

  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Play();  // resumes
  Frames(10);
  // Running time is now 30 frames, giving 15. The paused second neither emitted nor aged anything.
  EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticlesTest, GravityAndSimulationSpace) {
  auto make = [&](ParticleSimulationSpace space) {
    return Make([&](ParticleSystem& p) {
      p.rateOverTime = 0;
      // With no launch speed, gravity is the only thing that moves the particle.
      p.startSpeed = 0;
      p.gravityModifier = 1;
      p.simulationSpace = space;
    });
  };
  ParticleSystem* world = make(ParticleSimulationSpace::World);
  ParticleSystem* local = make(ParticleSimulationSpace::Local);
  world->Emit(1);
  local->Emit(1);
  Frames(60);
  EXPECT_NEAR(world->particles()[0].velocity.y, -9.81f, 1e-3f);
  // The tolerance leaves room for stepping: Euler integration at 1/60 s misses the exact 4.905 m
  // by about 0.08 m.
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).y, -9.81f * 0.5f, 0.1f);
  // Moving the emitters: world-space particles stay where they are, local ones come along.
  world->transform()->set_position(Vec3(5, 0, 0));
  local->transform()->set_position(Vec3(5, 0, 0));
  // No frame has run since the move, so WorldPosition has to use the emitter's transform as it is
  // at the call.
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0, 1e-4f);
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 5, 1e-4f);
}

TEST_F(ParticlesTest, SpawnsFollowTheShapeAndTheCapAndReplayWithTheSeed) {
  auto run = [&] {
    ResetAll();
    // Seeded after the reset and before anything is spawned, so both runs draw the same numbers
    // and the velocities compare equal.
    Random::InitState(7);
    ParticleSystem* ps = Make([](ParticleSystem& p) {
      p.rateOverTime = 0;
      p.shape = ParticleShape::Cone;
      p.shapeAngle = 20;
      p.startSpeed = MinMax(1, 3);
      p.startSize = MinMax(0.5f, 1.0f);
      p.maxParticles = 50;
      p.simulationSpace = ParticleSimulationSpace::World;
    });
    // Turning -90 degrees about x takes +z to +y. World simulation space then lets the checks
    // below read velocities directly against world up.
    ps->transform()->set_eulerAngles(Vec3(-90, 0, 0));  // the cone points up
    ps->Emit(80);
    std::vector<Vec3> v;
    for (const Particle& p : ps->particles()) v.push_back(p.velocity);
    EXPECT_EQ(ps->particleCount(), 50) << "capped";
    for (const Particle& p : ps->particles()) {
      float speed = glm::length(p.velocity);
      EXPECT_GE(speed, 1 - 1e-4f);
      EXPECT_LE(speed, 3 + 1e-4f);
      // Velocity y over speed is the cosine of the angle from straight up, so within 20 degrees it
      // is at least about 0.94.
      EXPECT_GE(p.velocity.y / speed, std::cos(glm::radians(20.0f)) - 1e-4f) << "within the cone";
      EXPECT_GE(p.size, 0.5f);
      EXPECT_LE(p.size, 1.0f);
    }
    return v;
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a, b);
}

TEST_F(ParticlesTest, PlaysWhenSwitchedOnAndClearsWhenSwitchedOff) {
  GameObject* go = GameObject::Create("Smoke");
  // Inactive before the component is added, so that playOnAwake waits for the activation the test
  // wants to observe.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isStopped());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying()) << "playOnAwake";
  Frames(30);
  // The default settings emit 10 a second, so half a second gives 5.
  EXPECT_EQ(ps->particleCount(), 5);
  go->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();
  EXPECT_TRUE(ps->isStopped()) << "an inactive system does not play";
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  // Reactivation starts from the beginning; the time played before the switch-off is not carried
  // over.
  EXPECT_FLOAT_EQ(ps->time(), 0.0f);
}

TEST_F(ParticlesTest, TheGamesEffectPrefabsPlayAndEnd) {
  Content::SetRoot(SNIPER_CONTENT_DIR);
  struct Case {
    const char* prefab;
    bool ends;
  } cases[] = {{"prefabs/effects/blood", true},
               {"prefabs/effects/muzzle_flash", true},
               {"prefabs/effects/explosion", true},
               {"prefabs/effects/smoke", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    GameObject* fx = Instantiate(data::LoadPrefab(c.prefab), Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(fx);
    auto systems = fx->GetComponentsInChildren<ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    // Particles are born during a frame, so one must pass before counting.
    Frames(1);
    int live = 0;
    // Summed over the whole hierarchy, since an effect may consist of several systems and one of
    // them alone may start empty.
    for (ParticleSystem* p : systems) live += p->particleCount();
    EXPECT_GT(live, 0);
    // Ten seconds, the limit within which an ending effect must have stopped in all its systems.
    Frames(600);
    bool allStopped = true;
    for (ParticleSystem* p : systems) allStopped = allStopped && p->isStopped();
    EXPECT_EQ(allStopped, c.ends);
    Destroy(fx);
    Frames(1);
  }
  GameObject* boom = Instantiate(data::LoadPrefab("prefabs/effects/explosion"), Vec3(0), Quat(1, 0, 0, 0));
  // Read without running a frame: the sound has to start with the instantiation itself. A size of
  // one also means that the explosion played in the loop left no sound behind.
  auto sounds = Audio::Playing();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "explosion");
  EXPECT_EQ(sounds[0].source->gameObject(), boom);
}

TEST_F(ParticlesTest, BadBurstsAreContentErrors) {
  const TypeInfo* t = Registry::Find("ParticleSystem");
  ASSERT_TRUE(t);
  const FieldInfo* bursts = t->FindField("bursts");
  const FieldInfo* lifetime = t->FindField("startLifetime");
  ParticleSystem* ps = Make([](ParticleSystem&) {});
  // Loading a field needs a context, but bursts and number ranges hold no object references, so
  // deferring one can do nothing.
  struct NoRefs : LoadContext {
    void DeferReference(std::string, std::function<void(Object*)>, Object* (*)(Object*)) override {}
  } ctx;
  EXPECT_THROW(bursts->load(ps, nlohmann::json::parse(R"([{"time": 0, "count": -1}])"), ctx), ContentError);
  // An entry with an unknown key and no time or count must be refused, not quietly filled with
  // defaults.
  EXPECT_THROW(bursts->load(ps, nlohmann::json::parse(R"([{"when": 0}])"), ctx), ContentError);
  EXPECT_THROW(lifetime->load(ps, nlohmann::json::parse(R"("long")"), ctx), ContentError);
  // A two-element array loads as a random range, minimum first.
  lifetime->load(ps, nlohmann::json::parse("[1, 2]"), ctx);
  EXPECT_EQ(ps->startLifetime, MinMax(1, 2));
  bursts->load(ps, nlohmann::json::parse(R"([{"time": 0.5, "count": 3, "cycles": 2, "interval": 0.25}])"), ctx);
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].cycles, 2);
}

}  // namespace
