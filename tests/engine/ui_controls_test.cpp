// Controls wired in scene files, and the behaviour of their values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Exercises buttons, sliders, scrollbars and toggles, both wired from scene JSON and built in
// code. Listeners bound by name reach MenuProbe, whose operations append a line to the list held
// here; listeners added in code write to a local vector instead. That list is a function static
// shared by the tests, so SetUp empties it before each one. MenuProbe has to be registered under
// its class name, at the end, for the JSON to create it and target it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> c;
  return c;
}

// Stands in for a menu script: operations a control calls by name.
class MenuProbe : public Behaviour {
 public:
  void CurrentWeaponClick(int val) { Calls().push_back("CurrentWeaponClick " + std::to_string(val)); }
  void Play() { Calls().push_back("Play"); }
  void Say(std::string s) { Calls().push_back("Say " + s); }
  // The cast drops the decimals, so 9.0f is logged as "Volume 9" and not "Volume 9.000000".
  void Volume(float v) { Calls().push_back("Volume " + std::to_string(int(v))); }
  void Mute(bool on) { Calls().push_back(std::string("Mute ") + (on ? "on" : "off")); }
  // The strings given here are the names that scene files and AddPersistent use. Renaming one
  // breaks the listeners that refer to it, although the code still compiles.
  static void Describe(TypeBuilder<MenuProbe>& t) {
    t.op("CurrentWeaponClick", &MenuProbe::CurrentWeaponClick)
        .op("Play", &MenuProbe::Play)
        .op("Say", &MenuProbe::Say)
        .op("Volume", &MenuProbe::Volume)
        .op("Mute", &MenuProbe::Mute);
  }
};

class UIControls : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Calls().clear();
  }
  static void LoadMenu() {
    Scene* s = SceneManager::CreateScene("Menu");
    auto file = uitest::Fixtures() / "menu.json";
    // The path goes along as text besides the parsed JSON, because build errors name the file they
    // come from.
    data::BuildScene(data::ReadJsonFile(file), file.string(), s);
  }
};

TEST_F(UIControls, SceneFileListenersCallNamedOperationsWithTheirArguments) {
  LoadMenu();
  GameObject* rifle = GameObject::Find("Canvas/Rifle3");
  ASSERT_NE(rifle, nullptr);
  // The label has no raycast target, so a tap on the tile lands on the tile.
  GameObject* music = GameObject::Find("Canvas/MusicSlider");
  ASSERT_TRUE(EventSystem::Tap(rifle));
  // The three calls arrive in listener order, each with the argument stored in the scene file.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CurrentWeaponClick 3", "Play", "Say Hunting Rifle"}));
  EXPECT_FALSE(music->activeSelf());  // an object switched off by the button

  // The event's own value goes to an operation of its type; others are called without it.
  Calls().clear();
  // The tap switched the slider's object off, so it is turned on again before its value is
  // changed.
  music->SetActive(true);
  Slider* s = music->GetComponent<Slider>();
  EXPECT_EQ(s->value(), 7);
  s->set_value(4.4f);
  // The slider holds whole numbers, so 4.4 becomes 4 before it is reported. Volume takes a float
  // and receives it; Play takes nothing and is called bare.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Volume 4", "Play"}));

  // A listener whose object is gone does nothing; the rest still run.
  Calls().clear();
  Destroy(GameObject::Find("MenuManager"));
  Step();
  // The tap still counts as delivered although the object behind the logged calls has been
  // destroyed.
  EXPECT_TRUE(EventSystem::Tap(rifle));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UIControls, ClonedControlsCallTheirOwnCopies) {
  GameObject* tpl = GameObject::Create("Tile");
  auto* probe = tpl->AddComponent<MenuProbe>();
  auto* b = tpl->AddComponent<Button>();
  // The listener targets a component on the same object, which is what makes the cloning check
  // below meaningful.
  b->onClick.AddPersistent(probe, "CurrentWeaponClick", 2);
  b->onClick.AddPersistent(probe, "NoSuchOperation");  // does nothing, quietly
  GameObject* copy = Instantiate(tpl);
  Button* cb = copy->GetComponent<Button>();
  ASSERT_EQ(cb->onClick.persistent.size(), 2u);
  // The copy's listener must point at the copy's own probe. Had it kept the template's, the log
  // would read the same, so the pointer is compared directly.
  EXPECT_EQ(cb->onClick.persistent[0].target.get(), copy->GetComponent<MenuProbe>());
  cb->onClick.Invoke();
  EXPECT_EQ(Calls(), std::vector<std::string>{"CurrentWeaponClick 2"});
  EXPECT_TRUE(LogLines().empty()) << uitest::LogText();
}

TEST_F(UIControls, BadListenersAreErrorsNamingFileObjectAndField) {
  struct Case {
    const char* call;
    const char* says;
  } cases[] = {
      {R"({"target": "MenuManager:MenuProbe", "method": "Nope"})", "MenuProbe has no operation \"Nope\""},
      {R"({"target": "MenuManager:NoClass", "method": "Play"})", "unknown class \"NoClass\""},
      {R"({"target": "MenuManager", "method": "Play"})", "must name a component as \"path:Class\""},
      {R"({"target": "MenuManager", "method": "SetActive"})", "SetActive needs \"arg\": true or false"},
      {R"({"target": "MenuManager:MenuProbe", "method": "CurrentWeaponClick"})", "needs \"arg\": a int"},
      {R"({"target": "MenuManager:MenuProbe", "method": "CurrentWeaponClick", "arg": "3"})", "expected an int"},
      {R"({"target": "MenuManager:MenuProbe", "method": "Play", "arg": 1})", "takes no argument"},
      {R"({"target": "MenuManager:MenuProbe", "method": "Play", "delay": 1})", "unknown key \"delay\""},
      {R"({"target": "Nobody:MenuProbe", "method": "Play"})", "reference \"Nobody:MenuProbe\""},
  };
  for (const Case& c : cases) {
    // The case's listener is spliced into a small document where MenuManager comes first, so a
    // target can name it and the failure happens at the button.
    std::string doc = std::string(R"({"objects": [
      {"name": "MenuManager", "components": [{"type": "MenuProbe"}]},
      {"name": "Canvas", "children": [{"name": "Quit", "components": [
        {"type": "Button", "fields": {"onClick": [)") + c.call + "]}}]}]}]}";
    Scene* s = SceneManager::CreateScene("Bad");
    std::string message;
    try {
      data::BuildScene(nlohmann::json::parse(doc), "bad_menu.json", s);
    } catch (const ContentError& e) {
      message = e.what();
    }
    SCOPED_TRACE(message);
    // Each message must carry four parts: the file, the object's path, the field and the text
    // particular to the case.
    for (const char* part : {"bad_menu.json", "Canvas/Quit", "\"onClick\"", c.says})
      EXPECT_NE(message.find(part), std::string::npos) << part;
    // MenuManager is valid and precedes the faulty button, yet nothing of it may remain: a failed
    // build leaves the scene empty.
    EXPECT_TRUE(s->roots().empty());
  }
  // A slider's float goes to a float operation; an int operation needs its own argument.
  std::string doc = R"({"objects": [{"name": "M", "components": [{"type": "MenuProbe"},
    {"type": "Slider", "fields": {"onValueChanged": [{"target": "M:MenuProbe", "method": "Mute"}]}}]}]})";
  // Mute takes a bool, which the slider's float cannot supply, and the listener gives no "arg", so
  // the build throws.
  EXPECT_THROW(data::BuildScene(nlohmann::json::parse(doc), "x.json", SceneManager::CreateScene("S")), ContentError);
}

TEST_F(UIControls, SliderClampsRoundsAndReportsOnlyChanges) {
  GameObject* go = GameObject::Create("Zoom");
  Slider* s = go->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->set_maxValue(5);
  s->set_wholeNumbers(true);
  struct Step {
    // Starting from 0: 2.4 rounds to 2, 2.2 gives 2 again and is not reported, 7.5 is clamped to 5
    // and -3 to 0. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; the final 4
    // changes nothing.
    float set, expect;
  } steps[] = {{2.4f, 2}, {2.2f, 2}, {7.5f, 5}, {-3, 0}, {2.5f, 2}, {3.5f, 4}, {4, 4}};
  for (const Step& st : steps) {
    s->set_value(st.set);
    EXPECT_EQ(s->value(), st.expect) << st.set;
  }
  // Changes only: 2, 5, 0, 2, 4.
  EXPECT_EQ(seen, (std::vector<float>{2, 5, 0, 2, 4}));

  seen.clear();
  s->SetValueWithoutNotify(1);
  EXPECT_EQ(s->value(), 1);
  // The value 1 is clamped to 0.5 and then rounded, the half again going to the even number, 0.
  // That change is reported, unlike the silent set before it.
  s->set_maxValue(0.5f);  // a tighter bound moves the value, and says so
  EXPECT_EQ(s->value(), 0);
  s->set_wholeNumbers(false);
  s->set_maxValue(10);
  s->set_value(2.25f);
  // With the lower bound at 0 and the upper at 10, 2.25 lies at 2.25 / 10 = 0.225 of the range.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.225f);
  EXPECT_EQ(seen, (std::vector<float>{0, 2.25f}));
}

TEST_F(UIControls, DraggingTheSliderHandleSetsTheValue) {
  LoadMenu();
  GameObject* go = GameObject::Find("Canvas/MusicSlider");
  Slider* s = go->GetComponent<Slider>();
  RectTransform* handle = GameObject::Find("Canvas/MusicSlider/Track/Handle")->GetComponent<RectTransform>();
  // The file's bounds hold whatever order its keys come in.
  EXPECT_EQ(s->value(), 7);
  // The range runs from 2 to 10, so 7 sits (7 - 2) / 8 of the way along.
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 5.0f / 8.0f);

  // The track is the handle's parent: 380 units wide, centred 200 right of the screen centre.
  Rect track = GameObject::Find("Canvas/MusicSlider/Track")->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(track.width, 380, 1e-3);
  Vec2 y(0, track.center().y);
  EventSystem::DragAt(Vec2(track.x + track.width * 0.9f, y.y), Vec2(track.x + track.width * 0.1f, y.y), 8);
  EXPECT_EQ(s->value(), 3);  // 2 + 0.1 x 8 = 2.8, a whole number
  // The handle rests where the rounded value belongs, (3 - 2) / 8 of the track, and not under the
  // pointer at one tenth.
  EXPECT_NEAR(handle->screenRect().center().x, track.x + track.width / 8, 1e-3);
  // The start point, nine tenths along, gives 2 + 0.9 x 8 = 9.2, rounded to 9, so the handle jumps
  // there before the drag moves it back.
  EXPECT_EQ(Calls().front(), "Volume 9");
  EXPECT_EQ(Calls().back(), "Play");

  Calls().clear();
  s->set_interactable(false);
  // The right end would mean 10; a slider that is not interactable keeps its 3 and calls nothing.
  EventSystem::TapAt(Vec2(track.x + track.width, y.y));
  EXPECT_EQ(s->value(), 3);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(UIControls, ScrollbarHandleFollowsTheDrag) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  Image* bar = uitest::MakeWith<Image>(c->gameObject(), "ZoomBar", {0, 0}, {40, 400});
  Scrollbar* sb = bar->gameObject()->AddComponent<Scrollbar>();
  RectTransform* area = uitest::MakeRect(bar->gameObject(), "Area", {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero size make the area fill the bar, so its height is 400.
  area->anchorMin = {0, 0};
  area->anchorMax = {1, 1};
  Image* handle = uitest::MakeWith<Image>(area->gameObject(), "Handle", {0, 0}, {0, 0});
  // The handle was made with zero size; the extent measured below comes from the scrollbar's size
  // of 0.25, and 0.25 x 400 = 100.
  sb->handleRect = Ref<RectTransform>(handle->rectTransform());
  sb->direction = SliderDirection::BottomToTop;
  sb->set_size(0.25f);
  sb->SetValueWithoutNotify(0);
  std::vector<float> seen;
  sb->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  // The handle covers the bottom quarter; grabbed by its middle and pulled up 150 units of the
  // 300 it can travel.
  Rect h = handle->screenRect();
  EXPECT_NEAR(h.height, 100, 1e-3);
  EventSystem::DragAt(h.center(), h.center() + Vec2(0, 150), 3);
  EXPECT_NEAR(sb->value(), 0.5f, 1e-4);
  EXPECT_NEAR(handle->screenRect().y, h.y + 150, 1e-3);
  EXPECT_FALSE(seen.empty());

  sb->numberOfSteps = 5;
  sb->set_value(0.6f);
  // Five steps mean the stops 0, 0.25, 0.5, 0.75 and 1, and 0.6 is nearest to 0.5.
  EXPECT_EQ(sb->value(), 0.5f);
  sb->set_value(1.7f);
  EXPECT_EQ(sb->value(), 1);
}

TEST_F(UIControls, TogglesInAGroupKeepOneOn) {
  GameObject* g = GameObject::Create("Avatars");
  ToggleGroup* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("A" + std::to_string(i));
    Toggle* t = go->AddComponent<Toggle>();
    // The starting state is set before the toggle joins the group and before its listener exists,
    // so it leaves nothing in the record.
    t->SetIsOnWithoutNotify(i == 0);
    t->group = Ref<ToggleGroup>(group);
    t->onValueChanged.AddListener([&seen, i](bool on) { seen.push_back(std::to_string(i) + (on ? "+" : "-")); });
    ts.push_back(t);
  }
  ts[2]->set_isOn(true);
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  ts[2]->set_isOn(false);  // the last one on stays on
  EXPECT_TRUE(ts[2]->isOn());
  group->allowSwitchOff = true;
  ts[2]->set_isOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  // The toggle pushed out by the group reports before the one switched on. The refused switch-off
  // leaves no entry; the later, allowed one adds "2-".
  EXPECT_EQ(seen, (std::vector<std::string>{"0-", "2+", "2-"}));
}

}  // namespace

namespace engine {
ENGINE_REGISTER(MenuProbe, Behaviour);
}
