#include "app/scope_shot.h"

#include <ostream>
#include <string>

#include "app/aim.h"
#include "app/frame_step.h"
#include "app/screenshot.h"
#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "game/base/level_facts.h"
#include "game/weapon/gun.h"
#include "game/weapon/zoom.h"
#include "kit/touch/touch_input.h"

namespace sniper {

namespace {

// The bar slides up over a third of a second. A jump straight to the top would wrap the zoom step
// round to 0: the input zooms one step further as soon as the step reaches 1, and past the last
// step that means back to 0.
constexpr int kBarFrames = 20;
// The field of view eases an eighteenth of the way a frame: after 1.5 s it is within a fraction of
// a percent of the zoom step's.
constexpr int kZoomFrames = 90;

const char* const kScopeButton = "HUD/ZoomButton";

}  // namespace

bool RaiseScopeToTop(std::string* why) {
  engine::GameObject* button = engine::GameObject::Find(kScopeButton);
  game::MyZoomScript* zoom = game::MyZoomScript::instance.get();
  if (!button || !zoom || !zoom->ZoomScrollRect) {
    if (why) *why = "no scope button or zoom bar";
    return false;
  }
  if (!engine::EventSystem::Tap(button, why)) return false;
  HeadlessStep();
  for (int i = 1; i <= kBarFrames; ++i) {
    if (zoom->ZoomScrollRect) zoom->ZoomScrollRect->set_value(float(i) / kBarFrames);
    HeadlessStep();
  }
  for (int i = 0; i < kZoomFrames; ++i) HeadlessStep();
  return true;
}

void LowerScope() {
  if (engine::GameObject* button = engine::GameObject::Find(kScopeButton)) engine::EventSystem::Tap(button);
  HeadlessStep();
  // The zoom bar's return to 0 zooms the rifle once more (the input's zoom toggle); the right
  // button, as a player would press it, takes that back.
  if (game::Gun* rifle = game::Gun::Current(); rifle && rifle->Zooming) {
    kit::TouchDriver::Press("Fire2");
    HeadlessStep();
    kit::TouchDriver::Release("Fire2");
    HeadlessStep();
  }
}

int RunAutopilotWithScopeShot(AutopilotOptions options, const std::filesystem::path& file, std::ostream& out,
                              std::ostream& err) {
  std::string why;
  if (!engine::gl::Context::CreateOffscreen(&why)) {
    err << "sniper: --scope-shot needs OpenGL 3.3, and there is none: " << why << "\n";
    return kScreenshotFailed;
  }
  bool taken = false;
  const int level = options.level;
  options.beforeFirstShot = [&](engine::Collider* target) {
    engine::Ref<engine::Collider> aim(target);
    if (!RaiseScopeToTop(&why)) return;
    if (!aim) {
      why = "the target was gone before the picture";
      return;
    }
    // Through the scope the view sways: a twentieth of a degree is a few pixels off the centre.
    if (std::string miss = AimAt(aim->bounds().center, [] { HeadlessStep(); }, 0.05f); !miss.empty()) {
      why = "cannot aim through the scope: " + miss;
      return;
    }
    engine::gl::FrameTarget::UseOffscreen(engine::Screen::width(), engine::Screen::height());
    if (!engine::gl::SaveScreenshot(file, &why)) return;
    taken = true;
    out << "scope shot " << file.string() << ": mission " << level + 1 << ": "
        << game::LevelFactsOf(level).markedBriefing << std::endl;
    // The pilot plays on as it would have: its aim does not settle through the scope's sway.
    LowerScope();
  };
  why = "the autopilot fired no shot";
  const int code = RunAutopilot(options, out);
  if (!taken) {
    err << "sniper: --scope-shot " << file.string() << " failed: " << why << "\n";
    return kScreenshotFailed;
  }
  return code;
}

}  // namespace sniper
