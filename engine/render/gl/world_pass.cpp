#include "engine/render/gl/world_pass.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <tuple>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/gl/frame_parts.h"
#include "engine/render/gl/program.h"
#include "engine/render/gl/textures.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/gl/world_batches.h"
#include "engine/render/gl/world_meshes.h"
#include "engine/render/gl/world_shaders.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace engine::gl {

namespace {

struct MeshUniforms {
  GLint model, normalMat, viewProj, uvRect, color, tex, emission, shine, dissolve, edgeWidth, edgeColor, eye, ambient,
      dirDir, dirColor, pointPos, pointColor, pointDir, fogColor, fogParams;
};
struct SkyUniforms {
  GLint camRot, tanHalf, top, horizon, scale, sunDir, sunColor, fogColor, haze, disc;
};
struct ParticleUniforms {
  GLint view, proj, color, tex, hasTex, additive, fogMode, fogColor, fogParams;
};

// Whole pixels of the target, x0 <= x < x1 and y0 <= y < y1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long Area() const { return Empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
  bool Contains(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  PixelBox Meet(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

// Part of a mesh's screen box and the lights (bit k: the k-th of those reaching the mesh) it takes.
struct LightPiece {
  PixelBox box;
  uint8_t lights = 0;
};

// A point or spot light as the mesh shader takes it.
struct PointLight {
  Vec4 pos;    // position, range (1 / range as the shader takes it)
  Vec4 color;  // colour x intensity, cosine of the cone's half angle (-2: no cone)
  Vec3 dir;
  float sinHalf = 0;
  bool cone = false;  // culled by its cone as well as its range
  PixelBox screen;    // the pixels of the camera's view it may light

  // A world box around all it lights: its range about it, or for a cone the sector of it.
  Bounds Reach() const {
    const Vec3 p(pos);
    const float range = pos.w;
    if (!cone) return {p, Vec3(range)};
    const float cosHalf = color.w;
    const Vec3 tip = p + dir * range, base = p + dir * (range * cosHalf);
    Vec3 lo = glm::min(p, tip), hi = glm::max(p, tip);
    for (int i = 0; i < 3; ++i) {
      // The rim of the cone's base, and the far cap where it bulges past the rim along an axis.
      const float rim = range * sinHalf * std::sqrt(std::max(0.0f, 1 - dir[i] * dir[i]));
      lo[i] = std::min(lo[i], base[i] - rim);
      hi[i] = std::max(hi[i], base[i] + rim);
      if (dir[i] >= cosHalf) hi[i] = std::max(hi[i], p[i] + range);
      if (-dir[i] >= cosHalf) lo[i] = std::min(lo[i], p[i] - range);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }

  // Whether any point of a world box may take light from it.
  bool Reaches(const Bounds& b) const {
    const Vec3 p(pos), lo = b.center - b.extents, hi = b.center + b.extents;
    const float range = pos.w * 1.001f + 1e-3f;
    const Vec3 nearest = glm::clamp(p, lo, hi);
    if (glm::dot(nearest - p, nearest - p) > range * range) return false;
    if (!cone) return true;
    // The box's bounding sphere against the cone.
    const float radius = glm::length(b.extents) + 1e-3f;
    const Vec3 v = b.center - p;
    const float along = glm::dot(v, dir);
    const float across = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
    return along >= -radius && color.w * across - along * sinHalf <= radius;
  }
};

// What a mesh program's fragment shader is compiled for. Counts and modes the shader would
// otherwise branch on per fragment, which a software rasteriser pays for on every one.
struct MeshVariant {
  bool textured = false, dissolve = false, lit = true;
  int fog = 0;     // 0 off, else the FogMode
  int dirs = 0;    // directional lights
  int points = 0;  // point and spot lights (ProgramPoints)

  int Code() const { return int(textured) | int(dissolve) << 1 | int(lit) << 2 | fog << 3 | dirs << 5 | points << 8; }
  // Each stage's source: the version line, the variant's defines, the stage.
  std::string Source(const char* stage) const {
    return fmt::format("#version 330 core\n{}{}#define LIT {}\n#define FOG_MODE {}\n#define DIR_COUNT {}\n"
                       "#define POINT_COUNT {}\n",
                       textured ? "#define TEXTURED 1\n" : "", dissolve ? "#define DISSOLVE 1\n" : "", int(lit), fog,
                       dirs, points) +
           stage;
  }
};

// The point lights of the program that shades a piece lit by `n`: 0, 1, 2, 4 or 8, the slots
// past n given dark lights, which add nothing. Each program held costs over a megabyte
// of the driver's memory, and a night scene's pieces take every count from 0 to 8.
int ProgramPoints(int n) { return n <= 2 ? n : n <= 4 ? 4 : 8; }
static_assert(shaders::kMaxPoint == 8);

struct MeshProgram {
  Program program;
  MeshUniforms u{};
  int camera = 0;                // the camera (State::camera) whose view, lights and fog it holds
  std::vector<uint16_t> lights;  // the point lights it holds, indices into State::points
  int drawn = 0;                 // the mesh (State::drawn) whose model, colour and material it holds
  int used = 0;                  // the frame it last drew in
};

// What every mesh of one camera shares: its view, the directional lights, ambient and fog.
struct CameraUniforms {
  Mat4 viewProj{1.0f};
  PixelBox viewport;
  Vec3 eye{0}, ambient{0}, fogColor{0}, fogParams{0};
  int fog = 0;
  std::vector<Vec3> dirDir, dirColor;
};

struct State {
  bool failed = false;  // the shaders did not build: the pass draws nothing
  Program sky, sun, particles, cover, depth;  // sun: the sun's disc, over the sky
  GLint coverTarget = -1, depthModel = -1, depthViewProj = -1;
  std::unordered_map<int, std::unique_ptr<MeshProgram>> meshes;  // by MeshVariant::Code, built on first use
  int camera = 0;  // counts the cameras drawn
  CameraUniforms cam;
  SkyUniforms su{}, sunU{};
  ParticleUniforms pu{};
  // The sky's grid, and after it the corners of the sun's box.
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  std::vector<float> skyVertices;
  std::vector<GLuint> skyIndices;
  GLuint particleVao = 0, cornerVbo = 0, instanceVbo = 0;
  size_t instanceCapacity = 0;  // in bytes
  // The target pixels the UI hides, as triangles: written to the depth buffer at the near plane.
  GLuint coverVao = 0, coverVbo = 0;
  size_t coverCapacity = 0;  // in bytes
  GLsizei coverVertices = 0;
  std::vector<float> coverData;
  std::vector<float> instances, sortedInstances;
  std::vector<std::pair<float, uint32_t>> order;
  // The camera's point and spot lights, those that reach the mesh being drawn, and its pieces.
  std::vector<PointLight> points;
  std::vector<uint16_t> reaching, pieceLights;
  std::vector<PixelBox> lightBoxes;
  std::vector<LightPiece> pieces;
  std::vector<PixelBox> itemBoxes;  // where each item of the camera may fall on screen
  // Small meshes merged: per item of the camera kAlone, kMerged (into an earlier item's batch) or
  // the index of the batch it leads; the batches' parts; how long each renderer has kept its place.
  std::vector<int> batchOf;
  std::vector<std::vector<BatchPart>> batchParts;
  struct Rest {
    Mat4 model{1.0f};
    int since = 0, seen = 0;  // frames
  };
  std::unordered_map<const Renderer*, Rest> rest;
  int drawn = 0;  // counts the meshes drawn
  WorldPassStats stats;
  std::vector<const Camera*> toldCameras;  // warned of once
  int frames = 0;
  bool builtThisFrame = false;  // a mesh program was built
};

State& S() {
  // Never destroyed: the programs' destructors would call GL after the context is gone.
  static State* s = new State();
  return *s;
}

bool Build(Program& p, const char* vs, const char* fs, const char* what) {
  std::string log;
  if (p.Build(vs, fs, &log)) return true;
  LogError(std::string("world pass: the ") + what + " shader does not build: " + log);
  return false;
}

bool EnsurePrograms() {
  State& s = S();
  if (s.failed) return false;
  if (s.sky.built()) return true;
  bool ok = Build(s.sky, shaders::kSkyVertex, shaders::kSkyFragment, "sky") &&
            Build(s.sun, shaders::kSkyVertex, shaders::kSunFragment, "sun") &&
            Build(s.particles, shaders::kParticleVertex, shaders::kParticleFragment, "particle") &&
            Build(s.cover, shaders::kCoverVertex, shaders::kCoverFragment, "UI cover") &&
            Build(s.depth, MeshVariant{.lit = false}.Source(shaders::kMeshVertex).c_str(), shaders::kDepthFragment,
                  "depth");
  // The plainest mesh program, so a shader that does not build stops the pass at once.
  const MeshVariant plain;
  Program probe;
  ok = ok && Build(probe, plain.Source(shaders::kMeshVertex).c_str(), plain.Source(shaders::kMeshFragment).c_str(),
                   "mesh");
  if (!ok) {
    s.failed = true;
    return false;
  }
  for (auto [k, u] : {std::pair{&s.sky, &s.su}, {&s.sun, &s.sunU}})
    *u = {k->Uniform("uCamRot"),   k->Uniform("uTanHalf"),  k->Uniform("uTop"),    k->Uniform("uHorizon"),
          k->Uniform("uScale"),    k->Uniform("uSunDir"),   k->Uniform("uSunColor"), k->Uniform("uFogColor"),
          k->Uniform("uHaze"),     k->Uniform("uDisc")};
  Program& p = s.particles;
  s.pu = {p.Uniform("uView"),     p.Uniform("uProj"),    p.Uniform("uColor"),
          p.Uniform("uTex"),      p.Uniform("uHasTex"),  p.Uniform("uAdditive"),
          p.Uniform("uFogMode"),  p.Uniform("uFogColor"), p.Uniform("uFogParams")};

  s.coverTarget = s.cover.Uniform("uTarget");
  s.depthModel = s.depth.Uniform("uModel");
  s.depthViewProj = s.depth.Uniform("uViewProj");
  glGenVertexArrays(1, &s.coverVao);
  glBindVertexArray(s.coverVao);
  glGenBuffers(1, &s.coverVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.coverVbo);
  s.coverCapacity = 0;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenVertexArrays(1, &s.skyVao);
  glBindVertexArray(s.skyVao);
  glGenBuffers(1, &s.skyVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.skyVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &s.skyIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.skyIbo);
  // Particles: a corner quad shared by every billboard, and per-particle position, size, colour.
  glGenVertexArrays(1, &s.particleVao);
  glBindVertexArray(s.particleVao);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &s.cornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.cornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  s.instanceCapacity = 0;
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

void DropAll() {
  State& s = S();
  s.meshes.clear();
  s.sky.Release();
  s.sun.Release();
  s.particles.Release();
  s.cover.Release();
  s.depth.Release();
  if (s.coverVao) glDeleteVertexArrays(1, &s.coverVao);
  if (s.coverVbo) glDeleteBuffers(1, &s.coverVbo);
  s.coverVao = s.coverVbo = 0;
  s.coverCapacity = 0;
  if (s.skyVao) glDeleteVertexArrays(1, &s.skyVao);
  if (s.skyVbo) glDeleteBuffers(1, &s.skyVbo);
  if (s.skyIbo) glDeleteBuffers(1, &s.skyIbo);
  if (s.particleVao) glDeleteVertexArrays(1, &s.particleVao);
  if (s.cornerVbo) glDeleteBuffers(1, &s.cornerVbo);
  if (s.instanceVbo) glDeleteBuffers(1, &s.instanceVbo);
  s.skyVao = s.skyVbo = s.skyIbo = s.particleVao = s.cornerVbo = s.instanceVbo = 0;
  s.instanceCapacity = 0;
  s.failed = false;
}

[[maybe_unused]] const bool kRegistered = [] {
  AddPass(kWorldPass, DrawWorld);
  AddContextLostHook(DropAll);
  AddResetHook([] { S().toldCameras.clear(); });
  return true;
}();

Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Covers(const PixelRect& o) const { return x <= o.x && y <= o.y && x + w >= o.x + o.w && y + h >= o.y + o.h; }
};

PixelRect PixelsOf(const ViewRect& r, int width, int height) {
  auto px = [](float f, int size) { return std::clamp(int(std::lround(f * float(size))), 0, size); };
  int x0 = px(r.x, width), y0 = px(r.y, height);
  int x1 = px(r.x + r.width, width), y1 = px(r.y + r.height, height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The pixels of the camera's rect `px` that a world box may cover, one pixel wider all round;
// all of them when the box reaches behind the near plane.
PixelBox OnScreen(const Bounds& b, const Mat4& viewProj, const PixelRect& px) {
  const PixelBox all{px.x, px.y, px.x + px.w, px.y + px.h};
  Vec2 lo(1e30f), hi(-1e30f);
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner = b.center + b.extents * Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
    const Vec4 clip = viewProj * Vec4(corner, 1);
    if (clip.w < 1e-4f || clip.z < -clip.w) return all;
    const Vec2 ndc = Vec2(clip) / clip.w;
    lo = glm::min(lo, ndc), hi = glm::max(hi, ndc);
  }
  auto at = [](float ndc, int start, int size) { return float(start) + (ndc * 0.5f + 0.5f) * float(size); };
  const PixelBox box{int(std::floor(at(lo.x, px.x, px.w))) - 1, int(std::floor(at(lo.y, px.y, px.h))) - 1,
                     int(std::ceil(at(hi.x, px.x, px.w))) + 1, int(std::ceil(at(hi.y, px.y, px.h))) + 1};
  return box.Meet(all);
}

// A mesh's screen box cut where the boxes of the lights that reach it begin and end, as pieces
// each lit by the same of them, so a large mesh spends a light only where it may fall. One piece
// with every light when cutting is not worth its extra draws.
void LightPieces(const PixelBox& item, const std::vector<PixelBox>& lights, int indices,
                 std::vector<LightPiece>& out) {
  out.clear();
  const uint8_t all = uint8_t((1u << lights.size()) - 1);
  // What cutting saves: the pixels of the box each light leaves dark, against what it costs:
  // the mesh's triangles set up again for each further piece.
  long saved = 0;
  for (const PixelBox& l : lights) saved += item.Area() - l.Meet(item).Area();
  constexpr long kPixelsPerIndex = 64;
  if (lights.empty() || saved < 4 * kPixelsPerIndex * long(indices) || item.Area() < 64 * 64) {
    out.push_back({item, all});
    return;
  }
  std::vector<int> xs{item.x0, item.x1}, ys{item.y0, item.y1};
  for (const PixelBox& l : lights) {
    for (int x : {l.x0, l.x1})
      if (x > item.x0 && x < item.x1) xs.push_back(x);
    for (int y : {l.y0, l.y1})
      if (y > item.y0 && y < item.y1) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Row by row, runs of cells with the same lights; a run the row below had grows upwards.
  std::vector<size_t> below, row;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    row.clear();
    for (size_t i = 0; i + 1 < xs.size();) {
      auto maskAt = [&](size_t c) {
        uint8_t m = 0;
        for (size_t k = 0; k < lights.size(); ++k)
          if (lights[k].Contains({xs[c], ys[j], xs[c + 1], ys[j + 1]})) m |= uint8_t(1u << k);
        return m;
      };
      const uint8_t m = maskAt(i);
      size_t end = i + 1;
      while (end + 1 < xs.size() && maskAt(end) == m) ++end;
      const PixelBox run{xs[i], ys[j], xs[end], ys[j + 1]};
      size_t grown = out.size();
      for (size_t b : below)
        if (out[b].lights == m && out[b].box.x0 == run.x0 && out[b].box.x1 == run.x1) grown = b;
      if (grown < out.size()) {
        out[grown].box.y1 = run.y1;
      } else {
        out.push_back({run, m});
      }
      row.push_back(grown);
      i = end;
    }
    std::swap(below, row);
  }
}

// GL state the pass sets, applied only when it changes.
struct GlCache {
  GLuint program = ~0u, vao = ~0u, texture = ~0u;
  int blend = -1;  // 0 off, 1 alpha, 2 additive
  int depthWrite = -1, cull = -1;
  GLenum frontFace = 0;

  void Use(Program& p, GLuint id) {
    if (program != id) {
      p.Use();
      program = id;
      ++S().stats.programSwitches;
    }
  }
  void Vao(GLuint v) {
    if (vao != v) glBindVertexArray(vao = v);
  }
  void Texture(GLuint t) {
    if (texture != t) glBindTexture(GL_TEXTURE_2D, texture = t);
  }
  void Blend(int mode) {
    if (blend == mode) return;
    if (mode == 0) {
      glDisable(GL_BLEND);
    } else {
      if (blend <= 0) glEnable(GL_BLEND);
      // The target's alpha stays as cleared.
      if (mode == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    blend = mode;
  }
  void DepthWrite(bool on) {
    if (depthWrite != int(on)) glDepthMask((depthWrite = int(on)) ? GL_TRUE : GL_FALSE);
  }
  void Cull(bool on, GLenum front = GL_CW) {
    if (cull != int(on)) {
      on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
      cull = int(on);
    }
    if (on && frontFace != front) glFrontFace(frontFace = front);
  }
};

// What every mesh of one camera shares: its view, the lights, ambient and fog; the mesh
// programs take it on their first use in the camera (UseMesh).
void SetCameraUniforms(GlCache& gl, const DrawList& list, const Mat4& viewProj, Vec3 eye, const PixelRect& px) {
  State& s = S();
  CameraUniforms& c = s.cam;
  ++s.camera;
  c.viewProj = viewProj;
  c.eye = eye;
  c.dirDir.clear();
  c.dirColor.clear();
  std::vector<const Light*> points;
  for (const Light* l : list.lights) {
    if (l->type == LightType::Directional) {
      if (int(c.dirDir.size()) < shaders::kMaxDirectional) {
        c.dirDir.push_back(glm::normalize(l->transform()->forward()));
        c.dirColor.push_back(Rgb(l->color) * l->intensity);
      }
    } else if (l->range > 0 && l->intensity > 0) {
      points.push_back(l);
    }
  }
  // More than a mesh takes: those nearest the camera first.
  if (int(points.size()) > shaders::kMaxPoint)
    std::stable_sort(points.begin(), points.end(), [&](auto* a, auto* b) {
      return glm::length(a->transform()->position() - eye) < glm::length(b->transform()->position() - eye);
    });
  s.points.clear();
  for (const Light* l : points) {
    PointLight& p = s.points.emplace_back();
    p.pos = Vec4(l->transform()->position(), l->range);
    const float half = glm::radians(l->spotAngle * 0.5f);
    p.cone = l->type == LightType::Spot;
    p.color = Vec4(Rgb(l->color) * l->intensity, p.cone ? std::cos(half) : -2.0f);
    p.dir = glm::normalize(l->transform()->forward());
    p.sinHalf = std::sin(half);
    p.cone = p.cone && half < glm::radians(90.0f);  // a wider cone is culled by its range alone
    p.screen = OnScreen(p.Reach(), viewProj, px);
  }
  c.viewport = {px.x, px.y, px.x + px.w, px.y + px.h};
  c.ambient = Rgb(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
  c.fog = RenderSettings::fog ? int(RenderSettings::fogMode) : 0;
  c.fogColor = Rgb(RenderSettings::fogColor);
  c.fogParams = Vec3(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);

  gl.Use(s.depth, 5);
  glUniformMatrix4fv(s.depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));

  gl.Use(s.particles, 3);
  glUniform1i(s.pu.tex, 0);
  glUniform1i(s.pu.fogMode, c.fog);
  glUniform3fv(s.pu.fogColor, 1, glm::value_ptr(c.fogColor));
  glUniform3fv(s.pu.fogParams, 1, glm::value_ptr(c.fogParams));
}

// The mesh program of a variant, built on its first use and given this camera's uniforms on its
// first use in the camera; null when it does not build.
MeshProgram* UseMesh(GlCache& gl, const MeshVariant& v) {
  State& s = S();
  auto [it, added] = s.meshes.try_emplace(v.Code());
  if (added) {
    s.builtThisFrame = true;
    auto m = std::make_unique<MeshProgram>();
    if (Build(m->program, v.Source(shaders::kMeshVertex).c_str(), v.Source(shaders::kMeshFragment).c_str(), "mesh")) {
      Program& p = m->program;
      m->u = {p.Uniform("uModel"),    p.Uniform("uNormalMat"), p.Uniform("uViewProj"), p.Uniform("uUvRect"),
              p.Uniform("uColor"),    p.Uniform("uTex"),       p.Uniform("uEmission"), p.Uniform("uShine"),
              p.Uniform("uDissolve"), p.Uniform("uEdgeWidth"), p.Uniform("uEdgeColor"), p.Uniform("uEye"),
              p.Uniform("uAmbient"),  p.Uniform("uDirDir"),    p.Uniform("uDirColor"), p.Uniform("uPointPos"),
              p.Uniform("uPointColor"), p.Uniform("uPointDir"), p.Uniform("uFogColor"), p.Uniform("uFogParams")};
      it->second = std::move(m);
    }
  }
  MeshProgram* m = it->second.get();
  if (!m) return nullptr;
  m->used = s.frames;
  gl.Use(m->program, 100 + GLuint(v.Code()));
  if (m->camera != s.camera) {
    const CameraUniforms& c = s.cam;
    const MeshUniforms& u = m->u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
    glUniform3fv(u.eye, 1, glm::value_ptr(c.eye));
    glUniform3fv(u.ambient, 1, glm::value_ptr(c.ambient));
    glUniform1i(u.tex, 0);
    if (v.dirs > 0) {
      glUniform3fv(u.dirDir, GLsizei(v.dirs), glm::value_ptr(c.dirDir[0]));
      glUniform3fv(u.dirColor, GLsizei(v.dirs), glm::value_ptr(c.dirColor[0]));
    }
    glUniform3fv(u.fogColor, 1, glm::value_ptr(c.fogColor));
    glUniform3fv(u.fogParams, 1, glm::value_ptr(c.fogParams));
    m->camera = s.camera;
    m->lights.assign(1, uint16_t(0xffff));  // none known
  }
  return m;
}

float MaxChannel(Vec3 c) { return std::max({c.r, c.g, c.b}); }

// What the sky is made of, as its shaders take it.
struct SkyLook {
  glm::mat3 rot{1.0f};  // camera to world
  Vec2 tanHalf{1.0f};   // x with the aspect
  Vec3 top{0}, horizon{0}, scale{1}, sunDir{0, 1, 0}, sunColor{0}, fogColor{0};
  float haze = 0;
};

// The grid over the viewport (w x h pixels) that the sky's smooth part is worked out on, in the
// viewport's -1 to 1, as indexed triangles. Its rows run along the horizon, on lines where the
// view ray keeps one height: the sky changes fast across them, slowly along them. Each term gets
// rows and cells fine enough that interpolating it is off by about a level in 255 at most.
void SkyGrid(const SkyLook& k, int w, int h, std::vector<float>& vertices, std::vector<GLuint>& indices) {
  constexpr double kLevel = 1.0 / 255;
  const double sky = std::max({MaxChannel(k.horizon * k.scale), MaxChannel(k.top * k.scale), MaxChannel(k.fogColor)});
  // The gradient, its span times the square root of the ray's height r, bends by span / 4 /
  // r^1.5: rows spaced so that a straight piece is off by a level and a half at most, the first
  // one above the horizon as near as its infinite slope there needs.
  const double span = std::max(1e-6f, MaxChannel(glm::abs(k.top - k.horizon) * k.scale));
  const double first = std::pow(4 * 1.5 * kLevel / span, 2);
  // The fog's band at the horizon and the darkening below it are smoothsteps over 0.3 and 0.35
  // of the ray's height: linear pieces of `above` and `below` it are off by a level at most.
  const double hazeCurve = 6 / (0.3 * 0.3) * k.haze * sky;
  const double darkCurve = 6 / (0.35 * 0.35) * 0.4 * MaxChannel(k.horizon * k.scale);
  const double above = std::sqrt(8 * kLevel / std::max(hazeCurve, 1e-6));
  const double below = std::sqrt(8 * kLevel / std::max({hazeCurve, darkCurve, 1e-6}));
  // Everywhere, cells small enough for the glow round the sun, pow(s, 10) of it, at the angles
  // from the sun that the view holds (none once the sun is a quarter turn out of view), and for
  // whatever else is smooth.
  const double fromSun = std::acos(std::clamp(double(glm::dot(k.sunDir, k.rot[2])), -1.0, 1.0));
  const double nearest = std::max(0.0, fromSun - std::atan(double(glm::length(k.tanHalf))));
  double bend = 0;  // per radian squared
  for (int i = 0; i <= 32 && nearest < glm::half_pi<double>(); ++i) {
    const double angle = nearest + (glm::half_pi<double>() - nearest) * i / 32;
    const double cs = std::cos(angle), sn = std::sin(angle);
    bend = std::max(bend, 10 * std::pow(cs, 8) * std::abs(9 * sn * sn - cs * cs));
  }
  bend *= 0.3 * MaxChannel(k.sunColor * k.scale);
  const double radiansPerPixel = 2 * k.tanHalf.y / h;
  constexpr double kMaxCell = 0.2;  // radians
  const double cell =
      std::clamp(std::sqrt(8 * kLevel / std::max(bend, 1e-9)), 8 * radiansPerPixel, kMaxCell) / radiansPerPixel;

  // Pixels from the viewport's centre: the ray's height is c + a x + b y, rising at g per pixel
  // along n; rows at distances d along n, columns at distances u along the horizon.
  const double a = double(k.rot[0][1]) * k.tanHalf.x * 2 / w, b = double(k.rot[1][1]) * k.tanHalf.y * 2 / h;
  const double c = k.rot[2][1], g = std::hypot(a, b);
  const glm::dvec2 n = g > 1e-12 ? glm::dvec2(a, b) / g : glm::dvec2(0, 1), t(-n.y, n.x);
  double u0 = 1e30, u1 = -1e30, d0 = 1e30, d1 = -1e30;
  for (const glm::dvec2 corner : {glm::dvec2(-w, -h), glm::dvec2(w, -h), glm::dvec2(-w, h), glm::dvec2(w, h)}) {
    u0 = std::min(u0, glm::dot(corner * 0.5, t)), u1 = std::max(u1, glm::dot(corner * 0.5, t));
    d0 = std::min(d0, glm::dot(corner * 0.5, n)), d1 = std::max(d1, glm::dot(corner * 0.5, n));
  }
  // Within `reach` of the horizon in the ray's height the bands may lie (the ray is longest at the
  // corners).
  const double reach = 0.35 * std::sqrt(1 + double(k.tanHalf.x) * k.tanHalf.x + double(k.tanHalf.y) * k.tanHalf.y);
  std::vector<double> rows{d0};
  for (double d = d0; d < d1;) {
    const double r = c + g * d;
    double step = cell;
    if (g > 0) {
      if (r < 0 && r + g * step > -reach) step = std::min(step, below / g);
      if (r < reach && r + g * step > 0) step = std::min(step, above / g);
      if (r >= 0) step = std::min(step, std::max(first, std::sqrt(32 * 1.5 * kLevel * std::pow(r, 1.5) / span)) / g);
      step = std::max(step, 0.5);
      if (r < 0 && r + g * step > 0) step = -r / g;  // a row on the horizon
    }
    d = std::min(d + step, d1);
    rows.push_back(d);
  }
  const int columns = std::max(1, int(std::ceil((u1 - u0) / cell)));
  vertices.clear();
  for (double d : rows)
    for (int i = 0; i <= columns; ++i) {
      const glm::dvec2 p = (u0 + (u1 - u0) * i / columns) * t + d * n;
      vertices.push_back(float(2 * p.x / w));
      vertices.push_back(float(2 * p.y / h));
    }
  indices.clear();
  const GLuint across = GLuint(columns + 1);
  for (GLuint j = 0; j + 1 < GLuint(rows.size()); ++j)
    for (GLuint i = 0; i < GLuint(columns); ++i) {
      const GLuint v = j * across + i;
      for (GLuint e : {v, v + 1, v + across, v + 1, v + across + 1, v + across}) indices.push_back(e);
    }
}

// Where in the viewport (-1 to 1: x0, y0, x1, y1) the sun's disc adds to the sky: the directions
// whose cosine with the sun's is at least `cosine`, inside an eight-sided cone round them; false
// where none shows.
bool SunBox(const SkyLook& k, float cosine, Vec4* box) {
  if (cosine < 0.2f) {
    *box = {-1, -1, 1, 1};
    return true;
  }
  const Vec3 e1 = glm::normalize(glm::cross(k.sunDir, std::abs(k.sunDir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 e2 = glm::cross(k.sunDir, e1);
  constexpr int kSides = 8;
  const float radius = std::sqrt(1 - cosine * cosine) / cosine / std::cos(glm::pi<float>() / kSides);
  // The cone's corners in the camera's frame, cut where they pass behind the eye.
  const glm::mat3 toCamera = glm::transpose(k.rot);
  std::vector<Vec3> corners, front;
  for (int i = 0; i < kSides; ++i) {
    const float angle = 2 * glm::pi<float>() * float(i) / kSides;
    corners.push_back(toCamera * (k.sunDir + radius * (std::cos(angle) * e1 + std::sin(angle) * e2)));
  }
  constexpr float kNear = 1e-3f;
  for (int i = 0; i < kSides; ++i) {
    const Vec3 &p = corners[size_t(i)], &q = corners[size_t((i + 1) % kSides)];
    if (p.z >= kNear) front.push_back(p);
    if ((p.z >= kNear) != (q.z >= kNear)) front.push_back(p + (q - p) * ((kNear - p.z) / (q.z - p.z)));
  }
  if (front.empty()) return false;
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : front) {
    const Vec2 ndc = Vec2(p) / (p.z * k.tanHalf);
    lo = glm::min(lo, ndc), hi = glm::max(hi, ndc);
  }
  lo = glm::max(lo, Vec2(-1)), hi = glm::min(hi, Vec2(1));
  *box = {lo, hi};
  return lo.x < hi.x && lo.y < hi.y;
}

// The sky where no opaque mesh was drawn: its smooth part interpolated over a grid, then the sun's
// disc added where it shows.
void DrawSky(GlCache& gl, const Camera& cam, const DrawList& list, float aspect) {
  State& s = S();
  const Material* material = RenderSettings::skybox.get();
  SkyLook k;
  k.rot = glm::mat3_cast(cam.transform()->rotation());
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  k.tanHalf = {tanHalf * aspect, tanHalf};
  const Color tint = material->GetColor("_Tint");
  const float exposure = material->HasProperty("_Exposure") ? material->GetFloat("_Exposure") : 1.0f;
  k.top = Rgb(material->GetColor("_TopColor")), k.horizon = Rgb(material->GetColor("_HorizonColor"));
  k.scale = Rgb(tint) * exposure;
  for (const Light* l : list.lights)
    if (l->type == LightType::Directional) {
      k.sunDir = -glm::normalize(l->transform()->forward());
      k.sunColor = Rgb(l->color) * l->intensity;
      break;
    }
  k.fogColor = Rgb(RenderSettings::fogColor);
  k.haze = 1.0f - RenderSettings::FogFactor(cam.farClipPlane);
  const Vec3 disc = 1.5f * k.sunColor * k.scale;

  const PixelRect px = PixelsOf(cam.rect, FrameTarget::width(), FrameTarget::height());
  SkyGrid(k, px.w, px.h, s.skyVertices, s.skyIndices);
  const GLint sunFirst = GLint(s.skyVertices.size() / 2);
  // The disc shows where it adds a quarter of a level.
  Vec4 box;
  const float least = 0.25f / 255 / std::max(MaxChannel(disc), 1e-12f);
  const bool sun = least < 1 && SunBox(k, std::pow(least, 1.0f / 900), &box);
  if (sun) {
    const Vec2 margin(2.0f / float(px.w), 2.0f / float(px.h));  // a pixel
    const Vec2 lo = glm::max(Vec2(box.x, box.y) - margin, Vec2(-1)), hi = glm::min(Vec2(box.z, box.w) + margin, Vec2(1));
    for (const Vec2 corner : {lo, Vec2(hi.x, lo.y), Vec2(lo.x, hi.y), hi}) {
      s.skyVertices.push_back(corner.x);
      s.skyVertices.push_back(corner.y);
    }
  }
  gl.Vao(s.skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.skyVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.skyVertices.size() * sizeof(float)), s.skyVertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s.skyIndices.size() * sizeof(GLuint)), s.skyIndices.data(),
               GL_STREAM_DRAW);

  auto setUniforms = [&](const SkyUniforms& u) {
    glUniformMatrix3fv(u.camRot, 1, GL_FALSE, glm::value_ptr(k.rot));
    glUniform2fv(u.tanHalf, 1, glm::value_ptr(k.tanHalf));
    glUniform3fv(u.top, 1, glm::value_ptr(k.top));
    glUniform3fv(u.horizon, 1, glm::value_ptr(k.horizon));
    glUniform3fv(u.scale, 1, glm::value_ptr(k.scale));
    glUniform3fv(u.sunDir, 1, glm::value_ptr(k.sunDir));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(k.sunColor));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(k.fogColor));
    glUniform1f(u.haze, k.haze);
    glUniform3fv(u.disc, 1, glm::value_ptr(disc));
  };
  // At the far plane, behind the opaque geometry already drawn: only the uncovered pixels shade.
  gl.DepthWrite(false);
  gl.Cull(false);
  gl.Use(s.sky, 2);
  setUniforms(s.su);
  gl.Blend(0);
  glDrawElements(GL_TRIANGLES, GLsizei(s.skyIndices.size()), GL_UNSIGNED_INT, nullptr);
  ++s.stats.drawCalls;
  Drew(s.skyIndices.size() / 3);
  if (sun) {
    gl.Use(s.sun, 6);
    setUniforms(s.sunU);
    gl.Blend(2);
    glDrawArrays(GL_TRIANGLE_STRIP, sunFirst, 4);
    ++s.stats.drawCalls;
    Drew(2);
  }
}

GLuint TextureOr(std::string_view name, GLuint fallback) {
  GLuint t = SpriteTexture(name);
  return t ? t : fallback;
}

// The buffers of a mesh part at the detail its size on screen asks for, and its indices; null
// when the mesh has no such part. `pixelsPerUnit`: how many pixels across one world unit is at
// distance 1 in this camera's view.
const GpuMesh* MeshPartBuffers(const DrawItem& item, float pixelsPerUnit, GpuMesh::Range* range) {
  const Mat4& model = item.model;
  const auto* mr = dynamic_cast<const MeshRenderer*>(item.renderer);
  // Fewer triangles for a mesh that covers few pixels.
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = glm::length(item.mesh->bounds.extents) * scale;
  const int lod = item.distance > radius ? LodFor(*item.mesh, 2 * radius / item.distance * pixelsPerUnit) : 0;
  const GpuMesh* gpu = &MeshBuffers(*item.mesh, mr && mr->mesh.get() == item.mesh ? mr->mesh : nullptr, lod);
  if (size_t(item.submesh) >= gpu->submeshes.size()) return nullptr;
  *range = gpu->submeshes[size_t(item.submesh)];
  return gpu;
}

// Faces wound the other way once the model mirrors.
GLenum FrontFace(const Mat4& model) { return glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW; }

// Whether an item's depth is laid down before the colours: opaque mesh parts that keep every
// fragment (a dissolving one discards) and are large enough on screen (`box`) to hide much of
// what is drawn after them; a small one is cheaper set up once than shaded over.
bool DepthFirst(const DrawItem& item, const PixelBox& box) {
  constexpr long kDepthFirstPixels = 48 * 48;
  return item.kind == DrawItem::MeshPart && !item.transparent && box.Area() >= kDepthFirstPixels &&
         item.material->GetFloat("_DissolveAmount") <= 0;
}

// An opaque mesh part's depth only, through the same vertex shader as its colour, so the
// colour pass finds exactly its depth and shades each pixel once.
void DrawDepth(GlCache& gl, const DrawItem& item, float pixelsPerUnit) {
  State& s = S();
  GpuMesh::Range range;
  const GpuMesh* gpu = MeshPartBuffers(item, pixelsPerUnit, &range);
  if (!gpu || range.count == 0) return;
  gl.Use(s.depth, 5);
  gl.Vao(gpu->vao);
  gl.Cull(true, FrontFace(item.model));
  glUniformMatrix4fv(s.depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
  ++s.stats.depthDrawCalls;
  Drew(size_t(range.count) / 3);
}

// One mesh part or sprite through the lit mesh program, `whole` being the pixels it may cover;
// `depthDone` when DrawDepth laid its depth.
// `merged`: the buffers of the batch the item leads, drawn in its place with its material and
// lamps, already in the world.
void DrawMeshItem(GlCache& gl, const DrawItem& item, const PixelBox& whole, float pixelsPerUnit, bool depthDone,
                  const GpuMesh* merged = nullptr) {
  State& s = S();
  const Material& mat = *item.material;
  Mat4 model = item.model;
  const GpuMesh* gpu = nullptr;
  GpuMesh::Range range;
  Color color = mat.color;
  GLuint texture = 0;
  Vec4 uvRect(1, -1, 0, 1);  // textures keep their top row at v = 0; meshes have v = 0 at the bottom
  bool lit = true;

  if (item.kind == DrawItem::Sprite) {
    auto* sr = static_cast<const SpriteRenderer*>(item.renderer);
    static MeshRef quad = Mesh::Primitive(PrimitiveType::Quad);
    gpu = &MeshBuffers(*quad, quad);
    range = gpu->submeshes[0];
    model = model * glm::scale(Mat4(1.0f), Vec3(sr->size.x, sr->size.y, 1.0f));
    color = Color{sr->color.r * color.r, sr->color.g * color.g, sr->color.b * color.b, sr->color.a * color.a};
    texture = TextureOr(sr->sprite, SpriteTexture(mat.texture));
    uvRect = Vec4(sr->flipX ? -1 : 1, sr->flipY ? 1 : -1, sr->flipX ? 1 : 0, sr->flipY ? 0 : 1);
    lit = false;
  } else if (merged) {
    gpu = merged;
    range = gpu->submeshes[0];
    model = Mat4(1.0f);
    texture = SpriteTexture(mat.texture);
  } else {
    gpu = MeshPartBuffers(item, pixelsPerUnit, &range);
    texture = SpriteTexture(mat.texture);
  }
  if (!gpu || range.count == 0) return;

  const bool blended = item.transparent;
  if (!blended) color.a = 1;
  const float dissolve = mat.GetFloat("_DissolveAmount");
  // The lights that reach the item, up to what the shader takes, nearest the camera first.
  auto& reaching = s.reaching;
  reaching.clear();
  for (size_t i = 0; lit && i < s.points.size() && int(reaching.size()) < shaders::kMaxPoint; ++i)
    if (s.points[i].Reaches(item.bounds)) reaching.push_back(uint16_t(i));
  gl.Vao(gpu->vao);
  if (texture) gl.Texture(texture);
  gl.Blend(blended ? 1 : 0);
  // Blended meshes that are wholly opaque (a dissolving body) still hide what is behind them.
  gl.DepthWrite(!depthDone && (!blended || (item.kind == DrawItem::MeshPart && color.a >= 0.999f)));
  glm::mat3 linear(model);
  float det = glm::determinant(linear);
  gl.Cull(item.kind == DrawItem::MeshPart, FrontFace(item.model));
  glm::mat3 normalMat = std::abs(det) > 1e-12f ? glm::inverseTranspose(linear) : linear;
  const Vec3 emission = mat.HasProperty("_EmissionColor") ? Rgb(mat.GetColor("_EmissionColor")) : Vec3(0);
  const float gloss = std::clamp(mat.GetFloat("_Glossiness"), 0.0f, 1.0f);

  // An opaque mesh is drawn in pieces of the screen, each with only the lights that may reach it
  // there; the depth laid first keeps each pixel shaded once.
  auto& pieces = s.pieces;
  auto& boxes = s.lightBoxes;
  boxes.clear();
  for (uint16_t i : reaching) boxes.push_back(s.points[i].screen);
  if (depthDone) LightPieces(whole, boxes, range.count, pieces);
  else pieces.assign(1, {whole, uint8_t((1u << reaching.size()) - 1)});
  const bool cut = pieces.size() > 1;
  ++s.drawn;
  for (const LightPiece& piece : pieces) {
    auto& lights = s.pieceLights;
    lights.clear();
    for (size_t k = 0; k < reaching.size(); ++k)
      if (piece.lights & (1u << k)) lights.push_back(reaching[k]);
    MeshVariant variant;
    variant.textured = texture != 0;
    variant.dissolve = dissolve > 0;
    variant.lit = lit;
    variant.fog = s.cam.fog;
    variant.dirs = lit ? int(s.cam.dirDir.size()) : 0;
    variant.points = ProgramPoints(int(lights.size()));
    MeshProgram* program = UseMesh(gl, variant);
    if (!program) continue;
    const MeshUniforms& u = program->u;
    if (program->lights != lights) {
      // Slots past the lights: no colour, and a cone's edge past every cosine, so always dark.
      Vec4 pos[shaders::kMaxPoint], col[shaders::kMaxPoint];
      Vec3 dir[shaders::kMaxPoint];
      std::fill(std::begin(pos), std::end(pos), Vec4(0));
      std::fill(std::begin(col), std::end(col), Vec4(0, 0, 0, 2));
      std::fill(std::begin(dir), std::end(dir), Vec3(0, 0, 1));
      for (size_t k = 0; k < lights.size(); ++k) {
        const PointLight& p = s.points[lights[k]];
        pos[k] = Vec4(Vec3(p.pos), 1 / p.pos.w), col[k] = p.color, dir[k] = p.dir;
      }
      if (variant.points > 0) {
        const auto n = GLsizei(variant.points);
        glUniform4fv(u.pointPos, n, glm::value_ptr(pos[0]));
        glUniform4fv(u.pointColor, n, glm::value_ptr(col[0]));
        glUniform3fv(u.pointDir, n, glm::value_ptr(dir[0]));
      }
      program->lights = lights;
    }
    if (program->drawn != s.drawn) {
      program->drawn = s.drawn;
      glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
      glUniform4fv(u.uvRect, 1, glm::value_ptr(uvRect));
      glUniform4f(u.color, color.r, color.g, color.b, color.a);
      glUniform3fv(u.emission, 1, glm::value_ptr(emission));
      glUniform2f(u.shine, glm::mix(8.0f, 96.0f, gloss), glm::mix(0.08f, 0.6f, gloss));
      if (dissolve > 0) {
        glUniform1f(u.dissolve, dissolve);
        glUniform1f(u.edgeWidth, mat.GetFloat("_EdgeWidth"));
        Vec3 edge = mat.HasProperty("_EdgeColor") ? Rgb(mat.GetColor("_EdgeColor")) : Vec3(1, 0.4f, 0);
        glUniform3fv(u.edgeColor, 1, glm::value_ptr(edge));
      }
    }
    if (cut) {
      const PixelBox b = piece.box.Meet(s.cam.viewport);
      if (b.Empty()) continue;
      glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
    ++s.stats.drawCalls;
    Drew(size_t(range.count) / 3);
  }
  if (cut) {
    const PixelBox& v = s.cam.viewport;
    glScissor(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
  }
}

void DrawParticles(GlCache& gl, const DrawItem& item, const Mat4& view, const Mat4& proj) {
  State& s = S();
  const ParticleSystem& ps = *item.particles;
  const auto& live = ps.particles();
  if (live.empty()) return;
  const Material& mat = *item.material;
  const bool additive = Contains(mat.shader, "Additive");
  auto& data = s.instances;
  data.clear();
  data.reserve(live.size() * 8);
  for (const Particle& p : live) {
    Vec3 w = ps.WorldPosition(p);
    data.insert(data.end(), {w.x, w.y, w.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
  }
  if (!additive) {
    // Blended over each other: the farthest first.
    auto& order = s.order;
    order.clear();
    for (size_t i = 0; i < live.size(); ++i) {
      const float* d = &data[i * 8];
      order.emplace_back((view * Vec4(d[0], d[1], d[2], 1)).z, uint32_t(i));
    }
    // View space looks along -Z: the farthest has the most negative z.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& sorted = s.sortedInstances;
    sorted.resize(data.size());
    for (size_t k = 0; k < order.size(); ++k)
      std::copy_n(&data[size_t(order[k].second) * 8], 8, &sorted[k * 8]);
    data.swap(sorted);
  }
  const size_t bytes = data.size() * sizeof(float);
  gl.Use(s.particles, 3);
  gl.Vao(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  if (bytes > s.instanceCapacity) {
    s.instanceCapacity = std::max(bytes, s.instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.instanceCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());

  GLuint texture = SpriteTexture(mat.texture);
  gl.Texture(texture ? texture : WhiteTexture());
  gl.Blend(additive ? 2 : 1);
  gl.DepthWrite(false);
  gl.Cull(false);
  glUniformMatrix4fv(s.pu.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(s.pu.proj, 1, GL_FALSE, glm::value_ptr(proj));
  glUniform4f(s.pu.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
  glUniform1i(s.pu.hasTex, texture ? 1 : 0);
  glUniform1i(s.pu.additive, additive ? 1 : 0);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(live.size()));
  ++s.stats.drawCalls;
  Drew(2 * live.size());
  s.stats.particles += int(live.size());
}

// Cameras whose projection cannot be made clear their rect and draw nothing, said once each.
bool Projectable(const Camera& cam) {
  if (cam.fieldOfView > 0 && cam.fieldOfView < 180 && cam.nearClipPlane > 0 && cam.farClipPlane > cam.nearClipPlane)
    return true;
  auto& told = S().toldCameras;
  if (std::find(told.begin(), told.end(), &cam) == told.end()) {
    told.push_back(&cam);
    LogWarning(fmt::format("camera \"{}\": field of view {} and clip planes {} to {} cannot be drawn",
                           cam.gameObject()->name(), cam.fieldOfView, cam.nearClipPlane, cam.farClipPlane));
  }
  return false;
}

// The UI's cover as the nearest depth, so nothing of this camera shades beneath it. With the
// colours masked.
void DrawCover(GlCache& gl, const PixelRect& px, int width, int height) {
  State& s = S();
  if (s.coverVertices == 0) return;
  gl.Use(s.cover, 4);
  gl.Vao(s.coverVao);
  gl.Blend(0);
  gl.DepthWrite(true);
  gl.Cull(false);
  glUniform2f(s.coverTarget, float(width), float(height));
  glViewport(0, 0, width, height);  // the cover is in target pixels; the scissor keeps it to the camera
  glDepthFunc(GL_ALWAYS);
  glDrawArrays(GL_TRIANGLES, 0, s.coverVertices);
  Drew(size_t(s.coverVertices) / 3);
  glDepthFunc(GL_LEQUAL);
  glViewport(px.x, px.y, px.w, px.h);
}

// Uploads this frame's cover.
void UploadCover(const std::vector<Rect>& cover) {
  State& s = S();
  auto& d = s.coverData;
  d.clear();
  for (const Rect& r : cover) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    d.insert(d.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
  }
  s.coverVertices = GLsizei(d.size() / 2);
  s.stats.coverRects = int(cover.size());
  if (d.empty()) return;
  const size_t bytes = d.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, s.coverVbo);
  if (bytes > s.coverCapacity) {
    s.coverCapacity = std::max(bytes, s.coverCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.coverCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), d.data());
}

// Whether one rectangle of the cover holds every pixel centre of `px`.
bool Covered(const std::vector<Rect>& cover, const PixelRect& px) {
  for (const Rect& r : cover)
    if (r.x <= float(px.x) + 0.5f && r.y <= float(px.y) + 0.5f && r.x + r.width >= float(px.x + px.w) - 0.5f &&
        r.y + r.height >= float(px.y + px.h) - 0.5f)
      return true;
  return false;
}

// The camera's pixels `px` less the rectangles of the cover that span them from edge to edge
// (the masks beside the scope): what is left is all the camera draws, scissored, so the
// rasteriser does not visit pixels that the depth of the cover would only reject.
PixelBox Uncovered(const std::vector<Rect>& cover, const PixelRect& px) {
  PixelBox box{px.x, px.y, px.x + px.w, px.y + px.h};
  // A rectangle covers the pixels whose centres it holds.
  auto first = [](float edge) { return int(std::ceil(edge - 0.5f)); };
  auto past = [](float edge) { return int(std::floor(edge - 0.5f)) + 1; };
  for (bool trimmed = true; trimmed && !box.Empty();) {
    trimmed = false;
    for (const Rect& r : cover) {
      const int x0 = first(r.x), y0 = first(r.y), x1 = past(r.x + r.width), y1 = past(r.y + r.height);
      const bool rows = y0 <= box.y0 && y1 >= box.y1, columns = x0 <= box.x0 && x1 >= box.x1;
      PixelBox next = box;
      if (rows && x0 <= box.x0 && x1 > box.x0) next.x0 = x1;
      if (rows && x1 >= box.x1 && x0 < box.x1) next.x1 = x0;
      if (columns && y0 <= box.y0 && y1 > box.y0) next.y0 = y1;
      if (columns && y1 >= box.y1 && y0 < box.y1) next.y1 = y0;
      if (next.x0 != box.x0 || next.x1 != box.x1 || next.y0 != box.y0 || next.y1 != box.y1) box = next, trimmed = true;
    }
  }
  return box;
}

// Whether two cameras see the same pixels of the world (their clip planes aside).
bool SameView(const Camera& a, const Camera& b) {
  const Transform *ta = a.transform(), *tb = b.transform();
  return glm::length(ta->position() - tb->position()) < 1e-4f && glm::length(ta->forward() - tb->forward()) < 1e-5f &&
         glm::length(ta->up() - tb->up()) < 1e-5f && std::abs(a.fieldOfView - b.fieldOfView) < 1e-4f;
}

// Whether a world box lies wholly between a camera's clip planes.
bool WithinClip(const Camera& cam, const Bounds& b) {
  const Vec3 f = cam.transform()->forward();
  const float centre = glm::dot(b.center - cam.transform()->position(), f), reach = glm::dot(glm::abs(f), b.extents);
  return centre - reach >= cam.nearClipPlane && centre + reach <= cam.farClipPlane;
}

constexpr int kAlone = -1, kMerged = -2;

// Whether an item may be merged with others: an opaque part of a mesh of few triangles (always
// drawn whole), keeping every fragment, small on screen (no depth first, no pieces), that has
// kept its place for kBatchRestFrames.
bool Mergeable(const DrawItem& item, const PixelBox& box) {
  State& s = S();
  const auto* mr = dynamic_cast<const MeshRenderer*>(item.renderer);
  if (item.kind != DrawItem::MeshPart || item.transparent || !mr || mr->mesh.get() != item.mesh ||
      item.mesh->triangleCount() >= kLodMinTriangles || DepthFirst(item, box) ||
      item.material->GetFloat("_DissolveAmount") > 0)
    return false;
  State::Rest& r = s.rest[item.renderer];
  if (r.model != item.model || r.seen < s.frames - 1) r.model = item.model, r.since = s.frames;
  r.seen = s.frames;
  return s.frames - r.since >= kBatchRestFrames;
}

// Groups the camera's mergeable items by material, winding and the lamps that reach them
// (s.batchOf, s.batchParts); each group of more than one is drawn where its nearest is.
void MergeSmallMeshes(const DrawList& list, const std::vector<PixelBox>& boxes, const Camera* over) {
  State& s = S();
  auto& batchOf = s.batchOf;
  batchOf.assign(list.items.size(), kAlone);
  s.batchParts.clear();
  std::map<std::tuple<const Material*, GLenum, std::vector<uint16_t>>, std::vector<size_t>> groups;
  std::vector<uint16_t> reaching;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (!item.material || (over && !item.transparent && WithinClip(*over, item.bounds)) || !Mergeable(item, boxes[i]))
      continue;
    reaching.clear();
    for (size_t k = 0; k < s.points.size() && int(reaching.size()) < shaders::kMaxPoint; ++k)
      if (s.points[k].Reaches(item.bounds)) reaching.push_back(uint16_t(k));
    groups[{item.material, FrontFace(item.model), reaching}].push_back(i);
  }
  for (const auto& [key, members] : groups) {
    if (members.size() < 2) continue;
    batchOf[members[0]] = int(s.batchParts.size());
    auto& parts = s.batchParts.emplace_back();
    for (size_t i : members) {
      const DrawItem& item = list.items[i];
      if (i != members[0]) batchOf[i] = kMerged;
      parts.push_back({static_cast<const MeshRenderer*>(item.renderer)->mesh, item.submesh, item.model});
    }
  }
}

// `over`: a later camera that clears only depth and sees the same view over all of this one's
// rect. It draws again every opaque mesh wholly between its clip planes (the rifle before the
// player's eye) and paints over that mesh's pixels, so here such a mesh lays its depth only.
void DrawCamera(GlCache& gl, const Camera& cam, const PixelRect& px, int width, int height, const Camera* over) {
  State& s = S();
  glViewport(px.x, px.y, px.w, px.h);
  glScissor(px.x, px.y, px.w, px.h);
  const float aspect = float(px.w) / float(px.h);

  const bool projectable = Projectable(cam);
  DrawList list;
  if (projectable) list = RenderWorld::Collect(cam);
  // Our own aspect: the target may not be the size of the screen the camera assumes.
  const Mat4 proj = projectable ? glm::perspective(glm::radians(cam.fieldOfView), aspect, cam.nearClipPlane,
                                                   cam.farClipPlane)
                                : Mat4(1.0f);
  const Mat4& view = list.view;
  const float pixelsPerUnit =
      projectable ? float(px.h) / (2 * std::tan(glm::radians(cam.fieldOfView) * 0.5f)) : 1.0f;

  gl.DepthWrite(true);  // clears honour the depth mask
  bool skyPending = false;  // drawn after the opaque items
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      if (RenderSettings::skybox && projectable) {
        glClear(GL_DEPTH_BUFFER_BIT);
        skyPending = true;
      } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      break;
    case CameraClearFlags::SolidColor: {
      Color c = cam.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  if (!list.items.empty()) SetCameraUniforms(gl, list, proj * view, cam.transform()->position(), px);
  // Cleared whole, drawn only where the UI leaves it visible.
  const PixelBox shown = Uncovered(UICover(), px);
  s.stats.pixelsLeftOut += long(px.w) * long(px.h) - shown.Area();
  if (shown.Empty()) return;
  s.cam.viewport = shown;
  glScissor(shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (!list.items.empty() || skyPending) DrawCover(gl, px, width, height);
  // Where each item may fall on screen.
  auto& boxes = s.itemBoxes;
  boxes.clear();
  for (const DrawItem& item : list.items) boxes.push_back(OnScreen(item.bounds, proj * view, px));
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i].material && DepthFirst(list.items[i], boxes[i])) DrawDepth(gl, list.items[i], pixelsPerUnit);
  MergeSmallMeshes(list, boxes, over);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (!item.material) continue;
    if (skyPending && item.transparent) {
      DrawSky(gl, cam, list, aspect);
      skyPending = false;
    }
    if (item.kind == DrawItem::Particles) {
      DrawParticles(gl, item, view, proj);
    } else if (over && item.kind == DrawItem::MeshPart && !item.transparent && WithinClip(*over, item.bounds)) {
      ++s.stats.redrawnLater;
    } else if (s.batchOf[i] == kMerged) {
      continue;
    } else if (s.batchOf[i] >= 0) {
      const auto& parts = s.batchParts[size_t(s.batchOf[i])];
      const GpuMesh& merged = BatchBuffers({&cam, item.renderer, item.submesh}, parts);
      ++s.stats.batches;
      s.stats.batchedMeshes += int(parts.size());
      DrawMeshItem(gl, item, boxes[i], pixelsPerUnit, false, &merged);
    } else {
      DrawMeshItem(gl, item, boxes[i], pixelsPerUnit, DepthFirst(item, boxes[i]));
    }
  }
  if (skyPending) DrawSky(gl, cam, list, aspect);
}

}  // namespace

const WorldPassStats& LastWorldPassStats() { return S().stats; }

void DrawWorld() {
  State& s = S();
  s.stats = WorldPassStats{};
  if (!Context::Ready() || !EnsurePrograms()) return;
  const int width = FrameTarget::width(), height = FrameTarget::height();
  if (width <= 0 || height <= 0) return;
  if (++s.frames % 120 == 0) {
    PurgeMeshBuffers();
    std::erase_if(s.rest, [&](const auto& e) { return s.frames - e.second.seen > 120; });
    // A compiled program holds memory: those of another scene's fog or lights go once unused.
    constexpr int kUnusedFrames = 600;
    std::erase_if(s.meshes, [&](const auto& e) { return e.second && s.frames - e.second->used > kUnusedFrames; });
  }

  std::vector<Camera*> cameras = Camera::allCameras();
  std::vector<PixelRect> rects;
  rects.reserve(cameras.size());
  for (Camera* c : cameras) rects.push_back(PixelsOf(c->rect, width, height));

  const std::vector<Rect>& cover = UICover();
  UploadCover(cover);
  GlCache gl;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (rects[i].w <= 0 || rects[i].h <= 0) continue;
    // A later camera that clears all of this one's rect would paint over whatever it drew.
    bool hidden = false;
    for (size_t j = i + 1; j < cameras.size() && !hidden; ++j) {
      const auto flags = cameras[j]->clearFlags;
      hidden = (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) && rects[j].Covers(rects[i]);
    }
    // So would the UI.
    if (hidden || Covered(cover, rects[i])) {
      ++s.stats.camerasSkipped;
      continue;
    }
    const Camera* over = nullptr;
    for (size_t j = i + 1; j < cameras.size() && !over; ++j)
      if (cameras[j]->clearFlags == CameraClearFlags::Depth && rects[j].Covers(rects[i]) &&
          Projectable(*cameras[j]) && SameView(*cameras[i], *cameras[j]))
        over = cameras[j];
    DrawCamera(gl, *cameras[i], rects[i], width, height, over);
    ++s.stats.cameras;
  }
  s.stats.meshPrograms = int(s.meshes.size());
  // Compiling a program leaves the heap fragmented with the compiler's freed memory: handed back,
  // with the compiler's own tables (its built-in functions), which the next build reads again.
  if (s.builtThisFrame) {
    glReleaseShaderCompiler();
    malloc_trim(0);
  }
  s.builtThisFrame = false;
  // Leave the defaults the next pass expects.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glViewport(0, 0, width, height);
  EndBatchFrame();
}

}  // namespace engine::gl
