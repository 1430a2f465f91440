#pragma once
// A perspective camera. Screen points are in pixels from the bottom-left corner of the screen;
// viewport points run from (0, 0) to (1, 1) over the camera's rect; z is the distance in front
// of the camera.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Part of the screen, as fractions of its width and height.
struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0;  // cameras draw in increasing depth
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  ViewRect rect;

  // The first enabled camera tagged "MainCamera" on an active object, in scene order.
  static Camera* main();
  // Enabled cameras on active objects, in increasing depth.
  static std::vector<Camera*> allCameras();

  float aspect() const;  // of the camera's part of the screen
  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;  // looks along -Z, as GL expects

  Ray ViewportPointToRay(Vec3 viewport) const;
  Ray ScreenPointToRay(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, {"Skybox", engine::CameraClearFlags::Skybox},
                  {"SolidColor", engine::CameraClearFlags::SolidColor}, {"Depth", engine::CameraClearFlags::Depth},
                  {"Nothing", engine::CameraClearFlags::Nothing});
