// The cameras' world pass, drawn off-screen: cameras by depth into their rects with their clear
// flags and field of view, lit meshes, the sky, fog, blending, dissolve, sprites and particles.
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/data/content.h"
#include "engine/render/gl/frame_parts.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/gl/world_batches.h"
#include "engine/render/gl/world_meshes.h"
#include "engine/render/gl/world_pass.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui_fixture.h"
#include "world_fixture.h"

using namespace engine;
using worldtest::Picture;
using worldtest::Rgb;

namespace {

class WorldPass : public worldtest::WorldTest {};

TEST_F(WorldPass, ACubeColoursTheCentreAndItsLitFaceIsBrighter) {
  MakeCamera();
  // Turned 45 degrees so two faces show, one each side of the centre; the sun shines from the left.
  MakeMesh(PrimitiveType::Cube, {0, 0, 3}, Plain({0.9f, 0.2f, 0.2f, 1}), {0, 45, 0});
  MakeSun({0, 90, 0});
  Picture p = Draw();
  Rgb centre = p.AtF(0.5f, 0.5f), corner = p.AtF(0.02f, 0.02f);
  EXPECT_LT(corner.luma(), 0.01f);
  EXPECT_GT(centre.r, 0.1f);
  EXPECT_GT(centre.r, 2 * centre.g);
  Rgb left = p.AtF(0.45f, 0.5f), right = p.AtF(0.55f, 0.5f);
  EXPECT_GT(left.r, right.r + 0.2f) << "left " << left.r << " right " << right.r;
  EXPECT_GT(right.r, 0.05f) << "the shaded face keeps the ambient light";
  EXPECT_EQ(gl::LastWorldPassStats().cameras, 1);
  EXPECT_EQ(gl::LastWorldPassStats().drawCalls, 1);
}

TEST_F(WorldPass, PointAndSpotLightsReachOnlyTheirRangeAndCone) {
  MakeCamera();
  RenderSettings::ambientLight = {0, 0, 0, 1};
  MakeMesh(PrimitiveType::Quad, {0, 0, 5}, Plain({1, 1, 1, 1}), {}, {12, 12, 1});
  Light* lamp = MakeLamp({0, 0, 4}, 2, 3);
  Picture p = Draw();
  // Light::Attenuation at half its range: 3 x 0.75 / 7.25.
  EXPECT_NEAR(p.AtF(0.5f, 0.5f).r, 0.31f, 0.05f);
  EXPECT_LT(p.AtF(0.9f, 0.5f).r, 0.01f) << "beyond its range";

  // A spot turned away from the wall lights nothing on it; turned towards it, a disc.
  lamp->type = LightType::Spot;
  lamp->spotAngle = 60;
  lamp->transform()->set_eulerAngles({0, 180, 0});
  EXPECT_LT(Draw().AtF(0.5f, 0.5f).r, 0.01f);
  lamp->transform()->set_eulerAngles({0, 0, 0});
  p = Draw();
  EXPECT_GT(p.AtF(0.5f, 0.5f).r, 0.25f);
  // 60 degrees wide at one unit away: a disc of radius 0.58 units, about 0.1 of the width at 5.
  EXPECT_LT(p.AtF(0.5f + 0.15f, 0.5f).r, 0.01f);
}

TEST_F(WorldPass, CamerasDrawByDepthIntoTheirRects) {
  // Made in the opposite order to their depths.
  Camera* top = MakeCamera({0, 0, 1, 1}, 1);
  top->rect = {0.5f, 0.5f, 0.5f, 0.5f};
  MakeCamera({1, 0, 0, 1}, 0);
  Picture p = Draw();
  // Screen rects run from the bottom left; the picture's rows from the top.
  EXPECT_GT(p.AtF(0.75f, 0.25f).b, 0.9f);
  EXPECT_LT(p.AtF(0.75f, 0.25f).r, 0.1f);
  for (auto [fx, fy] : {std::pair{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
    EXPECT_GT(p.AtF(fx, fy).r, 0.9f) << fx << "," << fy;
    EXPECT_LT(p.AtF(fx, fy).b, 0.1f) << fx << "," << fy;
  }

  // A depth-only camera on top keeps what is under it and adds its own objects.
  Camera* overlay = MakeCamera({0, 1, 0, 1}, 2);
  overlay->clearFlags = CameraClearFlags::Depth;
  overlay->farClipPlane = 5;
  MakeMesh(PrimitiveType::Cube, {0, 0, 3}, Glowing({0, 1, 0, 1}), {}, {0.5f, 0.5f, 0.5f});
  p = Draw();
  EXPECT_GT(p.AtF(0.5f, 0.5f).g, 0.9f);
  EXPECT_GT(p.AtF(0.1f, 0.9f).r, 0.9f);
  // Seeing the same view, it draws over the cube, which both cameras below leave to it.
  EXPECT_EQ(gl::LastWorldPassStats().redrawnLater, 2);

  // A full-screen camera that clears makes the ones below it pointless: they are not drawn.
  MakeCamera({0, 1, 0, 1}, 3);
  p = Draw();
  EXPECT_EQ(p.CountUnlike({0, 1, 0}), 0);
  EXPECT_EQ(gl::LastWorldPassStats().cameras, 1);
  EXPECT_EQ(gl::LastWorldPassStats().camerasSkipped, 3);
}

TEST_F(WorldPass, ANarrowerFieldOfViewMakesTheSameObjectLarger) {
  Camera* cam = MakeCamera();
  MakeMesh(PrimitiveType::Sphere, {0, 0, 6}, Glowing({1, 1, 1, 1}));
  const int wide = Draw().CountUnlike({0, 0, 0});
  cam->fieldOfView = 30;
  const int narrow = Draw().CountUnlike({0, 0, 0});
  EXPECT_GT(wide, 50);
  // tan(30) / tan(15) is about 2.15, so the area grows about 4.6 times.
  EXPECT_GT(narrow, wide * 4);
  EXPECT_LT(narrow, wide * 5.3);
}

// A procedural sky of the given tint, exposure and zenith and horizon colours.
std::shared_ptr<Material> Sky(const char* name, Color tint, float exposure, Color top, Color horizon) {
  auto sky = std::make_shared<Material>(name, "Skybox/Procedural");
  sky->SetColor("_Tint", tint);
  sky->SetFloat("_Exposure", exposure);
  sky->SetColor("_TopColor", top);
  sky->SetColor("_HorizonColor", horizon);
  return sky;
}

TEST_F(WorldPass, TheSkyHasAGradientASunAndANightThatIsDarker) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->transform()->set_eulerAngles({-20, 0, 0});  // looking a little up, the horizon low in the view
  // The sun behind and above the camera's left shoulder... then in front of it.
  Light* sun = MakeSun({30, 180, 0});
  Picture day = Draw();
  Rgb high = day.AtF(0.5f, 0.02f), low = day.AtF(0.5f, 0.98f);
  // The day sky: bluer overhead, paler at the horizon.
  EXPECT_GT(high.b, high.r + 0.2f);
  EXPECT_GT(low.r, high.r + 0.15f);
  const float dayLuma = day.MeanLuma();

  // Turned towards the sun, 30 degrees up: the glow around it.
  sun->transform()->set_eulerAngles({30, 180, 0});
  cam->transform()->set_eulerAngles({-30, 0, 0});
  Picture facing = Draw();
  EXPECT_GT(facing.AtF(0.5f, 0.5f).luma(), facing.AtF(0.05f, 0.5f).luma() + 0.1f);

  RenderSettings::skybox = Sky("Night", {0.6f, 0.65f, 0.9f, 1}, 0.35f, {0.01f, 0.02f, 0.08f, 1}, {0.1f, 0.12f, 0.22f, 1});
  cam->transform()->set_eulerAngles({-20, 0, 0});
  sun->transform()->set_eulerAngles({30, 180, 0});
  const float nightLuma = Draw().MeanLuma();
  EXPECT_LT(nightLuma, dayLuma * 0.2f) << "day " << dayLuma << " night " << nightLuma;

  RenderSettings::skybox = nullptr;
  EXPECT_LT(Draw().MeanLuma(), 0.01f) << "no sky draws black";
}

// The sky worked out for the centre of each pixel on its own, 0 to 255: what the grid it is
// drawn on must match.
std::vector<int> SkyPerPixel(const Camera& cam, const Light& sun, int w, int h) {
  const Material& m = *RenderSettings::skybox;
  const Vec3 top(m.GetColor("_TopColor").r, m.GetColor("_TopColor").g, m.GetColor("_TopColor").b);
  const Vec3 horizon(m.GetColor("_HorizonColor").r, m.GetColor("_HorizonColor").g, m.GetColor("_HorizonColor").b);
  const Color tint = m.GetColor("_Tint");
  const Vec3 scale = Vec3(tint.r, tint.g, tint.b) * m.GetFloat("_Exposure");
  const Vec3 sunDir = -glm::normalize(sun.transform()->forward());
  const Vec3 sunColor = Vec3(sun.color.r, sun.color.g, sun.color.b) * sun.intensity;
  const Vec3 fog(RenderSettings::fogColor.r, RenderSettings::fogColor.g, RenderSettings::fogColor.b);
  const float haze = 1 - RenderSettings::FogFactor(cam.farClipPlane);
  const glm::mat3 rot = glm::mat3_cast(cam.transform()->rotation());
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView) / 2), aspect = float(w) / float(h);
  auto smooth = [](float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
  };
  std::vector<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Vec2 ndc((float(x) + 0.5f) / float(w) * 2 - 1, 1 - (float(y) + 0.5f) / float(h) * 2);
      const Vec3 dir = glm::normalize(rot * Vec3(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1));
      Vec3 sky = glm::mix(horizon, top, std::sqrt(std::clamp(dir.y, 0.0f, 1.0f)));
      sky *= 1 - 0.4f * smooth(0, 0.35f, -dir.y);
      const float s = std::max(glm::dot(dir, sunDir), 0.0f);
      sky += sunColor * (0.3f * std::pow(s, 10.0f) + 1.5f * std::pow(s, 900.0f));
      sky = glm::mix(sky * scale, fog, haze * (1 - smooth(0, 0.3f, std::abs(dir.y))));
      for (int c = 0; c < 3; ++c) out.push_back(int(std::lround(std::clamp(sky[c], 0.0f, 1.0f) * 255)));
    }
  return out;
}

struct SkyView {
  const char* what;
  float fieldOfView;
  Vec3 camera, sun;  // Euler angles; the sun light's forward is away from the sun
  bool fog;
  int draws;  // the grid, and the sun's disc where it shows
};

TEST_F(WorldPass, TheSkyDrawnOnAGridMatchesTheSkyWorkedOutPerPixel) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  Light* sun = MakeSun({});
  sun->color = {1, 0.9f, 0.7f, 1};
  sun->intensity = 1.2f;
  RenderSettings::skybox = Sky("Dusk", {1, 0.93f, 0.9f, 1}, 1.15f, {0.2f, 0.22f, 0.45f, 1}, {0.95f, 0.55f, 0.42f, 1});
  RenderSettings::fogColor = {0.35f, 0.4f, 0.5f, 1};
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.0012f;  // some 70 % haze at the far plane
  Target(1280, 720);
  for (const SkyView& v : {
           SkyView{"the horizon across the view, the sun in it", 60, {5, 0, 0}, {8, 200, 0}, false, 2},
           SkyView{"rolled, in fog, the sun behind", 60, {-10, 30, 25}, {20, 30, 0}, true, 1},
           SkyView{"the sun setting in fog", 60, {0, 0, 0}, {1, 180, 0}, true, 2},
           SkyView{"through the scope on the horizon", 7, {0.5f, 0, 0}, {40, 0, 0}, true, 1},
           SkyView{"through the scope on the sun", 7, {-2, 180, 0}, {2, 0, 0}, true, 2},
           SkyView{"through the scope beside the sun", 7, {-3, 172, 0}, {3, 0, 0}, false, 2},
           SkyView{"straight up", 60, {-90, 0, 0}, {70, 0, 0}, true, 2},
           SkyView{"down, below the horizon", 60, {50, 0, 0}, {30, 0, 0}, true, 1},
       }) {
    cam->fieldOfView = v.fieldOfView;
    cam->transform()->set_eulerAngles(v.camera);
    sun->transform()->set_eulerAngles(v.sun);
    RenderSettings::fog = v.fog;
    const Picture p = Draw();
    EXPECT_EQ(gl::LastWorldPassStats().drawCalls, v.draws) << v.what;
    const std::vector<int> want = SkyPerPixel(*cam, *sun, p.width(), p.height());
    int worst = 0, wx = 0, wy = 0;
    for (int i = 0; i < p.width() * p.height(); ++i)
      for (int c = 0; c < 3; ++c) {
        const int off = std::abs(int(p.rgba()[size_t(i) * 4 + size_t(c)]) - want[size_t(i) * 3 + size_t(c)]);
        if (off > worst) worst = off, wx = i % p.width(), wy = i / p.width();
      }
    EXPECT_LE(worst, 3) << v.what << ": levels off at " << wx << "," << wy << " (from the top left)";
  }
}

struct FogCase {
  FogMode mode;
  float start, end, density;
};

TEST_F(WorldPass, FogTakesFarObjectsAndLeavesNearOnes) {
  MakeCamera();
  // A near red cube on the left, a big far one on the right, both the same size on screen.
  MakeMesh(PrimitiveType::Cube, {-1, 0, 4}, Glowing({1, 0, 0, 1}));
  MakeMesh(PrimitiveType::Cube, {15, 0, 60}, Glowing({1, 0, 0, 1}), {}, {15, 15, 15});
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0, 1, 0, 1};
  for (FogCase c : {FogCase{FogMode::Linear, 0, 50, 0}, FogCase{FogMode::Exponential, 0, 0, 0.05f},
                    FogCase{FogMode::ExponentialSquared, 0, 0, 0.03f}}) {
    RenderSettings::fogMode = c.mode;
    RenderSettings::fogStartDistance = c.start;
    RenderSettings::fogEndDistance = c.end;
    RenderSettings::fogDensity = c.density;
    Picture p = Draw();
    Rgb nearPx = p.AtF(0.3f, 0.5f), farPx = p.AtF(0.7f, 0.5f);
    EXPECT_GT(nearPx.r, 0.8f) << int(c.mode);
    EXPECT_LT(nearPx.g, 0.2f) << int(c.mode);
    EXPECT_GT(farPx.g, 0.9f) << int(c.mode);
    EXPECT_LT(farPx.r, 0.1f) << int(c.mode);
  }
  RenderSettings::fog = false;
  EXPECT_GT(Draw().AtF(0.7f, 0.5f).r, 0.9f);
}

TEST_F(WorldPass, FogHazesTheSkyAtTheHorizonOnly) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->transform()->set_eulerAngles({-30, 0, 0});  // the horizon near the bottom edge
  RenderSettings::fogColor = {1, 0, 0, 1};
  const Rgb clearHorizon = Draw().AtF(0.5f, 0.98f);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogEndDistance = 100;
  Picture p = Draw();
  Rgb horizon = p.AtF(0.5f, 0.98f), high = p.AtF(0.5f, 0.02f);
  EXPECT_GT(horizon.r, clearHorizon.r + 0.1f);
  EXPECT_LT(horizon.b, clearHorizon.b - 0.1f);
  EXPECT_GT(high.b, high.r + 0.2f) << "overhead the sky stays the sky";
}

TEST_F(WorldPass, ATransparentMaterialBlendsWithWhatIsBehind) {
  MakeCamera({1, 0, 0, 1});
  auto glass = Glowing({0, 0, 1, 1}, 0.5f);
  glass->renderQueue = 3000;
  MakeMesh(PrimitiveType::Cube, {0, 0, 3}, glass);
  Rgb c = Draw().AtF(0.5f, 0.5f);
  EXPECT_NEAR(c.r, 0.5f, 0.06f);
  EXPECT_NEAR(c.b, 0.5f, 0.06f);
}

TEST_F(WorldPass, DissolveOneHidesZeroShowsAndBetweenEatsHoles) {
  MakeCamera();
  auto m = Glowing({1, 1, 1, 1});
  m->renderQueue = 3000;
  m->SetFloat("_DissolveAmount", 0);
  MakeMesh(PrimitiveType::Cube, {0, 0, 2}, m);
  const int whole = Draw().CountUnlike({0, 0, 0});
  EXPECT_GT(whole, 1000);
  m->SetFloat("_DissolveAmount", 1);
  EXPECT_EQ(Draw().CountUnlike({0, 0, 0}), 0);
  m->SetFloat("_DissolveAmount", 0.5f);
  const int half = Draw().CountUnlike({0, 0, 0});
  EXPECT_GT(half, whole / 10);
  EXPECT_LT(half, whole * 9 / 10);
}

TEST_F(WorldPass, OpaqueMeshesLargeOnScreenLayTheirDepthFirst) {
  MakeCamera();
  MakeSun({0, 90, 0});
  // The far cube drawn after the near one would shade its hidden part without the depth first.
  MakeMesh(PrimitiveType::Cube, {0, 0, 2}, Plain({0.9f, 0.2f, 0.2f, 1}), {0, 45, 0}, {1.5f, 1.5f, 1.5f});
  MakeMesh(PrimitiveType::Cube, {0.5f, 0, 8}, Plain({0.2f, 0.9f, 0.2f, 1}), {0, 45, 0}, {6, 6, 6});
  // Neither a blended, a dissolving nor a small mesh: the last writes its depth as it shades.
  auto glass = Plain({0.2f, 0.2f, 0.9f, 0.5f});
  glass->renderQueue = 3000;
  MakeMesh(PrimitiveType::Quad, {-1, 0, 2}, glass);
  auto dissolving = Plain({1, 1, 1, 1});
  dissolving->SetFloat("_DissolveAmount", 0.5f);
  MakeMesh(PrimitiveType::Cube, {1.5f, 0.8f, 3}, dissolving, {}, {0.5f, 0.5f, 0.5f});
  MakeMesh(PrimitiveType::Cube, {-1.5f, -0.8f, 3}, Plain({1, 1, 0, 1}), {}, {0.2f, 0.2f, 0.2f});
  Picture p = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().depthDrawCalls, 2);
  EXPECT_EQ(gl::LastWorldPassStats().drawCalls, 5);
  Rgb centre = p.AtF(0.5f, 0.5f);
  EXPECT_GT(centre.r, 2 * centre.g) << "the near cube in front";
}

TEST_F(WorldPass, EachMeshTakesTheLampsThatReachItEvenWithMoreLampsThanItTakes) {
  MakeCamera();
  RenderSettings::ambientLight = {0, 0, 0, 1};
  // Ten tiles in a row, each with its own lamp just in front: more than a mesh takes, so a lamp
  // on the far side lights its tile only because it is one of those that reach it.
  for (int i = 0; i < 10; ++i) {
    const float x = float(i) - 4.5f;
    MakeMesh(PrimitiveType::Quad, {x, 0, 5}, Plain({1, 1, 1, 1}), {}, {0.8f, 0.8f, 1});
    MakeLamp({x, 0, 4.6f}, 0.6f, 20);
  }
  Picture p = Draw();
  for (int i = 0; i < 10; ++i) {
    // The tile's centre on screen: x / (5 tan 30 x aspect) of the half width.
    const float fx = 0.5f + 0.5f * (float(i) - 4.5f) / (5 * std::tan(glm::radians(30.0f)) * float(worldtest::kW) /
                                                          float(worldtest::kH));
    EXPECT_GT(p.AtF(fx, 0.5f).r, 0.2f) << "tile " << i;
  }
  // Between the tiles, nothing.
  EXPECT_LT(p.AtF(0.5f, 0.5f).r, 0.01f);
}

TEST_F(WorldPass, AWideMeshIsDrawnInPiecesOfTheScreenEachWithTheLampsThatReachThere) {
  MakeCamera();
  RenderSettings::ambientLight = {0, 0, 0, 1};
  MakeMesh(PrimitiveType::Quad, {0, 0, 5}, Plain({1, 1, 1, 1}), {}, {12, 12, 1});
  for (float x : {-3.0f, 3.0f}) {
    MakeLamp({x, 0, 4}, 1.5f, 3);
  }
  Picture p = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().depthDrawCalls, 1);
  EXPECT_GE(gl::LastWorldPassStats().drawCalls, 3) << "the wall in pieces: one lamp, the other, neither";
  // x = 3 at z = 5 is 3 / (5 tan 30 x aspect) of the half width from the centre.
  const float off = 0.5f * 3 / (5 * std::tan(glm::radians(30.0f)) * float(worldtest::kW) / float(worldtest::kH));
  EXPECT_GT(p.AtF(0.5f - off, 0.5f).r, 0.1f);
  EXPECT_GT(p.AtF(0.5f + off, 0.5f).r, 0.1f);
  EXPECT_NEAR(p.AtF(0.5f - off, 0.5f).r, p.AtF(0.5f + off, 0.5f).r, 0.01f);
  EXPECT_LT(p.AtF(0.5f, 0.5f).r, 0.01f);
  EXPECT_LT(p.AtF(0.5f, 0.1f).r, 0.01f);
}

TEST_F(WorldPass, AFrameHandedOverInPartsIsTheFrameHandedOverWhole) {
  MakeCamera();
  MakeSun({30, 60, 0});
  // Overlapping opaque, lit and blended meshes, so each part draws over what the one before drew.
  MakeMesh(PrimitiveType::Cube, {0.5f, 0, 8}, Plain({0.2f, 0.9f, 0.2f, 1}), {0, 45, 0}, {6, 6, 6});
  MakeMesh(PrimitiveType::Sphere, {0, 0, 3}, Plain({0.9f, 0.2f, 0.2f, 1}), {}, {1.5f, 1.5f, 1.5f});
  auto glass = Plain({0.2f, 0.2f, 0.9f, 0.5f});
  glass->renderQueue = 3000;
  MakeMesh(PrimitiveType::Quad, {-0.5f, 0, 2}, glass, {}, {1.5f, 1.5f, 1});
  MakeLamp({0.5f, 0.5f, 1.5f}, 3, 2);
  const size_t saved = gl::PartTriangles();
  gl::SetPartTriangles(0);
  const size_t before = gl::PartsEnded();
  Picture whole = Draw();
  EXPECT_EQ(gl::PartsEnded(), before);
  gl::SetPartTriangles(1);
  Picture parts = Draw();
  gl::SetPartTriangles(saved);
  EXPECT_GE(gl::PartsEnded() - before, size_t(gl::LastWorldPassStats().drawCalls)) << "every draw a part of its own";
  EXPECT_EQ(parts.rgba(), whole.rgba());
  EXPECT_GT(whole.AtF(0.5f, 0.5f).r, 0.3f);
}

// Small meshes at rest that share a material and lamps: one draw, the same picture; a mesh that
// moves or is hidden leaves the batch and is drawn where it is, or not at all.
TEST_F(WorldPass, SmallMeshesAtRestAreMergedAndWhatMovesOrHidesLeavesTheBatch) {
  MakeCamera();
  MakeSun({30, 60, 0});
  MakeLamp({-1.8f, 0, 3}, 0.6f, 2);
  auto grey = Plain({0.7f, 0.7f, 0.7f, 1}, "Grey");
  std::vector<MeshRenderer*> cubes;
  for (int i = 0; i < 6; ++i) {
    const float x = float(i % 3) - 1, y = i < 3 ? 0.6f : -0.6f;
    // One mirrored: the other winding, a batch of its own, or alone.
    const Vec3 scale = i == 5 ? Vec3(-0.4f, 0.4f, 0.4f) : Vec3(0.4f);
    cubes.push_back(MakeMesh(PrimitiveType::Cube, {x, y, 5}, grey, {20, 30 * float(i), 0}, scale));
  }
  // Lit by the lamp: a group of its own.
  cubes.push_back(MakeMesh(PrimitiveType::Cube, {-1.8f, 0, 3.5f}, grey, {}, Vec3(0.3f)));
  MakeMesh(PrimitiveType::Cube, {1.5f, 0, 4}, Plain({0.9f, 0.2f, 0.2f, 1}), {}, Vec3(0.3f));  // alone
  const Picture separate = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().batches, 0) << "not yet at rest";
  const int separateDraws = gl::LastWorldPassStats().drawCalls;
  for (int i = 0; i < gl::kBatchRestFrames; ++i) Draw();
  const size_t uploads = gl::BatchUploads();
  const Picture merged = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().batches, 1);
  EXPECT_EQ(gl::LastWorldPassStats().batchedMeshes, 5);
  EXPECT_EQ(gl::LastWorldPassStats().drawCalls, separateDraws - 4);
  EXPECT_EQ(gl::BatchUploads(), uploads) << "kept while its meshes stay";
  int unlike = 0;
  for (int y = 0; y < worldtest::kH; ++y)
    for (int x = 0; x < worldtest::kW; ++x) {
      const Rgb a = separate.At(x, y), b = merged.At(x, y);
      unlike += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 1.5f / 255;
    }
  EXPECT_LE(unlike, 2) << "the merged meshes draw the picture the separate ones drew";

  // Moved: drawn at its new place at once, alone until it rests again.
  const Vec3 from = cubes[0]->transform()->position();
  auto onScreen = [](Vec3 p) {  // a point at depth 5 before the camera, as fractions of the picture
    const float halfH = 5 * std::tan(glm::radians(30.0f)), halfW = halfH * float(worldtest::kW) / worldtest::kH;
    return Vec2(0.5f + 0.5f * p.x / halfW, 0.5f - 0.5f * p.y / halfH);
  };
  const Vec2 was = onScreen(from);
  EXPECT_GT(merged.AtF(was.x, was.y).luma(), 0.05f);
  cubes[0]->transform()->set_position(from + Vec3(0, 1.2f, 0));
  Picture moved = Draw();
  const Vec2 now = onScreen(from + Vec3(0, 1.2f, 0));
  EXPECT_LT(moved.AtF(was.x, was.y).luma(), 0.01f) << "gone from where it was";
  EXPECT_GT(moved.AtF(now.x, now.y).luma(), 0.05f) << "drawn where it is";
  EXPECT_EQ(gl::LastWorldPassStats().batchedMeshes, 4);
  EXPECT_GT(gl::BatchUploads(), uploads);

  // Hidden, and its object switched off: gone from the picture.
  cubes[1]->set_enabled(false);
  cubes[2]->gameObject()->SetActive(false);
  Picture hidden = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().batchedMeshes, 2);
  for (int i : {1, 2}) {
    const Vec2 at = onScreen(cubes[size_t(i)]->transform()->position());
    EXPECT_LT(hidden.AtF(at.x, at.y).luma(), 0.01f) << "cube " << i;
  }
  const Vec2 kept = onScreen(cubes[3]->transform()->position());
  EXPECT_GT(hidden.AtF(kept.x, kept.y).luma(), 0.05f);
}

// The UI over the world: where it is fully opaque no camera draws, and the picture is the one
// drawn without knowing that.
class WorldUnderUI : public worldtest::WorldTest {
 protected:
  static constexpr int kW = 480, kH = 270;  // the scope's sprite at no less than a pixel a texel

  void SetUp() override {
    WorldTest::SetUp();
    saved_ = Content::Root();
    Content::SetRoot(uitest::GameContent());  // the scope's sprite
    Target(kW, kH);
    MakeCamera({0.2f, 0.3f, 0.4f, 1});
    MakeMesh(PrimitiveType::Cube, {0, 0, 3}, Plain({0.9f, 0.2f, 0.2f, 1}), {0, 45, 0});
    MakeSun({0, 90, 0});
    canvas_ = uitest::MakeCanvas("Canvas")->gameObject();
    canvas_->GetComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
  }
  Image* Panel(Vec2 pos, Vec2 size, Color c, std::string sprite = "") {
    Image* img = uitest::MakeWith<Image>(canvas_, "Panel", pos, size);
    img->color = c;
    img->sprite = std::move(sprite);
    return img;
  }
  // The frame with the world drawn whole under the UI.
  static Picture DrawUncovered() {
    gl::FrameTarget::Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::DrawWorld();  // the UI not gathered: no cover
    EXPECT_EQ(gl::LastWorldPassStats().coverRects, 0);
    gl::FrameTarget::Bind();
    gl::DrawUI();
    return Picture(kW, kH, gl::FrameTarget::ReadPixels());
  }
  void TearDown() override {
    WorldTest::TearDown();
    Content::SetRoot(saved_);
  }
  GameObject* canvas_ = nullptr;
  std::filesystem::path saved_;
};

TEST_F(WorldUnderUI, OpaquePanelsAndTheScopesRingCoverTheWorldAndThePictureIsTheSame) {
  // An opaque bar over the left third, a see-through one over the right third.
  Panel({-float(kW) / 3, 0}, {float(kW) / 3, float(kH)}, {0, 0, 0, 1});
  Panel({float(kW) / 3, 0}, {float(kW) / 3, float(kH)}, {0, 0, 0, 0.5f});
  Picture covered = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().coverRects, 1);
  // The camera draws only beside the bar, which spans its height.
  EXPECT_EQ(gl::LastWorldPassStats().pixelsLeftOut, long(kW / 3) * kH);
  EXPECT_EQ(covered.rgba(), DrawUncovered().rgba());

  // The scope over all of it: its ring covers, its lens shows the cube (beside the cross hairs).
  Panel({0, 0}, {float(kW), float(kH)}, {1, 1, 1, 1}, "ui/scope");
  covered = Draw();
  EXPECT_GT(gl::LastWorldPassStats().coverRects, 4);
  EXPECT_EQ(gl::LastWorldPassStats().cameras, 1);
  EXPECT_GE(gl::LastWorldPassStats().pixelsLeftOut, long(kW / 3) * kH);
  EXPECT_GT(covered.AtF(0.47f, 0.47f).r, 0.3f);
  EXPECT_EQ(covered.rgba(), DrawUncovered().rgba());
}

TEST_F(WorldUnderUI, ACameraWhollyUnderOpaqueUIIsNotDrawn) {
  Image* panel = Panel({0, 0}, {float(kW), float(kH)}, {0.1f, 0.1f, 0.1f, 1});
  Picture p = Draw();
  EXPECT_EQ(gl::LastWorldPassStats().cameras, 0);
  EXPECT_EQ(gl::LastWorldPassStats().camerasSkipped, 1);
  EXPECT_EQ(p.CountUnlike({0.1f, 0.1f, 0.1f}, 0.01f), 0);
  // Nearly opaque is not opaque.
  panel->color.a = 0.99f;
  Draw();
  EXPECT_EQ(gl::LastWorldPassStats().cameras, 1);
  EXPECT_EQ(gl::LastWorldPassStats().coverRects, 0);
}

TEST_F(WorldPass, ParticlesDrawAsSoftDotsWhereTheyAre) {
  MakeCamera();
  GameObject* go = GameObject::Create("Smoke");
  go->transform()->set_position({1, 0, 5});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startSpeed = MinMax(0);
  ps->startSize = MinMax(1.5f);
  ps->startLifetime = MinMax(10);
  ps->startColor = {0, 1, 0, 1};
  ps->Emit(5);
  ASSERT_EQ(ps->particleCount(), 5);
  Picture p = Draw();
  Vec3 at = Camera::allCameras()[0]->WorldToViewportPoint({1, 0, 5});
  Rgb centre = p.AtF(at.x, 1 - at.y);
  EXPECT_GT(centre.g, 0.8f);
  EXPECT_LT(p.AtF(1 - at.x, 0.5f).g, 0.01f) << "nothing on the other side";
  // The dot fades towards its rim (0.75 units from the centre).
  Vec3 rim = Camera::allCameras()[0]->WorldToViewportPoint({1.55f, 0, 5});
  EXPECT_LT(p.AtF(rim.x, 1 - rim.y).g, centre.g * 0.6f);
  EXPECT_EQ(gl::LastWorldPassStats().particles, 5);

  // Additive particles add to what is behind them.
  auto fire = std::make_shared<Material>("Fire", "Particles/Additive");
  fire->color = {1, 0, 0, 1};
  ps->material = fire;
  ps->startColor = {1, 1, 1, 1};
  ps->Clear();
  ps->Emit(1);
  MakeMesh(PrimitiveType::Quad, {1, 0, 6}, Glowing({0, 0, 1, 1}), {}, {3, 3, 3});
  Rgb both = Draw().AtF(at.x, 1 - at.y);
  EXPECT_GT(both.r, 0.8f);
  EXPECT_GT(both.b, 0.8f);
}

TEST_F(WorldPass, SpriteRenderersAreQuadsFacingTheirObjectsBack) {
  MakeCamera();
  GameObject* go = GameObject::Create("Sign");
  go->transform()->set_position({0, 0, 4});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->color = {1, 1, 0, 1};
  sr->size = {2, 1};
  Picture p = Draw();
  EXPECT_GT(p.AtF(0.5f, 0.5f).r, 0.9f);
  EXPECT_GT(p.AtF(0.5f, 0.5f).g, 0.9f);
  // 2 x 1 units at 4 away: about 0.24 of the width and 0.22 of the height.
  EXPECT_GT(p.AtF(0.5f + 0.10f, 0.5f).r, 0.9f);
  EXPECT_LT(p.AtF(0.5f + 0.15f, 0.5f).r, 0.1f);
  EXPECT_GT(p.AtF(0.5f, 0.5f + 0.08f).r, 0.9f);
  EXPECT_LT(p.AtF(0.5f, 0.5f + 0.14f).r, 0.1f);
  // Seen from behind it still shows.
  go->transform()->set_eulerAngles({0, 180, 0});
  EXPECT_GT(Draw().AtF(0.5f, 0.5f).r, 0.9f);
}

TEST_F(WorldPass, MeshesUploadOnceAndAgainAfterTheContextIsLost) {
  MakeCamera();
  auto m = Glowing({1, 1, 1, 1});
  for (int i = 0; i < 5; ++i) MakeMesh(PrimitiveType::Cube, {float(i) - 2, 0, 6}, m, {}, {0.5f, 0.5f, 0.5f});
  MakeMesh(PrimitiveType::Sphere, {0, 1.5f, 6}, m);
  Draw();
  EXPECT_EQ(gl::MeshUploads(), 2u);
  const int lit = Draw().CountUnlike({0, 0, 0});
  EXPECT_EQ(gl::MeshUploads(), 2u) << "a second frame uploads nothing";
  EXPECT_EQ(gl::LastWorldPassStats().drawCalls, 6);

  gl::Context::Destroy();
  EXPECT_EQ(gl::CachedMeshes(), 0u);
  std::string why;
  ASSERT_TRUE(gl::Context::CreateOffscreen(&why)) << why;
  Target(worldtest::kW, worldtest::kH);
  EXPECT_EQ(Draw().CountUnlike({0, 0, 0}), lit);
  EXPECT_EQ(gl::MeshUploads(), 2u);
}

TEST_F(WorldPass, AMeshMadeWhereAFreedOneWasIsUploadedAfresh) {
  MakeCamera();
  auto* r = MakeMesh(PrimitiveType::Cube, {0, 0, 4}, Glowing({1, 1, 1, 1}));
  auto small = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
  r->mesh = small;
  const int before = Draw().CountUnlike({0, 0, 0});
  // A different mesh: twice the size. Whether or not it lands at the old address, it draws as itself.
  Mesh big = *small;
  for (Vec3& v : big.positions) v *= 2.0f;
  big.RecalculateBounds();
  r->mesh = nullptr;
  small.reset();
  r->mesh = std::make_shared<Mesh>(big);
  EXPECT_GT(Draw().CountUnlike({0, 0, 0}), before * 3);
}

}  // namespace

namespace {

// Eight small balls stacked two units high, a person's worth of triangles.
Mesh Figure() {
  const Mesh& ball = *Mesh::Primitive(PrimitiveType::Sphere);
  Mesh m;
  m.name = "figure";
  m.submeshes.resize(2);  // top and bottom halves in two materials
  for (int i = 0; i < 8; ++i) {
    const uint32_t base = uint32_t(m.positions.size());
    for (const Vec3& p : ball.positions) m.positions.push_back(p * 0.25f + Vec3(0, 0.3f * float(i), 0));
    m.normals.insert(m.normals.end(), ball.normals.begin(), ball.normals.end());
    m.uv.insert(m.uv.end(), ball.uv.begin(), ball.uv.end());
    for (uint32_t k : ball.submeshes[0]) m.submeshes[i < 4 ? 1 : 0].push_back(base + k);
  }
  m.RecalculateBounds();
  return m;
}

// Far meshes draw from coarser copies: fewer triangles, still on the surface, still facing out.
TEST_F(WorldPass, CoarseCopiesKeepTheShapeWithFewerTriangles) {
  const Mesh figure = Figure();
  size_t previous = figure.triangleCount();
  for (int lod = 1; lod < gl::kLodLevels; ++lod) {
    const Mesh coarse = gl::Simplified(figure, gl::kLodCells[lod]);
    EXPECT_LT(coarse.triangleCount(), previous * 2 / 3) << lod;
    previous = coarse.triangleCount();
    ASSERT_EQ(coarse.submeshes.size(), 2u);
    EXPECT_FALSE(coarse.submeshes[0].empty());
    EXPECT_FALSE(coarse.submeshes[1].empty());
    const float cell = figure.bounds.size().y / float(gl::kLodCells[lod]);
    int outward = 0, total = 0;
    for (const auto& sub : coarse.submeshes)
      for (size_t t = 0; t < sub.size(); t += 3) {
        const Vec3 a = coarse.positions[sub[t]], b = coarse.positions[sub[t + 1]], c = coarse.positions[sub[t + 2]];
        const Vec3 centre = (a + b + c) / 3.0f;
        // The nearest ball's centre: the triangle's face points away from it, near its surface.
        const Vec3 ball(0, std::round(std::clamp(centre.y / 0.3f, 0.0f, 7.0f)) * 0.3f, 0);
        EXPECT_NEAR(glm::length(centre - ball), 0.125f, cell * 1.5f);
        outward += glm::dot(glm::cross(b - a, c - a), centre - ball) > 0;
        ++total;
      }
    EXPECT_GT(outward, total * 9 / 10) << lod;
  }
}

TEST_F(WorldPass, AFarSphereKeepsItsOutline) {
  Target(640, 360);
  MakeCamera();
  auto* r = MakeMesh(PrimitiveType::Sphere, {0, 0, 6}, Glowing({1, 1, 1, 1}));
  const float tanHalf = std::tan(glm::radians(30.0f));
  for (float d : {2.0f, 6.0f, 18.0f}) {  // whole, then each coarser level
    r->transform()->set_position({0, 0, d});
    const float radiusPx = 0.5f / std::sqrt(d * d - 0.25f) / tanHalf * 180.0f;
    const float area = 3.14159f * radiusPx * radiusPx;
    EXPECT_NEAR(float(Draw().CountUnlike({0, 0, 0})), area, area * 0.12f) << "at " << d;
  }
}

}  // namespace

namespace {

TEST_F(WorldPass, BadCamerasAndMeshesAreSaidAndDrawWhatTheyCan) {
  Camera* broken = MakeCamera({0, 0, 1, 1});
  broken->nearClipPlane = 5;
  broken->farClipPlane = 5;
  auto mesh = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
  mesh->name = "crooked";
  mesh->submeshes[0].insert(mesh->submeshes[0].end(), {0, 1, 999});  // one corner past the vertices
  auto* r = MakeMesh(PrimitiveType::Cube, {0, 0, 3}, Glowing({1, 1, 1, 1}));
  r->mesh = mesh;

  Picture p = Draw();
  EXPECT_EQ(p.CountUnlike({0, 0, 1}), 0) << "the rect is cleared, nothing drawn";
  Draw();
  int warnings = 0;
  for (const std::string& line : LogLines()) warnings += line.find("camera \"Camera\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  broken->nearClipPlane = 0.3f;
  p = Draw();
  EXPECT_GT(p.AtF(0.5f, 0.5f).r, 0.9f) << "the cube's own triangles still draw";
  bool told = false;
  for (const std::string& line : LogLines()) told |= line.find("mesh \"crooked\": 1 triangle") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(WorldPass, BlendedParticlesDrawFarthestFirst) {
  MakeCamera();
  GameObject* go = GameObject::Create("Puff");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startSpeed = MinMax(0);
  ps->startSize = MinMax(2);
  ps->startLifetime = MinMax(10);
  auto smoke = std::make_shared<Material>("Smoke", "Particles/Alpha Blended");
  ps->material = smoke;
  // The near one is emitted first.
  go->transform()->set_position({0, 0, 4});
  ps->startColor = {1, 0, 0, 0.6f};
  ps->Emit(1);
  go->transform()->set_position({0, 0, 8});
  ps->startColor = {0, 0, 1, 0.6f};
  ps->Emit(1);
  Rgb c = Draw().AtF(0.5f, 0.5f);
  EXPECT_GT(c.r, c.b + 0.15f) << "the near red one is drawn over the far blue one: " << c.r << " " << c.b;
}

}  // namespace

namespace {

// A 2x2 picture: red, green on top; blue, white below.
class WorldPictures : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    previous_ = Content::Root();
    root_ = std::filesystem::temp_directory_path() / ("world_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "sprites");
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(gl::WritePng(root_ / "sprites" / "quads.png", 2, 2, px));
    Content::SetRoot(root_);
  }
  void TearDown() override {
    Content::SetRoot(previous_);
    std::filesystem::remove_all(root_);
    WorldTest::TearDown();
  }
  // Which corner colour is where: top left, top right, bottom left, bottom right.
  static std::string Corners(const Picture& p, float half) {
    auto name = [](Rgb c) {
      if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) return 'W';
      if (c.r > 0.8f) return 'R';
      if (c.g > 0.8f) return 'G';
      if (c.b > 0.8f) return 'B';
      return '.';
    };
    return {name(p.AtF(0.5f - half, 0.5f - half)), name(p.AtF(0.5f + half, 0.5f - half)),
            name(p.AtF(0.5f - half, 0.5f + half)), name(p.AtF(0.5f + half, 0.5f + half))};
  }
  std::filesystem::path previous_, root_;
};

TEST_F(WorldPictures, SpritesAndTexturedMeshesShowTheirPictureUpright) {
  Target(200, 200);
  MakeCamera();
  GameObject* go = GameObject::Create("Sign");
  go->transform()->set_position({0, 0, 2});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = "quads";
  EXPECT_EQ(Corners(Draw(), 0.1f), "RGBW");
  sr->flipX = true;
  EXPECT_EQ(Corners(Draw(), 0.1f), "GRWB");
  sr->flipX = false;
  sr->flipY = true;
  EXPECT_EQ(Corners(Draw(), 0.1f), "BWRG");

  go->SetActive(false);
  auto tex = Plain({1, 1, 1, 1});
  tex->texture = "quads";
  MakeMesh(PrimitiveType::Quad, {0, 0, 2}, tex);
  MakeSun({0, 0, 0});  // from behind the camera onto the quad's face
  EXPECT_EQ(Corners(Draw(), 0.1f), "RGBW");
}

}  // namespace
