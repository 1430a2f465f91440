/*
 * Moves objects along spline paths, one step per frame. Enabled followers sit in one shared list;
 * a system in the Animate phase walks a copy of it and advances those that are running. A step
 * turns the stored fraction into metres, adds the movement, resolves the ends by stopping, looping
 * or bouncing, stores the fraction again, places the carried object and then tells the listeners.
 * Because a fraction is stored, a follower keeps its relative place when the path changes length.
 */
#include "kit/spline/spline_follower.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace kit {

using engine::Vec3;

namespace {

std::vector<engine::Ref<SplineFollower>>& Followers() {
  static std::vector<engine::Ref<SplineFollower>> list;
  return list;
}

void AdvanceAll() {
  // A copy: callbacks may enable or disable followers.
  std::vector<engine::Ref<SplineFollower>> list = Followers();
  float dt = engine::Time::deltaTime();
  for (const auto& r : list) {
    SplineFollower* f = r.get();
    // Tested at each follower's turn, so one that an earlier callback switched off is skipped; one
    // enabled during the loop waits for the next frame.
    if (f && f->running()) f->Advance(dt);
  }
  auto& all = Followers();
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& r) { return !r; }), all.end());
}

// The initialiser registers the system during static initialisation; the constant itself is not
// read.
[[maybe_unused]] const bool kSystem = [] {
  engine::AddSystem(engine::Phase::Animate, "spline followers", AdvanceAll);
  engine::AddResetHook([] { Followers().clear(); });
  return true;
}();

}  // namespace

void SplineFollower::set_position(float fraction) {
  position_ = std::clamp(fraction, 0.0f, 1.0f);
  if (gameObject() && gameObject()->activeInHierarchy()) Place();
}

float SplineFollower::distance() const {
  SplinePath* p = ResolvePath();
  return p ? position_ * p->length() : 0.0f;
}

void SplineFollower::set_distance(float metres) {
  SplinePath* p = ResolvePath();
  float len = p ? p->length() : 0.0f;
  // 5 m on a 20 m path stores 0.25. With no path or no length there is nothing to divide by, so
  // the follower goes to the start.
  set_position(len > 0 ? metres / len : 0.0f);
}

// The explicit path wins, then the one found earlier; the search upwards runs only while both are
// null.
SplinePath* SplineFollower::ResolvePath() const {
  if (SplinePath* p = path.get()) return p;
  if (SplinePath* p = found_.get()) return p;
  SplinePath* p = gameObject() ? gameObject()->GetComponentInParent<SplinePath>() : nullptr;
  found_ = p;
  return p;
}

engine::GameObject* SplineFollower::ResolveTarget() const {
  if (engine::GameObject* t = target.get()) return t;
  engine::GameObject* own = gameObject();
  if (!own || own->children().empty()) return nullptr;
  SplinePath* p = ResolvePath();
  if (p && p->gameObject() == own && p->usesChildren()) return nullptr;  // children are waypoints
  return own->children().front();
}

bool SplineFollower::running() const {
  if (!follow || !isActiveAndEnabled()) return false;
  SplinePath* p = ResolvePath();
  return p && p->gameObject()->activeInHierarchy();
}

void SplineFollower::Advance(float dt) {
  SplinePath* p = ResolvePath();
  if (!p) return;
  const SplineCurve& curve = p->curve();  // brought up to date once for this step
  float len = curve.length();
  // Avoids dividing by zero below: the object is still placed, but the fraction stays and no
  // callback runs.
  if (len <= 0) {
    PlaceOn(curve);
    return;
  }
  float d = position_ * len;
  d += speed * dt * float(directionSign());
  bool reachedEnd = false, reachedStart = false;
  // A long step may pass several ends (a short looping or bouncing path).
  for (int guard = 0; guard < 1000; ++guard) {
    if (d > len) {
      reachedEnd = true;
      if (endBehaviour == EndBehaviour::Stop) {
        // A stopped follower overshoots again each frame; position_ still holds the value from
        // before this step, so resting at 1 does not report a new arrival.
        reachedEnd = position_ < 1.0f;  // only on arrival
        d = len;
      } else if (endBehaviour == EndBehaviour::Loop) {
        d -= len;
      } else {
        // Mirrors the overshoot at the end: with len 10, 10.5 becomes 9.5 and the next step runs
        // back. Loop would make it 0.5.
        d = 2 * len - d;
        Reverse();
      }
    } else if (d < 0) {
      reachedStart = true;
      if (endBehaviour == EndBehaviour::Stop) {
        reachedStart = position_ > 0.0f;
        d = 0;
      } else if (endBehaviour == EndBehaviour::Loop) {
        d += len;
      } else {
        d = -d;
        Reverse();
      }
    } else {
      break;
    }
  }
  // Brings d into range if the bounded loop ran out of passes, so position_ stays within 0..1.
  d = std::clamp(d, 0.0f, len);
  // Stored and placed before the callbacks, so they see the new position and one they write is not
  // overwritten.
  position_ = d / len;
  PlaceOn(curve);
  // Copies: a callback may change the lists.
  if (reachedEnd) {
    for (auto cb : std::vector(onEndReached)) cb(*this);
    onEnd.Invoke();
  }
  if (reachedStart) {
    for (auto cb : std::vector(onBeginningReached)) cb(*this);
    onBeginning.Invoke();
  }
  // The path is resolved again here because a callback may have changed it.
  if (deactivateWhenStopped && endBehaviour == EndBehaviour::Stop && (reachedEnd || reachedStart))
    if (SplinePath* still = ResolvePath()) still->gameObject()->SetActive(false);
}

void SplineFollower::Place() {
  if (SplinePath* p = ResolvePath()) PlaceOn(p->curve());
}

void SplineFollower::PlaceOn(const SplineCurve& curve) {
  engine::GameObject* t = ResolveTarget();
  if (!t) return;
  float d = position_ * curve.length();
  engine::Transform* tr = t->transform();
  tr->set_position(curve.PointAtDistance(d));
  if (faceDirection)
    tr->set_rotation(engine::LookRotation(curve.TangentAtDistance(d)) * engine::Euler(rotationOffset));
}

void SplineFollower::OnEnable() {
  // A second entry in the list would advance the follower twice a frame.
  if (!registered_) {
    Followers().push_back(this);
    registered_ = true;
  }
}

void SplineFollower::OnDisable() {
  auto& all = Followers();
  all.erase(std::remove_if(all.begin(), all.end(), [this](const auto& r) { return r.get() == this || !r; }),
            all.end());
  registered_ = false;
}

// Removal does nothing for a follower already gone from the list, so running it after OnDisable is
// harmless.
void SplineFollower::OnDestroy() { OnDisable(); }

void SplineFollower::Describe(engine::TypeBuilder<SplineFollower>& t) {
  t.field("path", &SplineFollower::path)
      .field("target", &SplineFollower::target)
      .field("speed", &SplineFollower::speed)
      .field("endBehaviour", &SplineFollower::endBehaviour)
      .field("direction", &SplineFollower::direction)
      .field("rotationOffset", &SplineFollower::rotationOffset)
      .field("faceDirection", &SplineFollower::faceDirection)
      .field("follow", &SplineFollower::follow)
      .field("onEnd", &SplineFollower::onEnd)
      .field("onBeginning", &SplineFollower::onBeginning)
      .field("deactivateWhenStopped", &SplineFollower::deactivateWhenStopped)
      .property("position", &SplineFollower::position, &SplineFollower::set_position)
      .op("Reverse", &SplineFollower::Reverse);
}

ENGINE_REGISTER(SplineFollower, engine::Component);

}  // namespace kit
