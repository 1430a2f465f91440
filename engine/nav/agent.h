#pragma once
// An agent that walks its object over the navigation meshes.
//
// SetDestination asks for a path; it is planned in the frame's navigation step, so hasPath and
// remainingDistance change on the next frame's scripts. A destination away from the mesh is
// snapped to the nearest mesh point within 10 units across and 40 up or down (farther: false,
// nothing changes); a destination that cannot be reached leads to the reachable point nearest
// to it. Without any mesh yet the request waits for one. Agents move in the animate phase by
// the scaled frame time, braking so as to stand at stoppingDistance from the goal, and turn
// toward their motion at angularSpeed. Switched off (component or object), an agent stands and
// keeps its destination; switched on again it plans from where it stands. An agent with no mesh
// within reach of its feet logs one warning and stands until a mesh appears under it.
// Agents do not steer around each other.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/nav/corridor.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // units per second
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;   // units per second squared
  float stoppingDistance = 0;
  bool updatePosition = true;  // off: the agent moves on its own and leaves the transform alone
  bool updateRotation = true;
  float radius = 0.5f;  // how far it reaches to find the mesh; the mesh is baked for its surface's radius
  float height = 2.0f;
  float baseOffset = 0;  // the transform stands this high above the agent's feet

  // False for a non-finite point or one with no mesh near it (see above).
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  void set_destination(Vec3 d) { SetDestination(d); }
  // Forgets the destination and the path; the agent brakes where it is.
  void ResetPath();
  // Moves the agent to the mesh point nearest to `position` (the transform follows); keeps the
  // destination and plans again from there. False when no mesh is near.
  bool Warp(Vec3 position);

  bool isStopped() const { return isStopped_; }
  // Stopped agents stand at once but keep their path; clearing it walks on.
  void set_isStopped(bool on);

  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 v) { velocity_ = v; }
  // Distance along the path's corners to its end; 0 before the first path.
  float remainingDistance() const { return remaining_; }
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return pathPending_; }
  bool isOnNavMesh() const { return meshId_ != 0; }
  // Where the agent's feet are; follows the transform when updatePosition is on.
  Vec3 nextPosition() const { return feet_; }
  // The next corner of the path it walks toward (its own position without a path).
  Vec3 steeringTarget() const { return steeringTarget_; }

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

  static void Describe(TypeBuilder<NavMeshAgent>& t);

  // The navigation step for every live agent, by the scaled frame time.
  static void StepAll(float dt);

 private:
  bool Attach(Vec3 feet);
  void Detach();
  void PlanPath();
  void Step(float dt);
  void UpdateCorners();
  void WriteTransform();
  Vec3 FeetFromTransform() const;

  nav::Corridor corridor_;
  bool attachedOnce_ = false;
  uint32_t meshId_ = 0;
  Vec3 feet_{0, 0, 0};
  Vec3 written_{0, 0, 0};  // transform position as we last left it
  bool hasWritten_ = false;
  Vec3 destination_{0, 0, 0};
  bool hasDestination_ = false;
  bool pathPending_ = false;
  bool truncated_ = false;  // the search gave up before the goal: plan again near the end
  bool hasPath_ = false;
  bool isStopped_ = false;
  bool warnedOffMesh_ = false;
  float remaining_ = 0;
  Vec3 velocity_{0, 0, 0};
  Vec3 steeringTarget_{0, 0, 0};
};

}  // namespace engine
