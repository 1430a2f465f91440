/*
 * Moves agents across the navigation meshes. Once a frame the system registered here runs StepAll
 * over the list of enabled agents, and each Step re-attaches if its mesh is gone, plans a pending
 * path, speeds up or brakes toward the next corner, slides along the surface and writes the
 * transform. Calls such as SetDestination mostly set flags that the next Step acts on. The mesh is
 * held by id and looked up again in each method, so a removed mesh shows up as a failed lookup and
 * not as a dangling pointer.
 */
#include "engine/nav/agent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_world.h"

namespace engine {
namespace {

// Polygon limit for one search. A longer path comes back cut short, which sets truncated_ and
// makes Step search again near its end.
constexpr int kMaxPath = 1024;
// Sizes a stack buffer in UpdateCorners; corners beyond it are only estimated in remaining_.
constexpr int kMaxCorners = 64;
// How far a destination may lie from the mesh and still be walked to (nearest point).
const Vec3 kDestinationReach(10.0f, 40.0f, 10.0f);

// Allocated once and never freed, so agents destroyed during exit can still erase themselves from
// it.
std::vector<NavMeshAgent*>& Live() {
  static auto* v = new std::vector<NavMeshAgent*>;
  return *v;
}

[[maybe_unused]] const bool kSystem = [] {
  AddSystem(Phase::Animate, "navigation", [] { NavMeshAgent::StepAll(Time::deltaTime()); });
  AddResetHook([] { Live().clear(); });
  return true;
}();

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Where(Vec3 p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

}  // namespace

// Erasing again after OnDisable is harmless, and no freed agent stays in the list StepAll walks.
NavMeshAgent::~NavMeshAgent() { std::erase(Live(), this); }

Vec3 NavMeshAgent::FeetFromTransform() const { return transform()->position() - Vec3(0, baseOffset, 0); }

void NavMeshAgent::OnEnable() {
  // A second entry would step the agent twice per frame.
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
  Detach();  // plan again from wherever it now stands
}

void NavMeshAgent::OnDisable() {
  std::erase(Live(), this);
  velocity_ = Vec3(0);
}

// Only drops the link: the next Step sees id 0 and attaches again. Clearing hasWritten_ stops that
// Step from comparing the transform with an outdated position.
void NavMeshAgent::Detach() {
  meshId_ = 0;
  hasWritten_ = false;
  if (hasDestination_) pathPending_ = true;
}

// Snaps the feet to the nearest mesh and starts a corridor of one polygon. The search box has half
// extents of at least 1 across and 2 up and down; the default radius 0.5 and height 2 give exactly
// that.
bool NavMeshAgent::Attach(Vec3 feet) {
  nav::Nearest n;
  Vec3 reach(std::max(1.0f, radius * 2), std::max(2.0f, height), std::max(1.0f, radius * 2));
  if (!nav::FindNearest(feet, reach, &n)) {
    // Step retries every frame while off the mesh, so the flag holds the warning to one until an
    // attach succeeds.
    if (!warnedOffMesh_)
      LogWarning("NavMeshAgent \"" + name() + "\": no navigation mesh near " + Where(feet) + "; it stands still");
    warnedOffMesh_ = true;
    hasPath_ = false;
    remaining_ = 0;
    velocity_ = Vec3(0);
    return false;
  }
  warnedOffMesh_ = false;
  meshId_ = n.mesh->id;
  corridor_.Reset(n.ref, n.point);
  attachedOnce_ = true;
  feet_ = n.point;
  steeringTarget_ = feet_;
  if (hasDestination_) pathPending_ = true;
  return true;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!Finite(target)) {
    LogWarning("NavMeshAgent \"" + name() + "\": destination is not a finite point");
    return false;
  }
  // With no mesh live the point is accepted unchecked and PlanPath tests it later. An unattached
  // agent passes a null mesh here, which searches all of them.
  if (!nav::Meshes().empty()) {
    nav::Nearest n;
    if (!nav::FindNearest(target, kDestinationReach, &n, nav::FindMesh(meshId_))) return false;
  }
  destination_ = target;
  hasDestination_ = true;
  pathPending_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  pathPending_ = false;
  hasPath_ = false;
  remaining_ = 0;
  steeringTarget_ = feet_;
  // The corridor's polygon refs belong to this mesh, so they are reused only while it is still
  // live.
  if (nav::FindMesh(meshId_)) corridor_.Reset(corridor_.first(), feet_);
}

bool NavMeshAgent::Warp(Vec3 position) {
  nav::Nearest n;
  Vec3 reach(std::max(1.0f, radius * 2), std::max(2.0f, height), std::max(1.0f, radius * 2));
  if (!Finite(position) || !nav::FindNearest(position, reach, &n)) {
    LogWarning("NavMeshAgent \"" + name() + "\": cannot warp to " + Where(position) + ": no navigation mesh there");
    return false;
  }
  transform()->set_position(n.point + Vec3(0, baseOffset, 0));
  velocity_ = Vec3(0);
  feet_ = n.point;
  // A disabled agent only has its position moved; OnEnable makes it attach and plan later.
  if (isActiveAndEnabled()) {
    if (!Attach(n.point)) return false;
    // Recorded so that the next Step does not take the warp for a script's move and detach.
    written_ = transform()->position();
    hasWritten_ = true;
  }
  return true;
}

void NavMeshAgent::set_isStopped(bool on) {
  isStopped_ = on;
  if (on) velocity_ = Vec3(0);
}

void NavMeshAgent::PlanPath() {
  // Cleared before the search, so a failed one is not repeated each frame; a new destination or a
  // re-attach asks again.
  pathPending_ = false;
  nav::LiveMesh* m = nav::FindMesh(meshId_);
  if (!m || !hasDestination_) return;
  auto fail = [&](const char* why) {
    LogWarning("NavMeshAgent \"" + name() + "\": no path to " + Where(destination_) + ": " + why);
    hasPath_ = false;
    remaining_ = 0;
    corridor_.Reset(corridor_.first(), feet_);
  };
  nav::Nearest end;
  if (!nav::FindNearest(destination_, kDestinationReach, &end, m)) return fail("it is too far from the mesh");
  std::vector<dtPolyRef> polys(kMaxPath);
  int n = 0;
  const dtPolyRef start = corridor_.first();
  dtStatus st = m->query->findPath(start, end.ref, &feet_.x, &end.point.x, &m->filter, polys.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return fail("path search failed");
  // When the last polygon found is not the destination's, the goal becomes the closest point on
  // that last polygon.
  Vec3 goal = end.point;
  // Unreachable: head for the reachable point nearest to it.
  if (polys[size_t(n - 1)] != end.ref) m->query->closestPointOnPoly(polys[size_t(n - 1)], &end.point.x, &goal.x, nullptr);
  corridor_.Set(goal, polys.data(), n);
  // Here the path ends early for lack of room, not because the goal is cut off, so a later search
  // from nearer may get further.
  truncated_ = (st & (DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL)) != 0;
  hasPath_ = true;
  UpdateCorners();
}

void NavMeshAgent::UpdateCorners() {
  nav::LiveMesh* m = nav::FindMesh(meshId_);
  if (!m || !hasPath_) return;
  float verts[kMaxCorners * 3];
  int n = corridor_.Corners(*m->query, verts, kMaxCorners);
  float len = 0;
  Vec3 prev = feet_;
  for (int i = 0; i < n; ++i) {
    Vec3 c(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
    // Feet at (0,0,0) with corners (3,0,0) and (3,0,4) give 3 + 4 = 7.
    len += glm::length(c - prev);
    prev = c;
  }
  if (n == kMaxCorners) len += glm::length(corridor_.target() - prev);  // the rest, as the crow flies
  remaining_ = len;
  steeringTarget_ = n > 0 ? Vec3(verts[0], verts[1], verts[2]) : feet_;
}

void NavMeshAgent::WriteTransform() {
  if (!updatePosition) {
    hasWritten_ = false;  // switched back on, the transform is put where the agent is
    return;
  }
  transform()->set_position(feet_ + Vec3(0, baseOffset, 0));
  // Read back instead of reusing the sum, so a difference between the value set and the value read
  // is not taken for a script's move.
  written_ = transform()->position();
  hasWritten_ = true;
}

void NavMeshAgent::Step(float dt) {
  // A script that moved the transform moved the agent: plan from there.
  if (updatePosition && hasWritten_ && glm::length(transform()->position() - written_) > 1e-4f) Detach();
  nav::LiveMesh* m = nav::FindMesh(meshId_);
  // Covers a detached agent (id 0) as well as a mesh that was removed or rebuilt under a new id.
  if (!m) {
    meshId_ = 0;
    // With updatePosition off the transform may be far from the agent, so its own feet count once
    // it has been attached.
    Vec3 from = updatePosition || !attachedOnce_ ? FeetFromTransform() : feet_;
    if (!Attach(from)) return;
    m = nav::FindMesh(meshId_);
    WriteTransform();
  }
  // Needs the mesh attached above, and comes before the dt test so that paths are planned even
  // while time stands still.
  if (pathPending_) PlanPath();
  if (dt <= 0) return;
  if (!hasPath_ || isStopped_) {
    velocity_ = Vec3(0);
    return;
  }
  UpdateCorners();
  if (truncated_ && remaining_ < 2.0f) {
    PlanPath();
    if (!hasPath_) return;
  }
  // Distance left for braking. At acceleration 8 and speed 3.5 the limit sqrt(2 * 8 * toStop)
  // drops below full speed at about 0.77 units; with 0.25 left it is 2.
  const float toStop = remaining_ - std::max(0.0f, stoppingDistance);
  if (toStop <= 1e-4f) {
    velocity_ = Vec3(0);
  } else {
    Vec3 dir = steeringTarget_ - feet_;
    dir.y = 0;
    float dl = glm::length(dir);
    dir = dl > 1e-6f ? dir / dl : Vec3(0);
    // Brake so as to come to rest at the stopping distance.
    float want = std::min(std::max(0.0f, speed), std::sqrt(2.0f * std::max(0.0f, acceleration) * toStop));
    Vec3 cur(velocity_.x, 0, velocity_.z);
    Vec3 dv = dir * want - cur;
    float maxDv = std::max(0.0f, acceleration) * dt;
    // Speed changes by at most acceleration * dt: 8 over 0.05 s allows 0.4 units per second.
    if (float l = glm::length(dv); l > maxDv) dv *= maxDv / l;
    Vec3 move = (cur + dv) * dt;
    // Keeps a long frame from carrying the agent past its stopping point.
    if (float l = glm::length(move); l > toStop) move *= toStop / l;
    Vec3 wanted = feet_ + move;
    corridor_.Move(wanted, *m->query, m->filter);
    Vec3 now = corridor_.pos();
    // Taken from the distance really covered, so an agent held by a mesh edge loses its speed. dt
    // is above 0 here.
    velocity_ = (now - feet_) / dt;
    feet_ = now;
    UpdateCorners();
  }
  if (updateRotation) {
    Vec3 flat(velocity_.x, 0, velocity_.z);
    if (glm::length(flat) > 0.01f) {
      Quat cur = transform()->rotation(), goal = LookRotation(glm::normalize(flat));
      // q and -q are the same rotation, hence the abs; the min keeps rounding above 1 from making
      // acos return NaN.
      float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(cur, goal)))));
      float turn = std::max(0.0f, angularSpeed) * dt;
      // At 120 degrees per second and dt 0.05 the turn is 6 degrees, so a 90 degree difference is
      // slerped by 6/90. An angle of 0 takes the first branch and never divides.
      transform()->set_rotation(angle <= turn ? goal : glm::slerp(cur, goal, turn / angle));
    }
  }
  WriteTransform();
}

// Walks the shared list directly, so nothing called from Step may enable, disable or destroy an
// agent.
void NavMeshAgent::StepAll(float dt) {
  for (NavMeshAgent* a : Live())
    if (a->isActiveAndEnabled()) a->Step(dt);
}

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  // State the agent computes itself reads back through reflection; copies start without a path.
  t.field("speed", &NavMeshAgent::speed)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("updatePosition", &NavMeshAgent::updatePosition)
      .field("updateRotation", &NavMeshAgent::updateRotation)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("baseOffset", &NavMeshAgent::baseOffset)
      .property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::set_isStopped)
      .readonly("destination", &NavMeshAgent::destination)
      .readonly("velocity", &NavMeshAgent::velocity)
      .readonly("remainingDistance", &NavMeshAgent::remainingDistance)
      .readonly("hasPath", &NavMeshAgent::hasPath)
      .readonly("pathPending", &NavMeshAgent::pathPending)
      .readonly("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
      .op("ResetPath", &NavMeshAgent::ResetPath);
}

ENGINE_REGISTER(NavMeshAgent, Component);

}  // namespace engine
