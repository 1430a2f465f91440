/*
 * Builds a smooth curve through waypoints and looks up points and tangents on it by distance.
 * Building merges repeated points, turns each span into cubic coefficients and samples the spans
 * into two parallel tables, distance and parameter. A lookup wraps or clamps the distance, finds
 * the parameter in the tables and evaluates the cubic there. The path component gathers
 * world-space waypoints and rebuilds only when they or the closed flag differ from the last build,
 * so its lookups go through curve() first.
 */
#include "kit/spline/spline_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"

namespace kit {

using engine::Vec3;

namespace {
// Knot spacing of a centripetal spline: the square root of the chord, kept away from zero.
float Knot(Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }
}  // namespace

void SplineCurve::Build(const std::vector<Vec3>& points, bool closed) {
  pts_.clear();
  for (Vec3 p : points)
    if (pts_.empty() || p != pts_.back()) pts_.push_back(p);
  // The closing span already returns to the first point, so a repeat of it at the end would add a
  // span of no length.
  if (closed && pts_.size() > 1 && pts_.back() == pts_.front()) pts_.pop_back();
  // Fewer than three points cannot enclose a loop, so the curve stays open.
  closed_ = closed && pts_.size() > 2;
  dist_.clear();
  param_.clear();
  spans_.clear();
  int segs = segmentCount();
  // Each span p1..p2 of the centripetal spline is the cubic Hermite curve whose end tangents
  // come from the knot spacing of p0..p3 (the same curve as the Barry-Goldman pyramid).
  for (int s = 0; s < segs; ++s) {
    Vec3 p0 = Control(s - 1), p1 = Control(s), p2 = Control(s + 1), p3 = Control(s + 2);
    float d01 = Knot(p0, p1), d12 = Knot(p1, p2), d23 = Knot(p2, p3);
    // Tangents are scaled by d12 to be per unit of u. Points 0, 1, 2, 3 on a line have all
    // spacings 1, so m1 = 1 - 1 + 1 = 1 and m2 = 1; then a = b = 0 and the middle span is 1 + u.
    Vec3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
    Vec3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
    spans_.push_back({2.0f * p1 - 2.0f * p2 + m1 + m2, -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2, m1, p1});
  }
  // One zero entry gives length 0; lookups then return the single point, or the origin when there
  // is none.
  if (segs == 0) {
    dist_.push_back(0);
    param_.push_back(0);
    return;
  }
  dist_.push_back(0);
  param_.push_back(0);
  Vec3 prev = Evaluate(0);
  for (int s = 0; s < segs; ++s) {
    // Finer sampling on longer spans: about five samples a metre, at least 16 a span.
    float chord = glm::length(Control(s + 1) - Control(s));
    // A 1 m chord gets the minimum of 16 samples and a 10 m chord 50; the upper limit takes over
    // near 410 m.
    int n = std::clamp(int(std::ceil(chord * 5)), 16, 2048);
    for (int k = 1; k <= n; ++k) {
      float param = float(s) + float(k) / float(n);
      Vec3 p = Evaluate(param);
      dist_.push_back(dist_.back() + glm::length(p - prev));
      param_.push_back(param);
      prev = p;
    }
  }
}

int SplineCurve::segmentCount() const {
  int n = int(pts_.size());
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

Vec3 SplineCurve::Control(int i) const {
  int n = int(pts_.size());
  // The second modulo brings negative indices into range: with n = 4, -1 gives 3 and 5 gives 1.
  if (closed_) return pts_[size_t(((i % n) + n) % n)];
  // An open end gets an extra point mirrored through the end point, so the end spans have four
  // controls too: before 2, 5 comes -1.
  if (i < 0) return pts_[0] * 2.0f - pts_[1];
  if (i >= n) return pts_[size_t(n - 1)] * 2.0f - pts_[size_t(n - 2)];
  return pts_[size_t(i)];
}

const SplineCurve::Span& SplineCurve::SpanAt(float param, float& u) const {
  int segs = int(spans_.size());
  param = std::clamp(param, 0.0f, float(segs));
  // The very end of the curve belongs to the last span with u = 1; without the min it would index
  // past it.
  int s = std::min(int(std::floor(param)), segs - 1);
  u = param - float(s);
  return spans_[size_t(s)];
}

Vec3 SplineCurve::Evaluate(float param) const {
  if (pts_.empty()) return Vec3(0);
  if (spans_.empty()) return pts_[0];
  float u;
  const Span& sp = SpanAt(param, u);
  return ((sp.a * u + sp.b) * u + sp.c) * u + sp.d;
}

Vec3 SplineCurve::Derivative(float param) const {
  if (spans_.empty()) return Vec3(0);
  float u;
  const Span& sp = SpanAt(param, u);
  return (3.0f * sp.a * u + 2.0f * sp.b) * u + sp.c;
}

float SplineCurve::WrapDistance(float d) const {
  float len = length();
  if (len <= 0) return 0;
  if (closed_) {
    // fmod keeps the sign, so with len 10, -3 stays -3 and becomes 7 after the addition.
    d = std::fmod(d, len);
    if (d < 0) d += len;
    return d;
  }
  return std::clamp(d, 0.0f, len);
}

float SplineCurve::ParamAtDistance(float d) const {
  d = WrapDistance(d);
  if (dist_.size() < 2) return 0;
  // Finds the first entry beyond d. The table starts at 0 and d is not negative, so there is an
  // entry before it. With distances 0.2 and 0.4 at parameters 0.1 and 0.2, d = 0.3 gives 0.15.
  auto it = std::upper_bound(dist_.begin(), dist_.end(), d);
  if (it == dist_.end()) return param_.back();
  size_t hi = size_t(it - dist_.begin());
  size_t lo = hi - 1;
  float span = dist_[hi] - dist_[lo];
  float f = span > 0 ? (d - dist_[lo]) / span : 0;
  return param_[lo] + (param_[hi] - param_[lo]) * f;
}

Vec3 SplineCurve::PointAtDistance(float d) const { return Evaluate(ParamAtDistance(d)); }

Vec3 SplineCurve::TangentAtDistance(float d) const {
  if (length() <= 0) return engine::kForward;
  Vec3 t = Derivative(ParamAtDistance(d));
  float l = glm::length(t);
  if (l > 1e-6f) return t / l;
  // A cusp where the curve stops for an instant: the chord across it.
  float h = std::min(0.01f, length() * 0.001f);
  // At the ends of an open curve one of the two distances is clamped, which leaves a one-sided
  // chord.
  t = PointAtDistance(d + h) - PointAtDistance(d - h);
  l = glm::length(t);
  return l > 0 ? t / l : engine::kForward;
}

// ---- SplinePath ----

std::vector<Vec3> SplinePath::WorldPoints() const {
  std::vector<Vec3> out;
  WorldPoints(out);
  return out;
}

void SplinePath::WorldPoints(std::vector<Vec3>& out) const {
  out.clear();
  const engine::Transform* t = transform();
  engine::Mat4 m = t->localToWorldMatrix();
  if (points.empty()) {
    // Child positions are local to this object, just like the listed points, so the same matrix
    // takes both to world space.
    for (engine::GameObject* c : gameObject()->children())
      out.push_back(Vec3(m * engine::Vec4(c->transform()->localPosition(), 1)));
  } else {
    for (Vec3 p : points) out.push_back(Vec3(m * engine::Vec4(p, 1)));
  }
}

const SplineCurve& SplinePath::curve() const {
  WorldPoints(scratch_);
  if (!valid_ || scratch_ != built_ || closed != builtClosed_) {
    curve_.Build(scratch_, closed);
    // The swap keeps these points for the next comparison without copying them, and both buffers
    // keep their storage.
    built_.swap(scratch_);
    builtClosed_ = closed;
    valid_ = true;
    ++builds_;
  }
  return curve_;
}

float SplinePath::length() const { return curve().length(); }

Vec3 SplinePath::PointAt(float fraction) const {
  // One reference serves both the length and the lookup, so the waypoints are gathered and
  // compared once.
  const SplineCurve& c = curve();
  return c.PointAtDistance(std::clamp(fraction, 0.0f, 1.0f) * c.length());
}

Vec3 SplinePath::TangentAt(float fraction) const {
  const SplineCurve& c = curve();
  return c.TangentAtDistance(std::clamp(fraction, 0.0f, 1.0f) * c.length());
}

Vec3 SplinePath::PointAtDistance(float distance) const { return curve().PointAtDistance(distance); }
Vec3 SplinePath::TangentAtDistance(float distance) const { return curve().TangentAtDistance(distance); }

void SplinePath::Describe(engine::TypeBuilder<SplinePath>& t) {
  t.field("points", &SplinePath::points).field("closed", &SplinePath::closed);
}

ENGINE_REGISTER(SplinePath, engine::Component);

}  // namespace kit
