#pragma once
// Off-screen drawing of small scenes for the world pass tests: a context and a target of the
// screen's size, objects placed in front of a camera at the origin looking along +Z, and pixel
// reads (rows from the top, colours 0..1).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace worldtest {

inline constexpr int kW = 160, kH = 90;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class Picture {
 public:
  Picture() = default;
  Picture(int w, int h, std::vector<uint8_t> px) : w_(w), h_(h), px_(std::move(px)) {}
  int width() const { return w_; }
  int height() const { return h_; }
  // x from the left, y from the top.
  Rgb At(int x, int y) const {
    const uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // Fractions of the width and height, from the top left.
  Rgb AtF(float fx, float fy) const {
    return At(std::min(w_ - 1, int(fx * float(w_))), std::min(h_ - 1, int(fy * float(h_))));
  }
  float MeanLuma() const {
    double sum = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) sum += At(x, y).luma();
    return float(sum / double(w_ * h_));
  }
  // Pixels whose colour differs from `c` by more than `tol` in some channel.
  int CountUnlike(Rgb c, float tol = 0.05f) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Rgb p = At(x, y);
        n += std::abs(p.r - c.r) > tol || std::abs(p.g - c.g) > tol || std::abs(p.b - c.b) > tol;
      }
    return n;
  }
  const std::vector<uint8_t>& rgba() const { return px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> px_;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::SetLogEcho(false);
    std::string why;
    ASSERT_TRUE(engine::gl::Context::CreateOffscreen(&why)) << why;
    Target(kW, kH);
  }
  void TearDown() override {
    engine::ResetAll();
    engine::SetLogEcho(true);
  }

  static void Target(int w, int h) {
    engine::Screen::SetResolution(w, h);
    engine::gl::FrameTarget::UseOffscreen(w, h);
  }
  static Picture Draw() {
    engine::gl::RenderFrame();
    return Picture(engine::gl::FrameTarget::width(), engine::gl::FrameTarget::height(),
                   engine::gl::FrameTarget::ReadPixels());
  }

  // A camera at the origin looking along +Z, cleared to a solid colour.
  static engine::Camera* MakeCamera(engine::Color background = {0, 0, 0, 1}, float depth = 0) {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    cam->depth = depth;
    return cam;
  }
  static engine::MaterialRef Plain(engine::Color c, std::string name = "Test") {
    auto m = std::make_shared<engine::Material>(std::move(name), "Standard");
    m->color = c;
    return m;
  }
  // Colour from emission alone: the same whatever the lights.
  static engine::MaterialRef Glowing(engine::Color c, float alpha = 1) {
    auto m = Plain({0, 0, 0, alpha}, "Glow");
    m->SetColor("_EmissionColor", c);
    return m;
  }
  static engine::MeshRenderer* MakeMesh(engine::PrimitiveType type, engine::Vec3 pos, engine::MaterialRef m,
                                        engine::Vec3 euler = {0, 0, 0}, engine::Vec3 scale = {1, 1, 1}) {
    engine::GameObject* go = engine::GameObject::Create("Mesh");
    go->transform()->set_position(pos);
    go->transform()->set_eulerAngles(euler);
    go->transform()->set_localScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::Primitive(type);
    r->sharedMaterials = {std::move(m)};
    return r;
  }
  static engine::Light* MakeSun(engine::Vec3 euler, float intensity = 1) {
    engine::GameObject* go = engine::GameObject::Create("Sun");
    go->transform()->set_eulerAngles(euler);
    auto* l = go->AddComponent<engine::Light>();
    l->type = engine::LightType::Directional;
    l->intensity = intensity;
    return l;
  }
  static engine::Light* MakeLamp(engine::Vec3 pos, float range, float intensity) {
    engine::GameObject* go = engine::GameObject::Create("Lamp");
    go->transform()->set_position(pos);
    auto* l = go->AddComponent<engine::Light>();
    l->type = engine::LightType::Point;
    l->range = range;
    l->intensity = intensity;
    return l;
  }
};

}  // namespace worldtest
