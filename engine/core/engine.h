#pragma once
// The frame loop. Each frame, given the real time it lasted:
//   1. begin-frame systems (input, work posted from other threads, the answers of HTTP requests
//      made before this frame)
//   2. pending Starts (also those of objects created by a Start; none for what is being
//      destroyed)
//   3. fixed steps of Time::fixedDeltaTime of scaled time: FixedUpdate, then the fixed-step
//      systems (physics, trigger and contact callbacks)
//   4. Update
//   5. routines resumed (each at most once a frame)
//   6. delayed calls that are due, in due order (never one scheduled in this same frame)
//   7. LateUpdate
//   8. animate systems (animation, tweens, navigation, path followers)
//   9. render systems, then OnGUI
//  10. end-of-frame waits
//  11. deferred destroys
//  12. background scene loads requested before this frame become ready; then a pending scene
//      switch (a ready and allowed background load first)
//  13. what was destroyed is freed
// At time scale 0 scaled time stands still: delayed calls, scaled waits and fixed steps wait;
// real-time waits and unscaled systems go on.
#include <functional>
#include <string>

namespace engine {

enum class Phase { BeginFrame, FixedStep, Animate, Render, EndFrame };

// Engine modules hook their per-frame work into a phase; kept across ResetAll.
int AddSystem(Phase phase, std::string name, std::function<void()> fn);
void RemoveSystem(int id);

void Frame(double realSeconds);

// How work done on other threads (a scene file read in the background, an HTTP transfer) reaches
// the game. Lockstep, the default and how every headless run goes: at the first frame after its
// request, which waits for the worker if it is not done yet, so that a run is a pure function of
// its inputs however fast the machine and its threads are. Streaming (the window): at the first
// frame after the request at which the worker is done; a frame never waits. Kept across resets.
enum class BackgroundWork { Lockstep, Streaming };
void SetBackgroundWork(BackgroundWork mode);
BackgroundWork GetBackgroundWork();

// What a reset hook restores. Process state is what a new launch of the program starts without:
// the world and its scenes, time, delayed calls, routines, static fields, the modules' caches
// and queues. Outside state lives on across launches: the deployment settings, the device (its
// memory), the outside services as this process simulates them (the ad network, analytics), and
// the log of the run. The saved store is outside too and no reset touches it.
enum class ResetScope { Process, Outside };
void AddResetHook(std::function<void()> fn, ResetScope scope = ResetScope::Process);

// A new launch: destroys every scene and object at once and restores all process state (time,
// delayed calls, routines, every registered static field, the random draws' seed and the
// Process hooks); Outside state stays.
void ResetProcess();
// ResetProcess, then the Outside hooks and the log: what each test starts from.
void ResetAll();

}  // namespace engine
