// The player's rig, the mission HUD and the result panels as content: every object the game
// scripts look up by path exists with the component they expect, in the state they expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "kit/fps/rifle_holder.h"
#include "game/game_content.h"

using namespace engine;

namespace {

class ContentHud : public ::testing::Test {
 protected:
  // Each test starts and ends with ResetAll, so objects spawned by one test cannot be found by the
  // next.
  void SetUp() override {
    SetLogEcho(false);
    ResetAll();
  }
  void TearDown() override {
    ResetAll();
  }
  // Returns a clone, not the loaded template, so a test may switch objects on and off without
  // altering the template. A prefab that fails to load comes back as null, which callers assert on
  // before use.
  static GameObject* Spawn(std::string_view prefab) {
    GameObject* tpl = data::LoadPrefab(prefab);
    return tpl ? Instantiate(tpl) : nullptr;
  }

 private:
  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives every
  // object the test spawns.
  gametest::GameContent content_;
};

// "Root/Child/#1/#0": the first segment names the root (a clone answers to its prefab's name),
// then children by name or "#index".
GameObject* At(GameObject* root, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view name = root->name();
  // "(Clone)" is seven characters long; "Shell(Clone)" is compared as "Shell".
  if (name.ends_with("(Clone)")) name.remove_suffix(7);
  // When the path has no slash, substr with npos yields all of it, so a path of just the root's
  // name skips the loop and returns the root.
  if (path.substr(0, slash) != name) return nullptr;
  Transform* t = root->transform();
  // Each pass cuts off the segment already matched and moves t one level down. For
  // "Player/FPSCamera/GunView" the first pass leaves "FPSCamera/GunView" and finds FPSCamera, the
  // second leaves "GunView" and finds no further slash, which ends the loop. A segment without a
  // match sets t to null and ends it too.
  while (t && slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
    slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    Transform* next = nullptr;
    if (seg.starts_with('#')) {
      // Indices count from 0, and one past the last child gives null like an unknown name. Text
      // after "#" that is not a number makes stoi throw.
      int i = std::stoi(std::string(seg.substr(1)));
      if (i < t->childCount()) next = t->GetChild(i);
    } else {
      // The first child of that name wins, active or not. Later siblings with the same name can
      // only be reached by "#index".
      for (int i = 0; i < t->childCount() && !next; ++i)
        if (t->GetChild(i)->gameObject()->name() == seg) next = t->GetChild(i);
    }
    t = next;
  }
  return t ? t->gameObject() : nullptr;
}

enum Active { kAny, kOn, kOff };

// One row of a CheckAll table. A field left at its default is not checked, so a row states only
// what matters for that object, and an object may have several rows to demand several components.
struct Expect {
  const char* path;
  const char* type;  // a component it must carry; "" for an empty marker
  Active active = kAny;
  const char* text = nullptr;  // for a Text
  const char* tag = nullptr;
};

// The fatal assertions return from this function only: the remaining rows are skipped, but the
// calling test carries on with its next statement.
void CheckAll(GameObject* root, const std::vector<Expect>& table) {
  for (const Expect& e : table) {
    SCOPED_TRACE(e.path);
    GameObject* g = At(root, e.path);
    ASSERT_NE(g, nullptr) << "missing";
    if (*e.type) {
      EXPECT_NE(g->GetComponent(e.type), nullptr) << "no " << e.type;
    }
    // Looks at the object's own switch, not at its parents'. That is how "HUD/Timer" can be
    // expected off while "HUD/Timer/TimeText" below it is expected on: showing the timer then
    // shows its text as well.
    if (e.active != kAny) {
      EXPECT_EQ(g->activeSelf(), e.active == kOn);
    }
    if (e.text) {
      auto* t = g->GetComponent<Text>();
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->text, e.text);
    }
    if (e.tag) {
      EXPECT_EQ(g->tag(), e.tag);
    }
  }
}

TEST_F(ContentHud, RigHoldsFiveRiflesWithTheirClipsAndOnlyTheFirstUp) {
  GameObject* p = Spawn("prefabs/player/rig");
  ASSERT_NE(p, nullptr);
  CheckAll(p, {
      {"Player", "FPSController"},
      {"Player", "RifleHolder"},
      {"Player/PlayerCube", "BoxCollider", kOn, nullptr, "PlayerCube"},
      {"Player/FPSCamera", "AudioListener", kOn, nullptr, "MainCamera"},
      {"Player/FPSCamera/GunView", "Camera", kOn},
      {"Player/FPSCamera/Main Camera", "Camera", kOff, nullptr, "Untagged"},
      {"Player/Hit Marker", "", kOn, nullptr, "love"},
  });

  auto* main = At(p, "Player/FPSCamera")->GetComponent<Camera>();
  auto* view = At(p, "Player/FPSCamera/GunView")->GetComponent<Camera>();
  ASSERT_TRUE(main && view);
  EXPECT_FLOAT_EQ(main->fieldOfView, 60);
  EXPECT_FLOAT_EQ(main->depth, 0);
  // The gun camera has the higher depth and so draws after the main one. Clearing depth only keeps
  // the picture already drawn and stops scenery from hiding the rifle.
  EXPECT_FLOAT_EQ(view->depth, 1);
  EXPECT_EQ(view->clearFlags, CameraClearFlags::Depth);

  auto* holder = p->GetComponent<kit::RifleHolder>();
  // Fatal, because the loop below indexes Guns from 0 to 4.
  ASSERT_EQ(holder->Guns.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    std::string path = "Player/FPSCamera/GunView/Rifle " + std::to_string(i);
    SCOPED_TRACE(path);
    GameObject* r = At(p, path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(holder->Guns[i].get(), r->GetComponent<kit::Rifle>()) << "Guns in rifle order";
    EXPECT_EQ(r->tag(), "gun_used");
    EXPECT_EQ(r->activeSelf(), i == 0);
    auto* src = r->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_FALSE(src->playOnAwake);

    auto* anim = r->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    for (const char* clip : {"Idle", "Shoot", "Reload", "Bolt"}) EXPECT_NE(anim->GetState(clip), nullptr) << clip;
    // The lookups above are non-fatal, so a missing clip gets this far; without the guard it would
    // be dereferenced.
    if (anim->GetState("Idle") && anim->GetState("Reload") && anim->GetState("Bolt")) {
      EXPECT_EQ(anim->GetState("Idle")->wrapMode, WrapMode::Loop);
      // The tolerances accept a reload of 2.5 to 3.5 seconds and a bolt of 0.6 to 1.0.
      EXPECT_NEAR(anim->GetState("Reload")->length, 3.0, 0.5);
      EXPECT_NEAR(anim->GetState("Bolt")->length, 0.8, 0.2);
    }

    std::string name = "Rifle " + std::to_string(i);
    // The joined paths are temporaries that live until the end of this whole statement, so the
    // c_str() pointers hold while CheckAll runs. Building the table in a variable first would
    // leave them dangling.
    CheckAll(r, {
        {(name + "/Model").c_str(), "MeshRenderer", kOn, nullptr, "gun_used2"},
        {(name + "/MuzzlePoint").c_str(), ""},
        {(name + "/ShellSpawn").c_str(), ""},
        {(name + "/BulletSpawn").c_str(), ""},
    });
    // Each rifle has two Animation components to keep apart: the one on the rifle object checked
    // above, and this one on its Model child.
    auto* modelAnim = At(r, name + "/Model") ? At(r, name + "/Model")->GetComponent<Animation>() : nullptr;
    ASSERT_NE(modelAnim, nullptr);
    EXPECT_NE(modelAnim->GetState("Reload"), nullptr) << "the model's own reload";
  }

  // The holder's start keeps the first rifle up and the rig's camera is the main one.
  Frame(1.0 / 60);
  EXPECT_EQ(holder->CurrentGun, 0);
  // Unlike the activeSelf checks above, this needs every parent to be on as well, so it tells
  // whether the rifle is really up in the scene.
  EXPECT_TRUE(At(p, "Player/FPSCamera/GunView/Rifle 0")->activeInHierarchy());
  EXPECT_FALSE(At(p, "Player/FPSCamera/GunView/Rifle 1")->activeInHierarchy());
  // The child named "Main Camera" is off and untagged; FPSCamera, which carries the MainCamera
  // tag, must be the one found.
  EXPECT_EQ(Camera::main(), main);
}

TEST_F(ContentHud, ShellAndVisibleBulletTemplates) {
  GameObject* shell = Spawn("prefabs/player/shell");
  GameObject* bullet = Spawn("prefabs/player/visible_bullet");
  ASSERT_TRUE(shell && bullet);
  EXPECT_EQ(shell->name(), "Shell(Clone)");
  EXPECT_NE(shell->GetComponent("Rigidbody"), nullptr);
  EXPECT_NE(shell->GetComponent("MeshRenderer"), nullptr);
  EXPECT_EQ(bullet->name(), "Visible Bullet(Clone)");
  EXPECT_NE(bullet->GetComponent("PhysicalBullet"), nullptr);
}

TEST_F(ContentHud, HudHasEveryPieceTheMissionScriptsTake) {
  GameObject* h = Spawn("prefabs/hud/hud");
  ASSERT_NE(h, nullptr);
  CheckAll(h, {
      {"HUD", "Canvas"},
      {"HUD", "CanvasScaler"},
      {"HUD/FireButton", "Image", kOn},
      {"HUD/ZoomBar/ScrollReactMain", "ScrollRect", kOn},
      {"HUD/ZoomBar/ScrollReactMain/ZoomScrollbar", "Scrollbar", kOn},
      {"HUD/ZoomSlider", "Slider", kOn},
      {"HUD/ZoomButton", "Button", kOn},
      {"HUD/ZoomImage", "Image"},
      {"HUD/PauseButton", "Button", kOn},
      {"HUD/StealthButton", "Image", kOn},
      {"HUD/Scope", "Animation"},
      {"HUD/Scope", "Image"},
      {"HUD/Scope/#0", "Image"},
      {"HUD/Scope/#1/#0", "Text", kAny, "10 ft"},
      {"HUD/Crosshair", "Image", kOn},
      {"HUD/HeadshotImage", "Text", kOff, "HEADSHOT"},
      {"HUD/Bullets/Bullet 0", "Image", kOff},
      {"HUD/Bullets/Bullet 5", "Image", kOff},
      {"HUD/AmmoText", "Text", kOn, "1 / 2"},
      {"HUD/ReloadSound", "AudioSource", kOff},
      {"HUD/WhiteScreen", "Image", kOn},
      {"HUD/Top Bar Image", "Image", kOn},
      {"HUD/Timer", "", kOff},
      {"HUD/Timer/TimeText", "Text", kOn, "1:00"},
      {"HUD/WarningImage", "Image", kOff},
      {"HUD/PowerOuter", "Image", kOff},
      {"HUD/PowerOuter/PowerInner", "Image", kOn},
      {"HUD/NoAdsNotice", "", kOff},
      {"HUD/NoAdsNotice/Text", "Text", kOn, "No video available right now"},
  });
  EXPECT_EQ(h->GetComponent<Canvas>()->sortingOrder, 0);
  // Together with the rows for Bullet 0 and Bullet 5 this pins the row to six icons; the table
  // alone would not notice an extra one.
  EXPECT_EQ(At(h, "HUD/Bullets")->transform()->childCount(), 6);

  auto* slider = At(h, "HUD/ZoomSlider")->GetComponent<Slider>();
  // Whole numbers from 0 to 5 give the slider six zoom positions, starting at the lowest.
  EXPECT_TRUE(slider->wholeNumbers);
  EXPECT_FLOAT_EQ(slider->minValue, 0);
  EXPECT_FLOAT_EQ(slider->maxValue, 5);
  EXPECT_FLOAT_EQ(slider->value(), 0);

  auto* bar = At(h, "HUD/ZoomBar/ScrollReactMain/ZoomScrollbar")->GetComponent<Scrollbar>();
  EXPECT_EQ(bar->direction, SliderDirection::BottomToTop) << "bottom is 0";
  EXPECT_FLOAT_EQ(bar->value(), 0);
  // Compares the pointer, so the scroll view must drive this very scrollbar and not merely have
  // one of its own.
  EXPECT_EQ(At(h, "HUD/ZoomBar/ScrollReactMain")->GetComponent<ScrollRect>()->verticalScrollbar.get(), bar);

  auto* scope = At(h, "HUD/Scope");
  EXPECT_EQ(scope->GetComponent<Image>()->sprite, "ui/scope");
  EXPECT_NE(scope->GetComponent<Animation>()->GetState("Scope Image Animation"), nullptr);

  auto* white = At(h, "HUD/WhiteScreen")->GetComponent<Image>();
  // The object is on from the start, as the table requires, so a transparent colour is what keeps
  // it from covering the picture.
  EXPECT_FLOAT_EQ(white->color.a, 0);
  EXPECT_FALSE(white->raycastTarget) << "the fade must not swallow touches";
  EXPECT_FALSE(At(h, "HUD/FireButton")->GetComponent<Image>()->raycastTarget) << "the touch canvas takes the press";

  auto* inner = At(h, "HUD/PowerOuter/PowerInner")->GetComponent<Image>();
  EXPECT_EQ(inner->type, ImageType::Filled);

  // Switching the reload sound on is what plays it.
  GameObject* reload = At(h, "HUD/ReloadSound");
  auto* src = reload->GetComponent<AudioSource>();
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name(), "reload");
  EXPECT_FALSE(src->isPlaying());
  reload->SetActive(true);
  // No frame runs after SetActive, so playback has to begin within that call.
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(ContentHud, PanelsStartHiddenWithTheirButtons) {
  GameObject* c = Spawn("prefabs/hud/panels");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetComponent<Canvas>()->sortingOrder, 0);
  for (const char* panel : {"PausePanel", "PausePanelforOpenAd", "CompletePanel", "FailPanel", "ShopPanel",
                            "TopBar"}) {
    // A loop of its own, because these six need only exist and be off; the table below leaves the
    // state of the parts inside them mostly open.
    GameObject* g = At(c, std::string("CanvasOfPanel/") + panel);
    ASSERT_NE(g, nullptr) << panel;
    EXPECT_FALSE(g->activeSelf()) << panel;
  }
  CheckAll(c, {
      {"CanvasOfPanel/PausePanel/Resume", "Button"},
      {"CanvasOfPanel/PausePanel/Restart", "Button"},
      {"CanvasOfPanel/PausePanel/Home", "Button"},
      {"CanvasOfPanel/PausePanelforOpenAd/Resume", "Button"},
      {"CanvasOfPanel/CompletePanel/CompleteText", "Text"},
      {"CanvasOfPanel/CompletePanel/Reward", "Text"},
      {"CanvasOfPanel/CompletePanel/EnemyKills", "Text"},
      {"CanvasOfPanel/CompletePanel/Headshots", "Text"},
      {"CanvasOfPanel/CompletePanel/Total", "Text"},
      {"CanvasOfPanel/CompletePanel/Next", "Button"},
      {"CanvasOfPanel/CompletePanel/Restart", "Button"},
      {"CanvasOfPanel/CompletePanel/DoubleReward", "Button"},
      {"CanvasOfPanel/FailPanel/Title", "Text", kOn, "MISSION FAILED"},
      {"CanvasOfPanel/FailPanel/FailReason", "Text"},
      {"CanvasOfPanel/FailPanel/Restart", "Button"},
      {"CanvasOfPanel/FailPanel/Home", "Button"},
      {"CanvasOfPanel/FailPanel/Skip", "Button"},
      {"CanvasOfPanel/ShopPanel/Close", "Button"},
      {"CanvasOfPanel/CoinsText", "Text", kOn, "COINS :: 0"},
  });
  Transform* row = At(c, "CanvasOfPanel/CompletePanel/CoinRow")->transform();
  // Fatal, since GetChild is called for each of the 16 indices below.
  ASSERT_EQ(row->childCount(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FALSE(row->GetChild(i)->gameObject()->activeSelf()) << i;
    EXPECT_NE(row->GetChild(i)->gameObject()->GetComponent<Image>(), nullptr) << i;
  }
}

// Every active object below `root` with a component `type`.
std::vector<GameObject*> WithComponent(GameObject* root, const char* type) {
  std::vector<GameObject*> out;
  std::vector<Transform*> todo{root->transform()};
  while (!todo.empty()) {
    Transform* t = todo.back();
    todo.pop_back();
    // Skips the whole subtree, because nothing below a switched-off object is shown. Testing
    // activeSelf is enough here, as each object is reached only through active parents; parents
    // above the starting object are not looked at.
    if (!t->gameObject()->activeSelf()) continue;
    if (t->gameObject()->GetComponent(type)) out.push_back(t->gameObject());
    for (int i = 0; i < t->childCount(); ++i) todo.push_back(t->GetChild(i));
  }
  return out;
}

TEST_F(ContentHud, HudLeavesTheTouchButtonsFreeAndPanelsFitTheScreen) {
  GameObject* hud = Spawn("prefabs/hud/hud");
  GameObject* touch = Spawn("prefabs/ui/touch_controls");
  GameObject* panels = Spawn("prefabs/hud/panels");
  ASSERT_TRUE(hud && touch && panels);
  // Rectangles are read only after a frame has run with all three canvases in place.
  Frame(1.0 / 60);

  // The HUD draws above the touch canvas, so nothing of it that takes touches may cover a
  // touch button.
  std::vector<GameObject*> buttons = WithComponent(touch, "TouchButton");
  // With no buttons the overlap loop would have nothing to compare and would pass without testing
  // anything.
  ASSERT_FALSE(buttons.empty());
  for (GameObject* g : WithComponent(hud, "Graphic")) {
    // Graphics that ignore touches may lie over a button, as the press goes through them.
    if (!g->GetComponent<Graphic>()->raycastTarget) continue;
    Rect r = g->GetComponent<RectTransform>()->screenRect();
    for (GameObject* b : buttons)
      EXPECT_FALSE(r.Overlaps(b->GetComponent<RectTransform>()->screenRect())) << g->name() << " covers " << b->name();
  }

  // Each panel's buttons and texts lie inside its frame, and the frame inside the screen.
  const Rect screen{0, 0, 1280, 720};
  // Allows half a pixel on each side for rounding: against the 1280-wide screen a right edge at
  // 1280.4 passes and one at 1281 does not.
  auto inside = [](const Rect& in, const Rect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
           in.y + in.height <= out.y + out.height + 0.5f;
  };
  Transform* c = panels->transform();
  for (int i = 0; i < c->childCount(); ++i) {
    GameObject* panel = c->GetChild(i)->gameObject();
    // The panel serves as the root of this lookup, so the path has to begin with its own name.
    GameObject* frame = At(panel, panel->name() + "/Frame");
    if (!frame) continue;  // the top bar
    SCOPED_TRACE(panel->name());
    // Panels start hidden, so each is shown before its rectangles are read and hidden again
    // afterwards, which keeps only one open at a time.
    panel->SetActive(true);
    Rect f = frame->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(inside(f, screen));
    // Only direct children are measured; something nested deeper may reach past the frame
    // unnoticed.
    for (int k = 0; k < panel->transform()->childCount(); ++k) {
      GameObject* part = panel->transform()->GetChild(k)->gameObject();
      if (part == frame) continue;
      EXPECT_TRUE(inside(part->GetComponent<RectTransform>()->screenRect(), f)) << part->name();
    }
    panel->SetActive(false);
  }
}

}  // namespace
