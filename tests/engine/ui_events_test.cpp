// Pointer events: which element a press, click or drag reaches, through real input frames and
// the scripted pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Drives the EventSystem with injected touches and mouse input, followed by Step for each frame,
// and with scripted taps and drags that need no frame. Two recorder components append
// "<object>.<event>" to the list held here, which tests compare as a whole or by suffix; buttons
// count clicks in a local int instead. PointerRecorder handles drags and PressRecorder does not,
// which lets a test tell the pressed object from the dragged one. The list is shared, so SetUp
// clears it, and TearDown puts the default world picker back.
std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

// Notes every pointer event it gets as "<object>.<event>".
class PointerRecorder : public Behaviour,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  void Note(const char* what) { Events().push_back(gameObject()->name() + "." + what); }
  void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(PointerEventData&) override { Note("Exit"); }
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData& e) override {
    Note("Drag");
    // Adding up the deltas lets a test check that no part of the movement was lost or counted
    // twice.
    dragged += e.delta;
  }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
  Vec2 dragged{0, 0};
};

// Notes presses and clicks only; no drag.
class PressRecorder : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // This class has no drag handlers, so a drag begun on its object can go to a parent that has
  // them.
  void Note(const char* what) { Events().push_back(gameObject()->name() + "." + what); }
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
};

class UIEvents : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Events().clear();
  }
  void TearDown() override {
    // The picker outlives the test body, and one test's picker captures locals by reference, so it
    // must not stay installed.
    EventSystem::SetWorldPicker(nullptr);
    UITest::TearDown();
  }
  // Matches the end of the text and keeps the order. "Drag" therefore also finds BeginDrag and
  // EndDrag, while "BeginDrag" finds just that event.
  static std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (const std::string& e : Events())
      if (e.ends_with(suffix)) out.push_back(e);
    return out;
  }
  // The listener keeps the pointer and writes through it on each click, so the int must live as
  // long as the button can be clicked.
  static Button* MakeButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    Image* img = uitest::MakeWith<Image>(parent, name, pos, size);
    Button* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

// Screen points of the default 1280x720 screen: canvas units are pixels.
Vec2 Px(float x, float y) { return {640 + x, 360 + y}; }

TEST_F(UIEvents, AClickReachesOnlyTheTopMostElement) {
  // The second argument orders the canvases: 101 puts High in front of Low wherever their elements
  // overlap.
  Canvas* low = uitest::MakeCanvas("Low", 0);
  Canvas* high = uitest::MakeCanvas("High", 101);
  int back = 0, front = 0, locked = 0;
  MakeButton(low->gameObject(), "Back", {0, 0}, {400, 400}, &back);
  MakeButton(low->gameObject(), "Front", {100, 0}, {100, 100}, &front);     // later sibling: on top
  Button* lockedBtn = MakeButton(low->gameObject(), "Locked", {-100, 0}, {100, 100}, &locked);
  lockedBtn->set_interactable(false);
  Image* shade = uitest::MakeWith<Image>(high->gameObject(), "Shade", {0, 150}, {400, 100});  // handles nothing

  struct Case {
    Vec2 at;
    int back, front, locked;
  } cases[] = {
      {Px(100, 0), 0, 1, 0},   // the later sibling covers the one below
      {Px(0, -100), 1, 0, 0},  // only the back button there
      {Px(-100, 0), 0, 0, 0},  // a non-interactable button takes the click and does nothing
      {Px(0, 150), 0, 0, 0},   // a higher canvas's plain image blocks
      {Px(500, 300), 0, 0, 0},  // nothing there
  };
  for (const Case& c : cases) {
    // The counters are reset for each point, so each row states the result of a single tap.
    back = front = locked = 0;
    EventSystem::TapAt(c.at);
    EXPECT_EQ(back, c.back) << c.at.x << "," << c.at.y;
    EXPECT_EQ(front, c.front) << c.at.x << "," << c.at.y;
    EXPECT_EQ(locked, c.locked) << c.at.x << "," << c.at.y;
  }

  // What no longer blocks lets the click through.
  back = 0;
  // Shade covers y from 100 to 200, and Back reaches up to 200 beneath it. Three ways of taking
  // Shade out of play follow, each undone before the next, so every tap tests one alone and Back
  // ends at 3.
  shade->raycastTarget = false;
  EventSystem::TapAt(Px(0, 150));
  shade->raycastTarget = true;
  high->set_enabled(false);
  EventSystem::TapAt(Px(0, 150));
  high->set_enabled(true);
  shade->gameObject()->SetActive(false);
  EventSystem::TapAt(Px(0, 150));
  EXPECT_EQ(back, 3);

  // A press that leaves the button before the release is no click.
  front = 0;
  EventSystem::PointerDown(Px(100, 0));
  // Front extends 50 units either side of y = 0, so a release at y = 120 is outside it.
  EventSystem::PointerUp(Px(100, 120));
  EXPECT_EQ(front, 0);
}

TEST_F(UIEvents, RealInputTapWithinOneFrameClicks) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton(c->gameObject(), "Play", {0, 0}, {200, 80}, &clicks);
  // Press and release are queued before a single Step, as a very quick tap would arrive. The
  // release must be held over to the next frame, not merged or lost.
  Input::InjectTouch(5, TouchPhase::Began, Px(10, 10));
  Input::InjectTouch(5, TouchPhase::Ended, Px(10, 10));
  Step();
  EXPECT_EQ(clicks, 0);  // down this frame, up the next
  Step();
  EXPECT_EQ(clicks, 1);

  // The desktop mouse acts as a finger.
  Input::InjectMouseMove(Px(-20, 0));
  Input::InjectMouseButton(0, true);
  Step();
  // Here the press and the release get a frame each, so the click is complete after the second
  // Step.
  Input::InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 2);

  // Without touch emulation the mouse is its own pointer, down and up in one frame.
  Input::mouseAsTouch = false;
  // Both changes are queued before one Step, as with the touch above, but this time the click must
  // come within that frame.
  Input::InjectMouseButton(0, true);
  Input::InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 3);
}

TEST_F(UIEvents, DragEventsInOrderAndBubbling) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  auto* pad = uitest::MakeWith<Image>(c->gameObject(), "Pad", {0, 0}, {400, 400})->gameObject();
  pad->AddComponent<PointerRecorder>();
  // A child without handlers: its events bubble up to the pad.
  uitest::MakeWith<Image>(pad, "Knob", {0, 0}, {50, 50});

  // Four steps of (15, 5), the first already about 15.8 pixels long, start the drag at once and
  // give four Drag events. The pad is both the pressed and the dragged object, so its click
  // survives the drag.
  EventSystem::DragAt(Px(0, 0), Px(60, 20), 4);
  std::vector<std::string> expected = {"Pad.Enter", "Pad.Down", "Pad.BeginDrag", "Pad.Drag",    "Pad.Drag", "Pad.Drag",
                                       "Pad.Drag",  "Pad.Up",   "Pad.Click",     "Pad.EndDrag", "Pad.Exit"};
  EXPECT_EQ(Events(), expected);
  // Four deltas of (15, 5) add up to (60, 20), so the step that started the drag is included.
  EXPECT_EQ(pad->GetComponent<PointerRecorder>()->dragged, Vec2(60, 20));

  // Moves below the threshold are no drag.
  Events().clear();
  // The whole path is about 7.1 pixels long, too short to become a drag, so it ends as an ordinary
  // click.
  EventSystem::DragAt(Px(0, 0), Px(5, 5), 5);
  // The suffix covers BeginDrag and EndDrag as well, so this rules out the whole drag sequence.
  EXPECT_EQ(Only("Drag"), std::vector<std::string>{});
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Pad.Click"});
}

TEST_F(UIEvents, DraggingFromAButtonScrollsItsParentInsteadOfClicking) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  auto* list = uitest::MakeWith<Image>(c->gameObject(), "List", {0, 0}, {400, 400})->gameObject();
  list->AddComponent<PointerRecorder>();
  int clicks = 0;
  Button* b = MakeButton(list, "Level1", {0, 0}, {100, 50}, &clicks);
  // Records the press on the button itself, next to the list's recorder, so the log shows which of
  // the two got each event.
  b->gameObject()->AddComponent<PressRecorder>();

  // The button handles no drag, so the list above it takes over. Since that is a different object
  // from the pressed one, the press is ended early and its click is dropped.
  EventSystem::DragAt(Px(0, 0), Px(0, 100), 5);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Only("Up"), std::vector<std::string>{"Level1.Up"});  // the press ends when the drag starts
  EXPECT_EQ(Only("Click"), std::vector<std::string>{});
  EXPECT_EQ(Only("BeginDrag"), std::vector<std::string>{"List.BeginDrag"});
  EXPECT_EQ(Only("EndDrag"), std::vector<std::string>{"List.EndDrag"});
  // The press stops at the first object that handles it, so the list gets no Down although it has
  // a handler for one.
  EXPECT_EQ(Only("Down"), std::vector<std::string>{"Level1.Down"});
}

TEST_F(UIEvents, EnterAndExitFollowTheHoveringMouse) {
  Input::mouseAsTouch = false;
  Canvas* c = uitest::MakeCanvas("Canvas");
  auto* a = uitest::MakeWith<Image>(c->gameObject(), "A", {-100, 0}, {100, 100})->gameObject();
  a->AddComponent<PointerRecorder>();
  auto* child = uitest::MakeWith<Image>(a, "AChild", {0, 0}, {40, 40})->gameObject();
  child->AddComponent<PointerRecorder>();
  auto* b = uitest::MakeWith<Image>(c->gameObject(), "B", {100, 0}, {100, 100})->gameObject();
  b->AddComponent<PointerRecorder>();

  // A spans x from -150 to -50 and its child from -120 to -80, so the moves go to A, into the
  // child, back to A, across to B and then to empty space.
  for (Vec2 p : {Px(-130, 0), Px(-100, 0), Px(-130, 0), Px(100, 0), Px(0, 300)}) {
    Input::InjectMouseMove(p);
    Step();
  }
  // Entering the child gives A no Exit, and coming back gives it no second Enter: a parent counts
  // as hovered while the pointer is over its child.
  std::vector<std::string> expected = {"A.Enter", "AChild.Enter", "AChild.Exit", "A.Exit", "B.Enter", "B.Exit"};
  EXPECT_EQ(Events(), expected);
}

TEST_F(UIEvents, WorldObjectsGetEventsWhenNoUIElementIsHit) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->set_tag("MainCamera");
  camGo->AddComponent<Camera>();
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->set_position({0, 0, 10});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<PointerRecorder>();
  Ray seen;
  int picks = 0;
  // Stands in for a physics query: it counts the calls, keeps the last ray and hits the crate when
  // the ray points almost straight along z.
  EventSystem::SetWorldPicker([&](const Ray& r) -> GameObject* {
    ++picks;
    seen = r;
    return r.direction.z > 0.999f ? crate : nullptr;  // dead ahead
  });

  // The crate lies straight ahead of the camera, so its centre projects to the middle of the
  // screen, x = 640 of 1280.
  std::optional<Vec2> centre = EventSystem::ScreenCenter(crate);
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 640, 1e-2);
  EXPECT_TRUE(EventSystem::Tap(crate));
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Crate.Click"});
  EXPECT_NEAR(seen.direction.z, 1, 1e-4);

  // A UI element in front of it takes the tap; the world is not asked.
  Canvas* c = uitest::MakeCanvas("Canvas");
  uitest::MakeWith<Image>(c->gameObject(), "Hud", {0, 0}, {100, 100});
  Events().clear();
  picks = 0;
  std::string why;
  // Tap first checks that the target itself would receive the press. With the Hud in front it
  // returns false, and the reason names the covering element.
  EXPECT_FALSE(EventSystem::Tap(crate, &why));
  EXPECT_NE(why.find("covered by Canvas/Hud"), std::string::npos) << why;
  // A tap by position has no intended target, so it simply goes to the Hud. The zero count shows
  // that the picker was not consulted.
  EventSystem::TapAt({640, 360});
  EXPECT_EQ(picks, 0);
  EXPECT_TRUE(Events().empty());
}

TEST_F(UIEvents, TapProblemsNameTheReason) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  int clicks = 0;
  Button* b = MakeButton(c->gameObject(), "Next", {0, 0}, {100, 50}, &clicks);
  GameObject* go = b->gameObject();
  struct Case {
    // Each case spoils one condition and then restores it, so the next starts from a button that
    // can be tapped and its reason has a single cause.
    std::function<void()> arrange, undo;
    const char* says;
  } cases[] = {
      {[&] { go->SetActive(false); }, [&] { go->SetActive(true); }, "Canvas/Next is not active"},
      {[&] { c->set_enabled(false); }, [&] { c->set_enabled(true); }, "its canvas Canvas is off"},
      {[&] { b->set_interactable(false); }, [&] { b->set_interactable(true); }, "Canvas/Next is not interactable"},
      {[&] { b->GetComponent<RectTransform>()->set_anchoredPosition({900, 0}); },
       [&] { b->GetComponent<RectTransform>()->set_anchoredPosition({0, 0}); }, "Canvas/Next is off screen"},
      {[&] { b->GetComponent<Image>()->raycastTarget = false; }, [&] { b->GetComponent<Image>()->raycastTarget = true; },
       "nothing at the centre of Canvas/Next takes pointer events"},
  };
  for (const Case& k : cases) {
    // An offset of 900 from the centre puts the button at x = 1540, beyond the 1280-pixel width,
    // which is what the off-screen case relies on.
    k.arrange();
    std::string why;
    EXPECT_FALSE(EventSystem::Tap(go, &why));
    // The reason must match exactly, so rewording a message in the event system means changing
    // this table too.
    EXPECT_EQ(why, k.says);
    k.undo();
  }
  EXPECT_EQ(clicks, 0);
  // Shows that the undo steps really restored the button; without this, a button left broken would
  // still pass the zero-click check.
  EXPECT_TRUE(EventSystem::Tap(go));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, ButtonTintFollowsItsState) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  int clicks = 0;
  Button* b = MakeButton(c->gameObject(), "Play", {0, 0}, {100, 50}, &clicks);
  b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b->disabledColor = {1, 1, 1, 0.25f};
  Image* img = b->GetComponent<Image>();
  EventSystem::PointerDown(Px(0, 0));
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Pressed);
  // The image's own colour is white, so the colour drawn equals the button's tint.
  EXPECT_EQ(img->drawColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EventSystem::PointerUp(Px(0, 0));
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Normal);  // a lifted finger has left
  b->set_interactable(false);
  // The tint changes as soon as the button is disabled, with no pointer event or Step in between.
  EXPECT_EQ(img->drawColor().a, 0.25f);
  EXPECT_EQ(img->color, (Color{1, 1, 1, 1}));  // the image's own colour is untouched
}

}  // namespace

namespace engine {
ENGINE_REGISTER(PointerRecorder, Behaviour);
ENGINE_REGISTER(PressRecorder, Behaviour);
}

namespace {
TEST_F(UIEvents, TheDefaultPickerIsTheNearestColliderAlongTheRay) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->set_tag("MainCamera");
  camGo->AddComponent<Camera>();
  // Each box has a collider for the default picker to find and a recorder to show which box got
  // the click.
  auto box = [](const char* name, float z) {
    GameObject* g = GameObject::Create(name);
    g->transform()->set_position({0, 0, z});
    g->AddComponent<BoxCollider>();
    g->AddComponent<PointerRecorder>();
    return g;
  };
  box("Far", 20);
  GameObject* near = box("Near", 10);
  Step();  // the colliders enter the world
  // Both boxes lie on the ray through the screen centre, at depths 10 and 20; the nearer must win
  // although it was created second.
  EventSystem::TapAt({640, 360});
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Near.Click"});

  // A picker of one's own replaces it until null is set again.
  EventSystem::SetWorldPicker([](const Ray&) -> GameObject* { return nullptr; });
  Events().clear();
  EventSystem::TapAt({640, 360});
  EXPECT_TRUE(Events().empty());
  EventSystem::SetWorldPicker(nullptr);
  // With Near's collider off, and a Step to let the world take that in, the same ray must reach
  // Far. This also proves that the default picker is back.
  near->GetComponent<BoxCollider>()->set_enabled(false);
  Step();
  EventSystem::TapAt({640, 360});
  EXPECT_EQ(Only("Click"), std::vector<std::string>{"Far.Click"});
}
}  // namespace
