#pragma once
// Carries an object along a SplinePath at a speed in metres per second of scaled time.
//
// The follower belongs to its path: it runs only while it is enabled and the path's object is
// active in the hierarchy, and it resumes from where it stood when the path is switched on again.
// Put it on the path object (the usual set-up: `path` then defaults to the SplinePath there) or
// on another object with `path` set.
//
// The carried object is `target`; when that is empty, the first child of the follower's object
// is carried, unless those children are the path's waypoints.
//
// Orientation: the carried object looks along the path's forward direction (the way of
// increasing position) turned by `rotationOffset` (Euler degrees). A follower running backwards
// with an offset of (0, 180, 0) therefore faces the way it goes.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "kit/spline/spline_path.h"
#include "engine/core/event.h"

namespace kit {

// What happens at an end of the path.
enum class EndBehaviour { Stop, Loop, PingPong };
enum class Direction { Forward, Backward };

class SplineFollower : public engine::Component {
 public:
  engine::Ref<SplinePath> path;
  engine::Ref<engine::GameObject> target;
  float speed = 1;  // m/s along the arc; negative runs against `direction`
  EndBehaviour endBehaviour = EndBehaviour::Stop;
  Direction direction = Direction::Forward;
  engine::Vec3 rotationOffset{0, 0, 0};
  bool faceDirection = true;  // false: only the position is set
  bool follow = true;         // false: holds still (the position may still be written)

  // Called after the follower arrives at the end (position 1) or the start (position 0) while
  // moving: at each stop, loop and bounce. The code callbacks run first, then the named
  // operations of the scene file (`onEnd`, `onBeginning`).
  std::vector<std::function<void(SplineFollower&)>> onEndReached;
  std::vector<std::function<void(SplineFollower&)>> onBeginningReached;
  engine::Event<> onEnd;
  engine::Event<> onBeginning;
  // Switches the path object off when the follower stops at an end (end behaviour Stop), so
  // scripts watching the path's activation learn that the walk is over.
  bool deactivateWhenStopped = false;

  // Fraction 0..1 of the path length. Writing it moves the carried object there at once; the
  // direction is kept.
  float position() const { return position_; }
  void set_position(float fraction);
  float distance() const;  // along the arc, metres
  void set_distance(float metres);
  int directionSign() const { return direction == Direction::Forward ? 1 : -1; }
  void set_directionSign(int s) { direction = s < 0 ? Direction::Backward : Direction::Forward; }
  void Reverse() { direction = direction == Direction::Forward ? Direction::Backward : Direction::Forward; }

  // The path in use (the `path` field, else the SplinePath on this object or a parent).
  SplinePath* ResolvePath() const;
  // The object being carried, or null.
  engine::GameObject* ResolveTarget() const;
  // Whether it moves this frame: enabled, following, and its path object active.
  bool running() const;

  // Moves by `dt` seconds at the current speed and places the carried object. Called each frame
  // by the path-follower system with scaled frame time.
  void Advance(float dt);
  // Puts the carried object at the current position.
  void Place();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<SplineFollower>& t);

 private:
  void PlaceOn(const SplineCurve& curve);
  float position_ = 0;
  bool registered_ = false;
  mutable engine::Ref<SplinePath> found_;  // the path found on this object or a parent
};

}  // namespace kit

// Scene files write these as names ("PingPong", "Backward") or as their numbers.
ENGINE_ENUM_NAMES(kit::EndBehaviour, {"Stop", kit::EndBehaviour::Stop}, {"Loop", kit::EndBehaviour::Loop},
                  {"PingPong", kit::EndBehaviour::PingPong});
ENGINE_ENUM_NAMES(kit::Direction, {"Forward", kit::Direction::Forward}, {"Backward", kit::Direction::Backward});
