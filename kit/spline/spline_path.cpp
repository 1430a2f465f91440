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

// Barry-Goldman pyramid for the span p1..p2 at local u.
Vec3 CentripetalCatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  float t0 = 0, t1 = t0 + Knot(p0, p1), t2 = t1 + Knot(p1, p2), t3 = t2 + Knot(p2, p3);
  float t = t1 + (t2 - t1) * u;
  Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}
}  // namespace

void SplineCurve::Build(const std::vector<Vec3>& points, bool closed) {
  pts_.clear();
  for (Vec3 p : points)
    if (pts_.empty() || p != pts_.back()) pts_.push_back(p);
  if (closed && pts_.size() > 1 && pts_.back() == pts_.front()) pts_.pop_back();
  closed_ = closed && pts_.size() > 2;
  dist_.clear();
  param_.clear();
  int segs = segmentCount();
  if (segs == 0) {
    dist_.push_back(0);
    param_.push_back(0);
    return;
  }
  dist_.push_back(0);
  param_.push_back(0);
  Vec3 prev = Evaluate(0);
  for (int s = 0; s < segs; ++s) {
    // Finer sampling on longer spans: about ten samples a metre, at least 16 a span.
    float chord = glm::length(Control(s + 1) - Control(s));
    int n = std::clamp(int(std::ceil(chord * 10)), 16, 2048);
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
  if (closed_) return pts_[size_t(((i % n) + n) % n)];
  if (i < 0) return pts_[0] * 2.0f - pts_[1];
  if (i >= n) return pts_[size_t(n - 1)] * 2.0f - pts_[size_t(n - 2)];
  return pts_[size_t(i)];
}

Vec3 SplineCurve::Evaluate(float param) const {
  if (pts_.empty()) return Vec3(0);
  int segs = segmentCount();
  if (segs == 0) return pts_[0];
  param = std::clamp(param, 0.0f, float(segs));
  int s = std::min(int(std::floor(param)), segs - 1);
  float u = param - float(s);
  return CentripetalCatmullRom(Control(s - 1), Control(s), Control(s + 1), Control(s + 2), u);
}

float SplineCurve::WrapDistance(float d) const {
  float len = length();
  if (len <= 0) return 0;
  if (closed_) {
    d = std::fmod(d, len);
    if (d < 0) d += len;
    return d;
  }
  return std::clamp(d, 0.0f, len);
}

float SplineCurve::ParamAtDistance(float d) const {
  d = WrapDistance(d);
  if (dist_.size() < 2) return 0;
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
  float len = length();
  if (len <= 0) return engine::kForward;
  // A short chord around the point, kept inside an open curve.
  float h = std::min(0.01f, len * 0.001f);
  float a = d - h, b = d + h;
  if (!closed_) {
    d = std::clamp(d, 0.0f, len);
    a = std::max(0.0f, d - h);
    b = std::min(len, d + h);
  }
  Vec3 t = PointAtDistance(b) - PointAtDistance(a);
  float l = glm::length(t);
  return l > 0 ? t / l : engine::kForward;
}

// ---- SplinePath ----

std::vector<Vec3> SplinePath::WorldPoints() const {
  std::vector<Vec3> out;
  const engine::Transform* t = transform();
  if (points.empty()) {
    for (engine::GameObject* c : gameObject()->children()) out.push_back(c->transform()->position());
  } else {
    for (Vec3 p : points) out.push_back(t->TransformPoint(p));
  }
  return out;
}

const SplineCurve& SplinePath::curve() const {
  std::vector<Vec3> pts = WorldPoints();
  if (!valid_ || pts != built_ || closed != builtClosed_) {
    curve_.Build(pts, closed);
    built_ = std::move(pts);
    builtClosed_ = closed;
    valid_ = true;
    ++builds_;
  }
  return curve_;
}

float SplinePath::length() const { return curve().length(); }

Vec3 SplinePath::PointAt(float fraction) const {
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
