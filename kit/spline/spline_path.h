#pragma once
// Smooth paths through waypoints. A SplinePath takes its waypoints from a list of local points
// (field `points`) or, when that list is empty, from the positions of its object's children in
// child order. The curve is a centripetal Catmull-Rom spline through every waypoint, open or
// closed, parameterised by arc length: an arc-length table is built once and rebuilt whenever
// the waypoints (in world space) change.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace kit {

// The curve itself, in whatever space its points are given.
class SplineCurve {
 public:
  // Consecutive duplicate points are merged; a closed curve runs from the last point back to the
  // first.
  void Build(const std::vector<engine::Vec3>& points, bool closed);

  float length() const { return dist_.empty() ? 0.0f : dist_.back(); }
  bool closed() const { return closed_; }
  // Distinct control points.
  int pointCount() const { return int(pts_.size()); }
  int segmentCount() const;

  // Distances are clamped into [0, length] (wrapped for a closed curve).
  engine::Vec3 PointAtDistance(float d) const;
  // Unit tangent in the direction of increasing distance; +Z for a curve of no length.
  engine::Vec3 TangentAtDistance(float d) const;
  // At a curve parameter: segment index + local 0..1.
  engine::Vec3 Evaluate(float param) const;
  // Derivative with respect to the parameter.
  engine::Vec3 Derivative(float param) const;

 private:
  // One span as a cubic in its local parameter u: ((a u + b) u + c) u + d.
  struct Span {
    engine::Vec3 a, b, c, d;
  };
  float ParamAtDistance(float d) const;
  float WrapDistance(float d) const;
  engine::Vec3 Control(int i) const;
  const Span& SpanAt(float param, float& u) const;

  std::vector<engine::Vec3> pts_;
  std::vector<Span> spans_;
  bool closed_ = false;
  // Arc-length table: cumulative distance at each sample and the curve parameter there.
  std::vector<float> dist_;
  std::vector<float> param_;
};

class SplinePath : public engine::Component {
 public:
  // Waypoints in the object's local space; empty: the children's positions.
  std::vector<engine::Vec3> points;
  // The last waypoint joins the first.
  bool closed = false;

  // Whether the waypoints are the object's children.
  bool usesChildren() const { return points.empty(); }
  // Waypoints in world space, in order.
  std::vector<engine::Vec3> WorldPoints() const;
  void WorldPoints(std::vector<engine::Vec3>& out) const;

  float length() const;
  // At a fraction 0..1 of the length (world space).
  engine::Vec3 PointAt(float fraction) const;
  engine::Vec3 TangentAt(float fraction) const;
  engine::Vec3 PointAtDistance(float distance) const;
  engine::Vec3 TangentAtDistance(float distance) const;
  // The curve in world space, brought up to date with the waypoints.
  const SplineCurve& curve() const;
  // How many times the arc-length table was built (a table is reused while nothing moves).
  int builds() const { return builds_; }

  static void Describe(engine::TypeBuilder<SplinePath>& t);

 private:
  mutable SplineCurve curve_;
  mutable std::vector<engine::Vec3> built_, scratch_;
  mutable bool builtClosed_ = false;
  mutable bool valid_ = false;
  mutable int builds_ = 0;
};

}  // namespace kit
