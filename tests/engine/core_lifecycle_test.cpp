// Object lifecycle: hook order, activation, destruction and references, lookup, cloning.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::Frame;
using engine::GameObject;
using engine::Ref;
using engine::Time;
using Events = std::vector<std::string>;

// Notes each hook with its label and the frame number, which lets a test compare whole sequences.
// The label can come from a scene file through Describe or from the constructor; either way it is
// set before Awake, since Awake already writes it.
class LifeProbe : public engine::Behaviour {
 public:
  std::string label = "?";
  LifeProbe() = default;
  explicit LifeProbe(std::string l) : label(std::move(l)) {}
  void Awake() override { Note(label, "Awake"); }
  void OnEnable() override { Note(label, "OnEnable"); }
  void Start() override { Note(label, "Start"); }
  void Update() override { Note(label, "Update"); }
  void LateUpdate() override { Note(label, "LateUpdate"); }
  void OnDisable() override { Note(label, "OnDisable"); }
  void OnDestroy() override { Note(label, "OnDestroy"); }
  static void Describe(engine::TypeBuilder<LifeProbe>& t) { t.field("label", &LifeProbe::label); }
};
ENGINE_REGISTER(LifeProbe, engine::Behaviour);

// Creates "kid" with a probe in the Update (or the Start) of the given frame.
class LifeSpawner : public engine::Behaviour {
 public:
  // Has to be set before the first frame, as Start reads it once. AddComponent returns before
  // Start runs, so setting it on the returned pointer is early enough.
  bool inStart = false;
  void Start() override {
    if (inStart) Spawn();
  }
  void Update() override {
    // The frame check limits the Update variant to one kid, however many frames the test steps.
    if (!inStart && Time::frameCount() == 1) Spawn();
  }
  void Spawn() { GameObject::Create("kid")->AddComponent<LifeProbe>("kid"); }
};

// Destroys its target in Update and reports in LateUpdate whether the target still reads.
class LifeKiller : public engine::Behaviour {
 public:
  // A Ref and not a raw pointer, since the target dies during the test and the reference has to
  // turn empty by itself.
  Ref<GameObject> target;
  void Update() override {
    if (target) {
      // Destroy only queues the object, so the target still reads on the next line. From the
      // following frame on the Ref is empty and this branch is skipped.
      engine::Destroy(target);
      NotePlain(target ? "readable after Destroy" : "empty after Destroy");
    }
  }
  void LateUpdate() override { NotePlain(target ? "readable in LateUpdate" : "empty in LateUpdate"); }
};

// Carries no data; it gives the lookups by type something to find.
class LifeMark : public engine::Behaviour {};

class LifeThrower : public engine::Behaviour {
 public:
  // Left empty on purpose: reading through it in Update raises the error the test waits for.
  Ref<GameObject> missing;
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the number shows how often Update was entered, not how often it
    // finished.
    ++updates;
    (void)missing->name();
  }
};
ENGINE_REGISTER(LifeThrower, engine::Behaviour);

// The object starts as an active root and is then moved under the parent. Components that must not
// wake under an inactive parent therefore have to be added after this call.
GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Looks the others up while it wakes, as scripts do when they are created.
class LifeSeeker : public engine::Behaviour {
 public:
  // Notes what it can find at the moment it wakes. Both lookups skip inactive objects, so the
  // entry depends on how much of the scene is already active.
  void Awake() override {
    GameObject* player = GameObject::FindWithTag("Player");
    NotePlain(name() + " sees " + (player ? player->name() : "nobody") + ", " +
              (GameObject::Find("Late") ? "Late" : "no Late"));
  }
};
ENGINE_REGISTER(LifeSeeker, engine::Behaviour);

// A singleton whose second copy destroys itself while it wakes.
class LifeSingleton : public engine::Behaviour {
 public:
  // Static, so it outlasts a single test. It is a Ref, which turns empty when its object is
  // destroyed, and a later first copy can then take the place.
  static inline Ref<LifeSingleton> instance;
  void Awake() override {
    if (instance && instance.get() != this) {
      // Destroy takes effect later and this method would run on, so the return is needed to keep
      // the second copy from replacing instance.
      engine::Destroy(gameObject());
      return;
    }
    instance = this;
  }
  void Start() override { Note(name(), "Start"); }
  void Update() override { Note(name(), "Update"); }
  static void Describe(engine::TypeBuilder<LifeSingleton>& t) { t.static_field("instance", &LifeSingleton::instance); }
};
ENGINE_REGISTER(LifeSingleton, engine::Behaviour);

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, SceneFileRunsAwakeAndOnEnableAfterFieldsThenStartBeforeFirstUpdate) {
  engine::Scene* scene = engine::SceneManager::CreateScene("Life");
  // Built outside a frame, so the hooks run inside this call and carry frame number 0.
  engine::data::BuildScene(engine::data::ReadJsonFile(Fixtures() / "lifecycle.json"), "lifecycle.json", scene);
  // C is inactive: nothing yet. D's probe is disabled: it wakes, nothing more.
  EXPECT_EQ(Journal(), (Events{"A.Awake@0", "A.OnEnable@0", "B.Awake@0", "B.OnEnable@0", "D.Awake@0"}));
  Journal().clear();
  Frame(kFrame);
  // Every Start of the scene before any Update.
  ASSERT_EQ(Journal().size(), 6u);
  // Only the two Starts have their order pinned across objects. The other four entries are checked
  // per object, so the test does not depend on whether A or B updates first.
  EXPECT_EQ(Events(Journal().begin(), Journal().begin() + 2), (Events{"A.Start@1", "B.Start@1"}));
  EXPECT_EQ(JournalOf("A."), (Events{"A.Start@1", "A.Update@1", "A.LateUpdate@1"}));
  EXPECT_EQ(JournalOf("B."), (Events{"B.Start@1", "B.Update@1", "B.LateUpdate@1"}));
  Journal().clear();
  scene->roots()[0]->SetActive(true);  // already active: no hooks
  // Activation between frames wakes C at once, still under frame number 1, but its Start waits for
  // frame 2.
  scene->roots()[1]->SetActive(true);
  Frame(kFrame);
  EXPECT_EQ(JournalOf("C."), (Events{"C.Awake@1", "C.OnEnable@1", "C.Start@2", "C.Update@2", "C.LateUpdate@2"}));
  EXPECT_EQ(JournalOf("D."), Events{});
}

TEST_F(LifecycleTest, SceneFromBuildListWakesAtTheEndOfTheFrameAndStartsOnTheNext) {
  engine::SceneManager::SetBuildList({{"Life", Fixtures() / "lifecycle.json"}});
  engine::SceneManager::LoadScene("Life");
  // LoadScene only makes a request; the scene is built when the frame ends, hence "@1" on the
  // Awake entries and "@2" on Start.
  EXPECT_EQ(Journal(), Events{});
  Frame(kFrame);
  EXPECT_EQ(Journal(), (Events{"A.Awake@1", "A.OnEnable@1", "B.Awake@1", "B.OnEnable@1", "D.Awake@1"}));
  Journal().clear();
  Frame(kFrame);
  EXPECT_EQ(JournalOf("A."), (Events{"A.Start@2", "A.Update@2", "A.LateUpdate@2"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Life");
}

TEST_F(LifecycleTest, WholeSceneIsActiveWhenTheFirstAwakeRuns) {
  engine::SceneManager::SetBuildList({{"Seek", Fixtures() / "seek.json"}});
  engine::SceneManager::LoadSceneNow("Seek");
  // The first to wake already finds both Hero and Late. If objects were switched on one by one,
  // Civilian would see fewer of them.
  EXPECT_EQ(Journal(), (Events{"Civilian sees Hero, Late", "Gun sees Hero, Late", "Late sees Hero, Late"}));
}

TEST_F(LifecycleTest, ObjectDestroyedBeforeItsFirstFrameNeverStarts) {
  engine::SceneManager::SetBuildList({{"Twins", Fixtures() / "twins.json"}});
  engine::SceneManager::LoadScene("Twins");
  // Frame 1 loads the scene at its end, so First has two frames to live through: Start and Update
  // in frame 2, Update alone in frame 3.
  Frames(3);
  EXPECT_EQ(GameObject::Find("Second"), nullptr);
  EXPECT_EQ(LifeSingleton::instance->name(), "First");
  // Second was destroyed while it woke, and must not get a Start or Update before it goes.
  EXPECT_EQ(JournalOf("Second"), Events{});
  EXPECT_EQ(JournalOf("First."), (Events{"First.Start@2", "First.Update@2", "First.Update@3"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  GameObject::Create("spawner")->AddComponent<LifeSpawner>();
  // The kid wakes inside the spawner's Update in frame 1. It gets no LateUpdate in that frame,
  // because Start has to come first and waits for frame 2.
  Frames(2);
  EXPECT_EQ(JournalOf("kid."),
            (Events{"kid.Awake@1", "kid.OnEnable@1", "kid.Start@2", "kid.Update@2", "kid.LateUpdate@2"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringStartStartsInTheSamePass) {
  GameObject::Create("spawner")->AddComponent<LifeSpawner>()->inStart = true;
  // The pass that runs the Starts also picks up objects added while it runs, so the kid starts in
  // frame 1 and joins that frame's Update.
  Frame(kFrame);
  EXPECT_EQ(JournalOf("kid."),
            (Events{"kid.Awake@1", "kid.OnEnable@1", "kid.Start@1", "kid.Update@1", "kid.LateUpdate@1"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWaitsForActivation) {
  for (bool viaParent : {false, true}) {
    SCOPED_TRACE(viaParent ? "inactive parent" : "inactive self");
    // Both rounds need a fresh world and a frame count of 0, or the frame numbers expected below
    // would not match in the second one.
    engine::ResetAll();
    Journal().clear();
    GameObject* holder = GameObject::Create("holder");
    GameObject* go = viaParent ? Child(holder, "go") : holder;
    holder->SetActive(false);
    go->AddComponent<LifeProbe>("p");
    // activeSelf is the object's own switch and stays true when only the parent is off;
    // activeInHierarchy takes the parents into account.
    EXPECT_EQ(go->activeSelf(), viaParent);
    EXPECT_FALSE(go->activeInHierarchy());
    Frames(2);
    EXPECT_EQ(Journal(), Events{});
    holder->SetActive(true);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(Journal(), (Events{"p.Awake@2", "p.OnEnable@2"}));
    Frame(kFrame);
    EXPECT_EQ(Journal(), (Events{"p.Awake@2", "p.OnEnable@2", "p.Start@3", "p.Update@3", "p.LateUpdate@3"}));
  }
}

TEST_F(LifecycleTest, DisabledComponentWakesButWaitsForEnableToStart) {
  GameObject* go = GameObject::Create("go");
  // The object is inactive while the probe is added and disabled. Otherwise AddComponent would run
  // OnEnable before set_enabled(false) could prevent it.
  go->SetActive(false);
  auto* p = go->AddComponent<LifeProbe>("p");
  p->set_enabled(false);
  go->SetActive(true);
  Frames(2);
  EXPECT_EQ(Journal(), Events{"p.Awake@0"});
  p->set_enabled(true);
  Frame(kFrame);
  EXPECT_EQ(Journal(), (Events{"p.Awake@0", "p.OnEnable@2", "p.Start@3", "p.Update@3", "p.LateUpdate@3"}));
  Journal().clear();
  p->set_enabled(false);
  Frame(kFrame);
  p->set_enabled(true);
  Frame(kFrame);
  // The hooks for switching run at once, under the number of the last frame stepped. Start is
  // missing, as it runs once in a component's life, and frame 4 left no entry because the probe
  // was off.
  EXPECT_EQ(Journal(), (Events{"p.OnDisable@3", "p.OnEnable@4", "p.Update@5", "p.LateUpdate@5"}));
}

TEST_F(LifecycleTest, ActivationCascadesToChildrenWithoutRerunningAwakeOrStart) {
  GameObject* parent = GameObject::Create("P");
  parent->AddComponent<LifeProbe>("P");
  GameObject* child = Child(parent, "C");
  child->AddComponent<LifeProbe>("C");
  GameObject* grandchild = Child(child, "G");
  // G is switched off before its probe is added, so the probe has not woken when the parent is
  // toggled below and takes no part in it.
  grandchild->SetActive(false);
  grandchild->AddComponent<LifeProbe>("G");
  Frame(kFrame);
  Journal().clear();

  parent->SetActive(false);
  // The parent comes before the child, and the hooks run inside SetActive. The child's own switch
  // stays on, which is why it returns with the parent.
  EXPECT_EQ(Journal(), (Events{"P.OnDisable@1", "C.OnDisable@1"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Frame(kFrame);
  EXPECT_EQ(Journal().size(), 2u) << "no hooks while inactive";

  Journal().clear();
  parent->SetActive(true);
  Frame(kFrame);
  // Hooks go phase by phase over the objects: both Updates come before the first LateUpdate. No
  // Awake or Start is repeated.
  EXPECT_EQ(Journal(), (Events{"P.OnEnable@2", "C.OnEnable@2", "P.Update@3", "C.Update@3", "P.LateUpdate@3",
                               "C.LateUpdate@3"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());

  Journal().clear();
  grandchild->SetActive(true);
  Frame(kFrame);
  EXPECT_EQ(JournalOf("G."), (Events{"G.Awake@3", "G.OnEnable@3", "G.Start@4", "G.Update@4", "G.LateUpdate@4"}));

  // Moving under an inactive parent deactivates too.
  GameObject* shelf = GameObject::Create("shelf");
  shelf->SetActive(false);
  Journal().clear();
  // The move alone changes whether C and G are active in the hierarchy, so both get OnDisable at
  // once, without a call to SetActive on either.
  child->transform()->SetParent(shelf->transform());
  EXPECT_EQ(Journal(), (Events{"C.OnDisable@4", "G.OnDisable@4"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject* target = GameObject::Create("T");
  Ref<LifeProbe> probe = target->AddComponent<LifeProbe>("T");
  Ref<LifeProbe> childProbe = Child(target, "TC")->AddComponent<LifeProbe>("TC");
  Ref<GameObject> ref = target;
  GameObject::Create("K")->AddComponent<LifeKiller>()->target = ref;
  Frame(kFrame);
  // The target can be read for the rest of the frame that destroys it, and all references to it
  // and its child are empty once Frame returns.
  EXPECT_EQ(JournalOf("readable"), (Events{"readable after Destroy", "readable in LateUpdate"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(childProbe);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_THROW(ref->name(), engine::NullReferenceError);
  // The prefix "T" also matches "TC". The last four entries show that the whole tree is disabled,
  // parent first, before the first OnDestroy runs.
  EXPECT_EQ(JournalOf("T"), (Events{"T.Awake@0", "T.OnEnable@0", "TC.Awake@0", "TC.OnEnable@0", "T.Start@1",
                                    "TC.Start@1", "T.Update@1", "TC.Update@1", "T.LateUpdate@1", "TC.LateUpdate@1",
                                    "T.OnDisable@1", "TC.OnDisable@1", "T.OnDestroy@1", "TC.OnDestroy@1"}));
  Frame(kFrame);
  // In frame 2 the killer finds its Ref empty, skips Update's branch and reports once from
  // LateUpdate.
  EXPECT_EQ(JournalOf("empty in LateUpdate").size(), 1u);
}

// The destroy queue names objects by id: whatever went first, each object is destroyed once
// and nothing is touched after it went.
TEST_F(LifecycleTest, DestroyingTwiceOrParentAndChildInEitherOrderIsSafe) {
  // The lambdas capture nothing and so convert to a plain function pointer. All take the same
  // three arguments and leave those they do not need unnamed.
  struct Case {
    const char* what;
    void (*destroy)(GameObject* parent, GameObject* child, LifeProbe* childProbe);
  };
  const Case cases[] = {
      {"the parent twice", [](GameObject* p, GameObject*, LifeProbe*) { engine::Destroy(p); engine::Destroy(p); }},
      {"later, then now", [](GameObject* p, GameObject*, LifeProbe*) { engine::Destroy(p, 0.01f); engine::Destroy(p); }},
      {"child, then parent", [](GameObject* p, GameObject* c, LifeProbe*) { engine::Destroy(c); engine::Destroy(p); }},
      {"parent, then child", [](GameObject* p, GameObject* c, LifeProbe*) { engine::Destroy(p); engine::Destroy(c); }},
      {"child's component, then parent",
       [](GameObject* p, GameObject*, LifeProbe* cp) { engine::Destroy(cp); engine::Destroy(p); }},
      {"parent, then child's component",
       [](GameObject* p, GameObject*, LifeProbe* cp) { engine::Destroy(p); engine::Destroy(cp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world with no reset between them, so each builds its own tree and has to
    // leave none of it behind.
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<LifeProbe>("P");
    GameObject* child = Child(parent, "C");
    LifeProbe* childProbe = child->AddComponent<LifeProbe>("C");
    Ref<GameObject> p = parent, ch = child;
    Frame(kFrame);
    // Clearing after the first frame drops the OnEnable entries, which would otherwise match the
    // prefixes "P.On" and "C.On" counted below.
    Journal().clear();
    c.destroy(parent, child, childProbe);
    Frame(kFrame);
    EXPECT_FALSE(p);
    EXPECT_FALSE(ch);
    EXPECT_EQ(JournalOf("P.OnDestroy").size(), 1u);
    EXPECT_EQ(JournalOf("C.OnDestroy").size(), 1u);
    // p is empty by now, so this passes null to Destroy, which must do nothing.
    engine::Destroy(p.get());  // again, through the empty reference
    // More frames give an entry left in the queue, such as the delayed one of 0.01 s, the chance
    // to act on an object that is gone.
    Frames(3);
    EXPECT_EQ(JournalOf("P.On").size(), 2u) << "OnDisable and OnDestroy, once";
    EXPECT_EQ(JournalOf("C.On").size(), 2u);
  }
}

TEST_F(LifecycleTest, RefToADestroyedObjectStaysEmptyWhenItsSlotIsReused) {
  Ref<GameObject> old = GameObject::Create("old");
  engine::Destroy(old);
  Frame(kFrame);
  std::vector<GameObject*> fresh;
  // Several new objects make it likely that one takes the place of the destroyed one. The old
  // reference must not come alive and point to it.
  for (int i = 0; i < 8; ++i) fresh.push_back(GameObject::Create("new"));
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  auto* thrower = GameObject::Create("thrower")->AddComponent<LifeThrower>();
  GameObject::Create("bystander")->AddComponent<LifeProbe>("by");
  Frames(2);
  // Two updates in two frames: a hook that throws does not switch its component off. The
  // bystander, created after the thrower, also keeps its Update.
  EXPECT_EQ(thrower->updates, 2);
  EXPECT_EQ(JournalOf("by.Update").size(), 2u);
  // The log entry names the type, the hook and the object, which is what leads to the culprit.
  EXPECT_TRUE(engine::LogContains("LifeThrower.Update on \"thrower\"")) << LogText();
  EXPECT_TRUE(engine::LogContains("empty reference")) << LogText();
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  Ref<GameObject> ref = GameObject::Create("T");
  engine::Destroy(ref, 1.0f);
  // At 60 frames a second the delay of 1 s is 60 frames. 30 and 28 frames make 58 and the object
  // lives; 3 more make 61 and it is gone. The check avoids the exact 60th frame, where rounding
  // could decide.
  Frames(30);
  EXPECT_TRUE(ref);
  Time::timeScale = 0;
  Frames(60);
  EXPECT_TRUE(ref) << "held while time stands still";
  Time::timeScale = 1;
  Frames(28);  // 58 frames of scaled time
  EXPECT_TRUE(ref);
  Frames(3);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  GameObject* go = GameObject::Create("go");
  Ref<LifeProbe> p = go->AddComponent<LifeProbe>("p");
  Frame(kFrame);
  engine::Destroy(p.get());
  // Until the frame ends the reference still reads, although GetComponent no longer offers the
  // component.
  EXPECT_TRUE(p);
  EXPECT_EQ(go->GetComponent<LifeProbe>(), nullptr) << "a component being destroyed is not found";
  Journal().clear();
  Frame(kFrame);
  EXPECT_FALSE(p);
  EXPECT_EQ(JournalOf("p.On"), (Events{"p.OnDisable@2", "p.OnDestroy@2"}));
  // What is left is the component the object had before the probe was added.
  EXPECT_EQ(go->components().size(), 1u);
  Journal().clear();
  Frame(kFrame);
  EXPECT_EQ(Journal(), Events{});
}

TEST_F(LifecycleTest, LookupByNamePathTagAndType) {
  // The inactive object is created first and shares name, tag and component type with later ones,
  // so each lookup has to pass over it.
  GameObject* hiddenEnemy = GameObject::Create("Enemy");
  hiddenEnemy->set_tag("Foe");
  hiddenEnemy->AddComponent<LifeMark>();
  hiddenEnemy->SetActive(false);
  GameObject* e2 = GameObject::Create("Enemy");
  e2->set_tag("Foe");
  GameObject* group = GameObject::Create("Group");
  GameObject* e3 = Child(group, "Enemy");
  e3->set_tag("Foe");
  auto* mark3 = e3->AddComponent<LifeMark>();
  GameObject* late = GameObject::Create("Late");
  late->set_tag("Foe");
  GameObject* shut = Child(late, "Shut");
  shut->SetActive(false);
  // Inner itself is active and only its parent is off, so the path lookup has to look at the whole
  // chain.
  Child(shut, "Inner");

  EXPECT_EQ(GameObject::Find("Enemy"), e2) << "the inactive first match is skipped";
  EXPECT_EQ(GameObject::Find("Group/Enemy"), e3);
  EXPECT_EQ(GameObject::Find("Group/Nope"), nullptr);
  EXPECT_EQ(GameObject::Find("Late/Shut/Inner"), nullptr) << "under an inactive object";
  EXPECT_EQ(GameObject::Find("Nope"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Foe"), e2);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Foe"), (std::vector<GameObject*>{e2, e3, late}));
  EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
  EXPECT_EQ(GameObject::FindObjectOfType<LifeMark>(), mark3);
  // With true, inactive objects are searched too, and the hidden one comes first.
  EXPECT_EQ(GameObject::FindObjectOfType<LifeMark>(true), hiddenEnemy->GetComponent<LifeMark>());
  EXPECT_EQ(group->GetComponentInChildren<LifeMark>(), mark3);
  // The search towards the parents begins with the object itself.
  EXPECT_EQ(e3->GetComponentInParent<engine::Transform>(), e3->transform());

  e2->SetActive(false);
  // With e2 off, the bare name finds the one inside Group, so a name without a path is not limited
  // to root objects.
  EXPECT_EQ(GameObject::Find("Enemy"), e3);
  EXPECT_EQ(GameObject::FindWithTag("Foe"), e3);
}

// A part whose references point inside and outside its own object tree.
class LifeGunPart : public engine::Behaviour {
 public:
  int ammo = 0;
  // barrel will point inside the copied tree and outside beyond it; parts mixes both kinds in one
  // list. The copy has to treat each reference by where it points.
  Ref<GameObject> barrel, outside;
  Ref<LifeGunPart> self;
  std::vector<Ref<GameObject>> parts;
  // The object's name is part of the entry, so a clone's Awake can be told from the original's.
  void Awake() override { Note("gun", "Awake:" + name()); }
  static void Describe(engine::TypeBuilder<LifeGunPart>& t) {
    t.field("ammo", &LifeGunPart::ammo)
        .field("barrel", &LifeGunPart::barrel)
        .field("outside", &LifeGunPart::outside)
        .field("self", &LifeGunPart::self)
        .field("parts", &LifeGunPart::parts);
  }
};
ENGINE_REGISTER(LifeGunPart, engine::Behaviour);

TEST_F(LifecycleTest, InstantiateMakesADeepCopyWithInternalReferencesRemapped) {
  GameObject* target = GameObject::Create("Target");
  GameObject* mount = GameObject::Create("Mount");
  // With the mount at x = 10 and a local position of (1, 2, 3), the gun's world position differs
  // from its local one. The test needs this to see which of the two a clone keeps.
  mount->transform()->set_position({10, 0, 0});
  GameObject* gun = Child(mount, "Gun");
  gun->transform()->set_localPosition({1, 2, 3});
  gun->set_tag("Weapon");
  GameObject* barrel = Child(gun, "Barrel");
  GameObject* scope = Child(gun, "Scope");
  scope->SetActive(false);
  scope->AddComponent<LifeProbe>("scope");
  gun->AddComponent<LifeProbe>("sleeper")->set_enabled(false);
  auto* part = gun->AddComponent<LifeGunPart>();
  part->ammo = 7;
  part->barrel = barrel;
  part->outside = target;
  part->self = part;
  part->parts = {barrel, target};
  // The originals woke while they were set up; clearing here leaves just the hooks of the clone.
  Journal().clear();

  GameObject* clone = engine::Instantiate(gun);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Gun(Clone)");
  EXPECT_EQ(clone->tag(), "Weapon");
  EXPECT_EQ(clone->parent(), nullptr);
  // The clone has no parent, yet stands where the original stands in the world: its local position
  // is not simply carried over to the root.
  EXPECT_EQ(clone->transform()->position(), gun->transform()->position());
  ASSERT_EQ(clone->children().size(), 2u);
  GameObject* cBarrel = clone->children()[0];
  EXPECT_EQ(cBarrel->name(), "Barrel");
  EXPECT_FALSE(clone->children()[1]->activeSelf());
  auto* cpart = clone->GetComponent<LifeGunPart>();
  ASSERT_NE(cpart, nullptr);
  EXPECT_NE(cpart, part);
  EXPECT_EQ(cpart->ammo, 7);
  // References into the copied tree now lead to the copy's own objects, while outside still leads
  // to the original target. The list follows the same rule entry by entry.
  EXPECT_EQ(cpart->barrel.get(), cBarrel);
  EXPECT_EQ(cpart->outside.get(), target);
  EXPECT_EQ(cpart->self.get(), cpart);
  EXPECT_EQ(cpart->parts, (std::vector<Ref<GameObject>>{cBarrel, target}));
  // The original is untouched; the copy woke once, its inactive child not at all.
  EXPECT_EQ(part->barrel.get(), barrel);
  EXPECT_EQ(part->self.get(), part);
  // The scope's probe is missing from the journal because its object was copied as inactive.
  EXPECT_EQ(Journal(), (Events{"sleeper.Awake@0", "gun.Awake:Gun(Clone)@0"})) << "a disabled copy only wakes";
  EXPECT_FALSE(clone->GetComponent<LifeProbe>()->enabled());

  GameObject* placed = engine::Instantiate(gun, {4, 5, 6}, engine::Euler(0, 90, 0));
  EXPECT_NEAR(glm::distance(placed->transform()->position(), engine::Vec3(4, 5, 6)), 0, 1e-5);
  // A turn of 90 degrees about Y makes forward point along +X, so x is 1.
  EXPECT_NEAR(placed->transform()->forward().x, 1, 1e-5);

  GameObject* held = engine::Instantiate(gun, target->transform());
  EXPECT_EQ(held->parent(), target);
  // Given a parent, the clone keeps the local position and so moves with the new parent, unlike
  // the clone made without one.
  EXPECT_EQ(held->transform()->localPosition(), engine::Vec3(1, 2, 3));

  Frame(kFrame);
  // The original, clone, placed and held each carry the copied tag, and all four are still there
  // after a frame.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Weapon").size(), 4u);
}

}  // namespace
