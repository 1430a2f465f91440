/*
 * Joins the on-screen controls to the engine's virtual input and gives scripts one place to read
 * both. Controls hold buttons and keys through counts and add axis amounts to a map. A frame
 * listener runs the controls' step and then writes the gathered sums to Input, so they count in
 * that same frame. Reads go to Input, less the raw movement of a free mouse. The counts, sums and
 * known names sit in one state object, which a reset empties along with the controls' own records.
 */
#include "kit/touch/touch_input.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/platform/screen.h"
#include "kit/touch/touch_detail.h"

namespace kit {
namespace {

using engine::Input;
using engine::KeyCode;

// Input::GetAxis's scale for raw mouse movement ("Mouse X" / "Mouse Y" per pixel).
constexpr float kEngineMousePerPixel = 0.1f;

struct State {
  // Holds in force per name. An entry stays at 0 after the last release, so 0 and a missing entry
  // mean the same.
  std::map<std::string, int, std::less<>> buttonHolds;
  std::map<KeyCode, int> keyHolds;
  std::map<std::string, float, std::less<>> contributions;  // gathered for the next input step
  std::set<std::string, std::less<>> driven;                // axes the controls set last step
  // Names that read as not pressed, instead of throwing, while Input does not know them.
  std::set<std::string, std::less<>> declared;
};

// Built on first use, so it does not depend on the order in which statics of different files are
// set up.
State& S() {
  static State s;
  return s;
}

// Names that read as not pressed even before a device or control has produced them.
bool IsBuiltin(std::string_view b) {
  for (std::string_view n : {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel", "key"})
    if (n == b) return true;
  return false;
}

KeyCode RequireKey(std::string_view name) {
  if (auto k = Input::KeyFromName(name)) return *k;
  throw std::invalid_argument("touch input: key \"" + std::string(name) + "\" is unknown");
}

// Sets every driven axis to this step's sum; one nothing added to falls back to 0 and is let go.
void FlushAxes() {
  State& s = S();
  // Uses last step's names, so it must run before `driven` is refilled. An axis that got 0.5 last
  // step and nothing now is set to 0 once, then left alone.
  for (const std::string& name : s.driven)
    if (!s.contributions.count(name)) Input::SetAxis(name, 0);
  s.driven.clear();
  for (const auto& [name, v] : s.contributions) {
    Input::SetAxis(name, v);
    s.driven.insert(name);
  }
  // Emptied once written, or the next step would add on top of this one's sums.
  s.contributions.clear();
}

// The initialiser runs for its side effects, hooking this code into the engine at start-up; the
// value itself is not used.
[[maybe_unused]] const bool kRegistered = [] {
  engine::AddResetHook([] {
    S() = State{};
    touch_detail::ResetControls();
  });
  Input::AddFrameListener([] {
    // Must come before the flush: this is where the controls add their axis amounts.
    touch_detail::StepControls();
    FlushAxes();
  });
  return true;
}();

template <class F>
bool ButtonRead(std::string_view name, F read) {
  if (!Input::HasButton(name)) {
    if (IsBuiltin(name) || S().declared.count(name)) return false;
    throw std::invalid_argument("touch input: button \"" + std::string(name) + "\" is not set up");
  }
  return read(name);
}

}  // namespace

float TouchInput::GetAxis(std::string_view name) {
  float v = Input::GetAxis(name);
  // With a free mouse that moved 30 pixels right while a pad added 1.2, Input reports 3.0 + 1.2 =
  // 4.2 and 1.2 is returned.
  if (engine::Cursor::lockState != engine::CursorLockMode::Locked) {
    // The free mouse looks through the pads (as touch 0), not by its raw movement.
    if (name == "Mouse X") v -= Input::mouseDelta().x * kEngineMousePerPixel;
    else if (name == "Mouse Y") v -= Input::mouseDelta().y * kEngineMousePerPixel;
  }
  // Keyboard and stick add up: 1 from a key and 0.6 from a stick make 1.6, returned as 1.
  if (name == "Horizontal" || name == "Vertical") v = std::clamp(v, -1.0f, 1.0f);
  return v;
}

bool TouchInput::GetButton(std::string_view n) { return ButtonRead(n, [](auto x) { return Input::GetButton(x); }); }
bool TouchInput::GetButtonDown(std::string_view n) {
  return ButtonRead(n, [](auto x) { return Input::GetButtonDown(x); });
}
bool TouchInput::GetButtonUp(std::string_view n) { return ButtonRead(n, [](auto x) { return Input::GetButtonUp(x); }); }
bool TouchInput::GetKey(std::string_view n) { return Input::GetKey(RequireKey(n)); }
bool TouchInput::GetKeyDown(std::string_view n) { return Input::GetKeyDown(RequireKey(n)); }
bool TouchInput::GetKeyUp(std::string_view n) { return Input::GetKeyUp(RequireKey(n)); }

void TouchInput::Hold(std::string_view name, bool isKey) {
  if (isKey) {
    KeyCode k = RequireKey(name);
    // The old count decides: the hold that takes it from 0 to 1 presses, and one that takes it
    // from 1 to 2 injects nothing.
    if (S().keyHolds[k]++ == 0) Input::InjectKey(k, true);
    return;
  }
  auto it = S().buttonHolds.try_emplace(std::string(name), 0).first;
  if (it->second++ == 0) Input::InjectButton(name, true);
}

void TouchInput::Release(std::string_view name, bool isKey) {
  if (isKey) {
    KeyCode k = RequireKey(name);
    auto it = S().keyHolds.find(k);
    // A release without a hold is ignored. Were the count to drop to -1, the next Hold would not
    // see 0 and would not press.
    if (it == S().keyHolds.end() || it->second == 0) return;
    if (--it->second == 0) Input::InjectKey(k, false);
    return;
  }
  auto it = S().buttonHolds.find(name);
  if (it == S().buttonHolds.end() || it->second == 0) return;
  if (--it->second == 0) Input::InjectButton(name, false);
}

void TouchInput::AddToAxis(std::string_view name, float value) {
  auto it = S().contributions.try_emplace(std::string(name), 0.0f).first;
  it->second += value;
}

void TouchInput::Declare(std::string_view button) {
  if (button.empty()) return;
  S().declared.insert(std::string(button));
  if (!Input::HasButton(button)) Input::InjectButton(button, false);  // known to Input as well
}

// Goes straight to Input and leaves the hold counts of TouchInput as they are.
void TouchDriver::Press(std::string_view name) {
  if (auto k = Input::KeyFromName(name)) Input::InjectKey(*k, true);
  else Input::InjectButton(name, true);
}

void TouchDriver::Release(std::string_view name) {
  if (auto k = Input::KeyFromName(name)) Input::InjectKey(*k, false);
  else Input::InjectButton(name, false);
}

void TouchDriver::Drag(engine::Vec2 pixels, const std::function<void()>& step, int steps, int finger) {
  // At least one move, so the division below is by 1 or more.
  steps = std::max(1, steps);
  engine::Vec2 at(float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f);
  // 300 pixels in 30 steps give 10 a frame, and `step` runs 32 times: once for Began, 30 times for
  // Moved and once for Ended.
  engine::Vec2 move = pixels / float(steps);
  Input::InjectTouch(finger, engine::TouchPhase::Began, at);
  step();
  for (int i = 0; i < steps; ++i) {
    at += move;
    Input::InjectTouch(finger, engine::TouchPhase::Moved, at);
    step();
  }
  Input::InjectTouch(finger, engine::TouchPhase::Ended, at);
  step();
}

}  // namespace kit
