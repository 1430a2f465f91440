// The main-thread work queue: posts from several threads, drained in the frame's first phase.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/platform/main_thread.h"

namespace {

using engine::MainThread;

class PlatformMainThreadTest : public coretest::CoreTest {};

// Notes the frame's first Update, so a test can tell whether posted work ran before it.
class UpdateProbe : public engine::Behaviour {
 public:
  int* counter = nullptr;
  // -1 means that no Update has run yet. Only the first value is kept, so later frames cannot hide
  // a late drain.
  int seenInUpdate = -1;
  void Update() override {
    // counter is read without a null check, so a test must set it before the first frame runs.
    if (seenInUpdate < 0) seenInUpdate = *counter;
  }
};
ENGINE_REGISTER(UpdateProbe, engine::Behaviour);

TEST_F(PlatformMainThreadTest, WorkFromManyThreadsRunsOnTheMainThreadInPostOrder) {
  constexpr int kThreads = 8, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        MainThread::Post([&, t, i] {
          if (!MainThread::IsCurrent()) ++offMain;
          // seen has no lock. That works only if the jobs run one at a time on one thread, which
          // offMain checks.
          seen[t].push_back(i);
        });
    });
  for (auto& th : threads) th.join();
  // All posters have been joined, so the queue must hold 8 * 500 = 4000 jobs, none of them run
  // yet.
  EXPECT_EQ(MainThread::Pending(), size_t(kThreads * kEach));

  int counter = 0;
  auto* probe = engine::GameObject::Create("probe")->AddComponent<UpdateProbe>();
  probe->counter = &counter;
  // Posted last, so a counter of 1 in Update means that the jobs ahead of it were drained too.
  MainThread::Post([&] { counter = 1; });
  engine::Frame(coretest::kFrame);
  EXPECT_EQ(probe->seenInUpdate, 1);  // drained before Update
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kEach));
    // Order is promised per posting thread; how the threads interleave is not checked.
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
  EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST_F(PlatformMainThreadTest, WorkPostedByWorkWaitsAFrameAndFailuresDoNotStopTheRest) {
  std::vector<int64_t> ran;
  MainThread::Post([&] {
    ran.push_back(engine::Time::frameCount());
    MainThread::Post([&] { ran.push_back(engine::Time::frameCount()); });
  });
  MainThread::Post([] { throw std::runtime_error("boom"); });
  MainThread::Post([&] { ran.push_back(-1); });
  engine::Frame(coretest::kFrame);
  engine::Frame(coretest::kFrame);
  // The outer job notes frame 1, the job after the throwing one adds -1, and the nested job notes
  // frame 2. A drain that also took newly posted work would give {1, -1, 1}.
  EXPECT_EQ(ran, (std::vector<int64_t>{1, -1, 2}));
  EXPECT_TRUE(engine::LogContains("boom"));
}

TEST_F(PlatformMainThreadTest, ResetDropsQueuedWork) {
  bool ran = false;
  MainThread::Post([&] { ran = true; });
  engine::ResetAll();
  engine::Frame(coretest::kFrame);
  EXPECT_FALSE(ran);
}

}  // namespace
