/*
 * Queues device events and turns them, once per Update, into the key, pointer, touch, button and
 * axis readings that scripts ask for. Everything read lives in one State behind S(). Update first
 * clears the last frame's edges, deltas and text, then applies the queue in order, and runs the
 * frame listeners last, so key and pointer readings hold still until the next Update. Touch events
 * that would hide a phase from scripts go back to the queue for the following frame. SetAxis
 * bypasses the queue and shows at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <stdexcept>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Size of the per-key arrays. Usable indices run from 1 to kKeys - 1, because None is 0 and Count
// is no key.
constexpr int kKeys = int(KeyCode::Count);

// One struct serves every kind, so the fields are shared: pos also carries wheel notches, and text
// also carries a button's name.
struct Event {
  enum Kind { Key, MouseMove, MouseHover, MouseButton, Wheel, TouchEv, Text, Button };
  Kind kind = Key;
  KeyCode key = KeyCode::None;
  bool down = false;
  Vec2 pos{0, 0};
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
};

struct ButtonState {
  bool held = false, down = false, up = false;
};

// held, mouse, touches, virtualButtons and axes last across frames, while down, up, mouseDelta,
// wheel and text describe a single frame and are cleared by Update.
struct State {
  std::array<bool, kKeys> held{}, down{}, up{};
  Vec2 mouse{0, 0}, mouseDelta{0, 0}, wheel{0, 0};
  std::vector<Touch> touches;
  std::string text;
  std::map<std::string, ButtonState, std::less<>> virtualButtons;
  std::map<std::string, float, std::less<>> axes;
  std::vector<Event> queue;
};

// A function-local static is built on first use, so this works whatever order the program's static
// objects are initialised in.
State& S() {
  static State s;
  return s;
}

// Kept outside State so that Reset, which replaces the whole State, leaves the listeners
// registered.
std::vector<std::function<void()>>& Listeners() {
  static std::vector<std::function<void()>> l;
  return l;
}

// Keys a named button listens to.
const std::map<std::string, std::vector<KeyCode>, std::less<>>& BuiltinButtons() {
  static const std::map<std::string, std::vector<KeyCode>, std::less<>> m = {
      {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
      {"Fire2", {KeyCode::Mouse1, KeyCode::LeftAlt}},
      {"Fire3", {KeyCode::Mouse2, KeyCode::LeftShift}},
      {"Jump", {KeyCode::Space}},
      {"Submit", {KeyCode::Return}},
      {"Cancel", {KeyCode::Escape}},
  };
  return m;
}

constexpr std::array<std::string_view, 5> kAxes = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                                    "Mouse ScrollWheel"};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Both spellings: "left ctrl" / "leftcontrol", "up" / "uparrow", "1" / "alpha1", "mouse 0".
const std::map<std::string, KeyCode, std::less<>>& KeyNames() {
  static const auto m = [] {
    std::map<std::string, KeyCode, std::less<>> n;
    // Relies on the enum listing letters, digits, F keys and mouse buttons in unbroken runs: i = 2
    // gives "c" and A + 2, which is C. Reordering KeyCode breaks these loops.
    for (int i = 0; i < 26; ++i) n[std::string(1, char('a' + i))] = KeyCode(int(KeyCode::A) + i);
    for (int i = 0; i < 10; ++i) {
      n[std::to_string(i)] = KeyCode(int(KeyCode::Alpha0) + i);
      n["alpha" + std::to_string(i)] = KeyCode(int(KeyCode::Alpha0) + i);
    }
    for (int i = 0; i < 12; ++i) n["f" + std::to_string(i + 1)] = KeyCode(int(KeyCode::F1) + i);
    for (int i = 0; i < 3; ++i) {
      n["mouse " + std::to_string(i)] = KeyCode(int(KeyCode::Mouse0) + i);
      n["mouse" + std::to_string(i)] = KeyCode(int(KeyCode::Mouse0) + i);
    }
    const std::pair<const char*, KeyCode> extra[] = {
        {"space", KeyCode::Space},          {"return", KeyCode::Return},
        {"enter", KeyCode::Return},         {"escape", KeyCode::Escape},
        {"tab", KeyCode::Tab},              {"backspace", KeyCode::Backspace},
        {"delete", KeyCode::Delete},        {"left shift", KeyCode::LeftShift},
        {"leftshift", KeyCode::LeftShift},  {"right shift", KeyCode::RightShift},
        {"rightshift", KeyCode::RightShift}, {"left ctrl", KeyCode::LeftControl},
        {"leftcontrol", KeyCode::LeftControl}, {"right ctrl", KeyCode::RightControl},
        {"rightcontrol", KeyCode::RightControl}, {"left alt", KeyCode::LeftAlt},
        {"leftalt", KeyCode::LeftAlt},      {"right alt", KeyCode::RightAlt},
        {"rightalt", KeyCode::RightAlt},    {"up", KeyCode::UpArrow},
        {"uparrow", KeyCode::UpArrow},      {"down", KeyCode::DownArrow},
        {"downarrow", KeyCode::DownArrow},  {"left", KeyCode::LeftArrow},
        {"leftarrow", KeyCode::LeftArrow},  {"right", KeyCode::RightArrow},
        {"rightarrow", KeyCode::RightArrow},
    };
    for (auto& [k, v] : extra) n[k] = v;
    return n;
  }();
  return m;
}

KeyCode RequireKey(std::string_view name) {
  if (auto k = Input::KeyFromName(name)) return *k;
  throw std::invalid_argument("Input key \"" + std::string(name) + "\" is unknown");
}

// The pointer goes into the touches vector, so it must not be kept past a push_back or an erase.
Touch* FindTouch(int id) {
  for (Touch& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Applies one touch event; false when the touch already changed phase this frame in a way the
// event cannot follow (it then waits for the next frame).
bool ApplyTouch(int id, TouchPhase phase, Vec2 pos) {
  Touch* t = FindTouch(id);
  switch (phase) {
    case TouchPhase::Began:
      if (!t) {
        S().touches.push_back({id, pos, {0, 0}, TouchPhase::Began});
        return true;
      }
      // The finger came down again in the frame it was lifted. The old touch must first be seen as
      // ended, so the new begin waits until Update has erased it.
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      [[fallthrough]];
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!t) return true;  // a move of a finger that is not down
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      // Several moves in one frame add up: from x = 10 to 14 and then 20 gives a delta of 4 + 6 =
      // 10.
      t->deltaPosition += pos - t->position;
      t->position = pos;
      // A touch that began this frame stays Began even if it moves, so scripts do not miss the
      // begin. An event that leaves the delta at zero does not turn Stationary into Moved.
      if (t->phase != TouchPhase::Began && t->deltaPosition != Vec2(0, 0)) t->phase = TouchPhase::Moved;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t) return true;
      // An end waits if the touch began this frame, so that Began is seen for a whole frame. A
      // second end also waits, and is then dropped because the finger is gone by the next frame.
      if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
        return false;
      t->deltaPosition += pos - t->position;
      t->position = pos;
      t->phase = phase;
      return true;
  }
  return true;
}

void SetKey(KeyCode k, bool down) {
  int i = int(k);
  if (i <= 0 || i >= kKeys) return;
  State& s = S();
  // Only a change of state sets an edge, so a repeated press gives no second down. A press and a
  // release in one frame leave both down and up set, with held false.
  if (down && !s.held[i]) {
    s.held[i] = true;
    s.down[i] = true;
  } else if (!down && s.held[i]) {
    s.held[i] = false;
    s.up[i] = true;
  }
}

Event TouchEvent(int id, TouchPhase phase, Vec2 pos) {
  Event e;
  e.kind = Event::TouchEv;
  e.id = id;
  e.phase = phase;
  e.pos = pos;
  return e;
}

// Replacing the State also drops queued events, virtual button names and axis values, so a virtual
// name is unknown again until a device supplies it.
void Reset() {
  State& s = S();
  s = State{};
  Input::mouseAsTouch = true;
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
}

// The initialiser exists for its side effects: it hooks Reset and Update into the engine when this
// file's statics are set up. The bool itself is not read.
[[maybe_unused]] const bool kRegistered = [] {
  AddResetHook(Reset);
  AddSystem(Phase::BeginFrame, "input", [] { Input::Update(); });
  return true;
}();

}  // namespace

void Input::Update() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDelta = {0, 0};
  s.wheel = {0, 0};
  s.text.clear();
  for (auto& [name, b] : s.virtualButtons) b.down = b.up = false;
  // Ended touches stayed visible for the whole previous frame and go now, before events are
  // applied, so a waiting begin of the same finger finds no old touch.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }

  std::vector<Event> events;
  // Swapping leaves s.queue empty, so the events put back below are not mixed with those being
  // applied.
  events.swap(s.queue);
  std::vector<Event> later;
  std::vector<int> blockedFingers;  // fingers whose events wait for the next frame, in order
  // Once one event of a finger has to wait, its later ones wait too, or they would overtake it.
  // Began, Ended, Began in one frame shows Began now, Ended in the next frame and the second Began
  // in the one after.
  auto touch = [&](const Event& e) {
    bool blocked = std::find(blockedFingers.begin(), blockedFingers.end(), e.id) != blockedFingers.end();
    if (blocked || !ApplyTouch(e.id, e.phase, e.pos)) {
      if (!blocked) blockedFingers.push_back(e.id);
      later.push_back(e);
    }
  };
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Key:
        SetKey(e.key, e.down);
        break;
      case Event::MouseButton: {
        // Read before SetKey changes it, so that only a real press or release begins or ends touch
        // 0. The index is in range because InjectMouseButton queues nothing but the three mouse
        // keys.
        bool was = s.held[int(e.key)];
        SetKey(e.key, e.down);
        if (mouseAsTouch && e.key == KeyCode::Mouse0 && was != e.down)
          touch(TouchEvent(0, e.down ? TouchPhase::Began : TouchPhase::Ended, s.mouse));
        break;
      }
      case Event::MouseMove:
        // The delta is measured before the position is overwritten, and sums over all the moves of
        // the frame.
        s.mouseDelta += e.pos - s.mouse;
        s.mouse = e.pos;
        if (mouseAsTouch && s.held[int(KeyCode::Mouse0)])
          touch(TouchEvent(0, TouchPhase::Moved, s.mouse));
        break;
      case Event::MouseHover:
        // mouseDelta is left alone, and the next MouseMove measures from this new position.
        s.mouse = e.pos;
        break;
      case Event::Wheel:
        s.wheel += e.pos;
        break;
      case Event::TouchEv:
        touch(e);
        break;
      case Event::Text:
        s.text += e.text;
        break;
      case Event::Button: {
        ButtonState& b = s.virtualButtons[e.text];
        // Same edge rule as SetKey: repeats are ignored, and a quick press and release leaves both
        // down and up set.
        if (e.down && !b.held) b.held = b.down = true;
        else if (!e.down && b.held) {
          b.held = false;
          b.up = true;
        }
        break;
      }
    }
  }
  // What waits goes before anything queued from now on.
  later.insert(later.end(), s.queue.begin(), s.queue.end());
  // Waiting events sit at the front, so the next Update applies them before newer ones of the same
  // finger.
  s.queue = std::move(later);

  // Run last, so listeners see the finished frame. Whatever they inject is queued for the next
  // Update.
  for (auto& fn : Listeners()) fn();
}

void Input::AddFrameListener(std::function<void()> fn) { Listeners().push_back(std::move(fn)); }

// The range test makes None and Count read as false instead of indexing the arrays.
bool Input::GetKey(KeyCode k) { return int(k) > 0 && int(k) < kKeys && S().held[int(k)]; }
bool Input::GetKeyDown(KeyCode k) { return int(k) > 0 && int(k) < kKeys && S().down[int(k)]; }
bool Input::GetKeyUp(KeyCode k) { return int(k) > 0 && int(k) < kKeys && S().up[int(k)]; }
bool Input::GetKey(std::string_view name) { return GetKey(RequireKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(RequireKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(RequireKey(name)); }

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
  const auto& names = KeyNames();
  auto it = names.find(Lower(name));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// Takes the first match in the map's alphabetical order, skipping spellings with a space or the
// "alpha" prefix: Alpha1 gives "1", LeftControl "leftcontrol", and Return "enter", which sorts
// before "return".
std::string Input::KeyName(KeyCode k) {
  for (const auto& [name, code] : KeyNames())
    if (code == k && name.find(' ') == std::string::npos && !name.starts_with("alpha")) return name;
  return "none";
}

// Mouse buttons count because they share the held array. Touches and virtual buttons do not.
bool Input::anyKey() {
  return std::any_of(S().held.begin(), S().held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  return std::any_of(S().down.begin(), S().down.end(), [](bool b) { return b; });
}

// An index outside 0 to 2 becomes None, which the key tests report as false and InjectMouseButton
// drops.
static KeyCode MouseKey(int button) {
  return button >= 0 && button < 3 ? KeyCode(int(KeyCode::Mouse0) + button) : KeyCode::None;
}
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseDelta() { return S().mouseDelta; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }

int Input::touchCount() { return int(S().touches.size()); }
Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount())
    throw std::out_of_range("touch index " + std::to_string(i) + " out of range (" +
                            std::to_string(touchCount()) + " touches)");
  return S().touches[size_t(i)];
}
// Returns the live list, which the next Update changes. GetTouch gives a copy that can be kept.
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::string& Input::inputString() { return S().text; }

bool Input::HasButton(std::string_view name) {
  return BuiltinButtons().count(name) || S().virtualButtons.count(name);
}
bool Input::HasAxis(std::string_view name) {
  return std::find(kAxes.begin(), kAxes.end(), name) != kAxes.end() || S().axes.count(name);
}

namespace {
// Combines the built-in keys with a virtual button of the same name. The caller must pass a key
// test and a flag that match, such as GetKeyDown with down. A name found in neither map throws,
// while a known but idle one gives false.
template <class KeyTest>
bool ButtonTest(std::string_view name, KeyTest keyTest, bool ButtonState::*flag) {
  bool known = false, on = false;
  if (auto it = BuiltinButtons().find(name); it != BuiltinButtons().end()) {
    known = true;
    for (KeyCode k : it->second) on |= keyTest(k);
  }
  if (auto it = S().virtualButtons.find(name); it != S().virtualButtons.end()) {
    known = true;
    on |= it->second.*flag;
  }
  if (!known) throw std::invalid_argument("Input button \"" + std::string(name) + "\" is not set up");
  return on;
}
}  // namespace

bool Input::GetButton(std::string_view n) { return ButtonTest(n, [](KeyCode k) { return GetKey(k); }, &ButtonState::held); }
bool Input::GetButtonDown(std::string_view n) { return ButtonTest(n, [](KeyCode k) { return GetKeyDown(k); }, &ButtonState::down); }
bool Input::GetButtonUp(std::string_view n) { return ButtonTest(n, [](KeyCode k) { return GetKeyUp(k); }, &ButtonState::up); }

float Input::GetAxis(std::string_view name) {
  float v = 0;
  bool known = false;
  // Two keys for the same direction count once, and opposite directions cancel: A with the left
  // arrow gives -1, A with D gives 0.
  auto pair = [](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    return float(GetKey(pos1) || GetKey(pos2)) - float(GetKey(neg1) || GetKey(neg2));
  };
  if (name == "Horizontal") {
    known = true;
    v = pair(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
  } else if (name == "Vertical") {
    known = true;
    v = pair(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
  } else if (name == "Mouse X") {
    known = true;
    v = S().mouseDelta.x * 0.1f;
  } else if (name == "Mouse Y") {
    known = true;
    v = S().mouseDelta.y * 0.1f;
  } else if (name == "Mouse ScrollWheel") {
    known = true;
    v = S().wheel.y * 0.1f;
  }
  // The device value is added without clamping, so D held with a stick at 0.5 gives 1.5. A name
  // set only through SetAxis is known too.
  if (auto it = S().axes.find(name); it != S().axes.end()) {
    known = true;
    v += it->second;
  }
  if (!known) throw std::invalid_argument("Input axis \"" + std::string(name) + "\" is not set up");
  return v;
}

namespace {
// The reference points into the queue vector and is good only until the next push, so callers fill
// the event in straight away.
Event& Queue(Event::Kind kind) {
  Event e;
  e.kind = kind;
  S().queue.push_back(std::move(e));
  return S().queue.back();
}
}  // namespace

void Input::InjectKey(KeyCode k, bool down) {
  Event& e = Queue(Event::Key);
  e.key = k;
  e.down = down;
}
void Input::InjectMouseMove(Vec2 p) { Queue(Event::MouseMove).pos = p; }
void Input::InjectMouseHover(Vec2 p) { Queue(Event::MouseHover).pos = p; }
void Input::InjectMouseButton(int button, bool down) {
  KeyCode k = MouseKey(button);
  if (k == KeyCode::None) return;
  Event& e = Queue(Event::MouseButton);
  e.key = k;
  e.down = down;
}
void Input::InjectWheel(Vec2 n) { Queue(Event::Wheel).pos = n; }
void Input::InjectTouch(int id, TouchPhase phase, Vec2 p) {
  Event& e = Queue(Event::TouchEv);
  e.id = id;
  e.phase = phase;
  e.pos = p;
}
void Input::InjectText(std::string_view t) { Queue(Event::Text).text = std::string(t); }
void Input::InjectButton(std::string_view name, bool down) {
  // Registering the name before the event is applied lets GetButton return false in the meantime
  // instead of throwing.
  S().virtualButtons.try_emplace(std::string(name));  // known from now on
  Event& e = Queue(Event::Button);
  e.text = std::string(name);
  e.down = down;
}
// Takes effect immediately and survives Update, which does not clear axes.
void Input::SetAxis(std::string_view name, float value) { S().axes[std::string(name)] = value; }

}  // namespace engine
