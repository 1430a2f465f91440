// Scenes: loading by name and index, background loads, kept objects, destroys queued across a
// scene change, prefabs, scene-file errors.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::Frame;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using Events = std::vector<std::string>;

// Journals its hooks as label.Hook@frame, so a test can see which object went through which hook
// and when. Its fields are filled from scene and prefab files and cover the kinds of value a
// loader must handle: text, number, object reference and component reference.
class SceneProbe : public engine::Behaviour {
 public:
  std::string label = "?";
  int count = 0;
  Ref<GameObject> other;
  // May name an object that is going in the same scene change, which tests that nothing is
  // destroyed twice.
  Ref<GameObject> victim;  // destroyed from OnDestroy
  // Points to a component, not an object. In a copy it has to lead to the copy's own probe.
  Ref<SceneProbe> self;

  void Awake() override { Note(label, "Awake"); }
  void Start() override { Note(label, "Start"); }
  void LateUpdate() override { Note(label, "LateUpdate"); }
  void OnDisable() override { Note(label, "OnDisable"); }
  void OnDestroy() override {
    Note(label, "OnDestroy");
    engine::Destroy(victim);
  }
  static void Describe(engine::TypeBuilder<SceneProbe>& t) {
    // These strings are the keys the fixture files use and the error messages quote, so renaming
    // one means changing the fixtures with it.
    t.field("label", &SceneProbe::label)
        .field("count", &SceneProbe::count)
        .field("other", &SceneProbe::other)
        .field("victim", &SceneProbe::victim)
        .field("self", &SceneProbe::self);
  }
};
ENGINE_REGISTER(SceneProbe, engine::Behaviour);

// In the Update of frame `at`: a background load of build index 0, or (`now`) an immediate load
// of "Beta", after which it still reads its own fields.
class SceneSwitcher : public engine::Behaviour {
 public:
  // Frame counts start at 0, so -1 never matches and the switcher stays idle until a test sets a
  // frame.
  int64_t at = -1;
  bool now = false;
  // Points at the test's own variable, which has to outlive the switcher's Update. It is written
  // only on the background path, so a test that keeps to `now` or leaves `at` at -1 can leave it
  // null.
  std::shared_ptr<engine::AsyncOperation>* op = nullptr;
  void Update() override {
    if (engine::Time::frameCount() != at) return;
    if (!now) {
      *op = SceneManager::LoadSceneAsync(0);
      return;
    }
    SceneManager::LoadSceneNow("Beta");
    // By now the load has destroyed this object's scene. Reading name() works only because the
    // memory is kept until the frame is over.
    Note(name(), "after the load");
  }
};

// Gives null both for a missing object and for one without a probe, so tests can use it to check
// that something is absent.
SceneProbe* ProbeOf(const char* path) {
  GameObject* go = GameObject::Find(path);
  return go ? go->GetComponent<SceneProbe>() : nullptr;
}

class SceneTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The build list gives scenes their names and indices: Alpha is 0 and Beta is 1. It comes
    // after the base SetUp.
    SceneManager::LoadBuildList(Fixtures() / "build.json");
    // Prefab names such as "prefabs/turret" are looked up from this root.
    engine::Content::SetRoot(Fixtures());
  }
};

void ExpectActive(const char* name, int index) {
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), name);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), index);
}

TEST_F(SceneTest, LoadSceneByNameOrIndexTakesEffectAtTheEndOfTheFrame) {
  ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  SceneManager::LoadSceneNow("Alpha");
  ExpectActive("Alpha", 0);
  // Lets Alpha live through frame 1, so that the scene change below falls in frame 2 and the
  // journal holds only what belongs to it.
  Frame(kFrame);
  Journal().clear();

  SceneManager::LoadScene("Beta");
  // LoadScene only files the request; Alpha stays active until the frame has run.
  ExpectActive("Alpha", 0);
  Frame(kFrame);
  ExpectActive("Beta", 1);
  EXPECT_EQ(GameObject::Find("Local"), nullptr);
  ASSERT_NE(ProbeOf("Bee"), nullptr);
  // Alpha's objects had their whole frame before going.
  Events j = Journal();
  // An entry that is missing gives j.size(). The four comparisons form a chain whose last link is
  // below j.size(), so together they prove that every entry exists as well as their order.
  auto pos = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
  EXPECT_LT(pos("local.LateUpdate@2"), pos("local.OnDisable@2"));
  EXPECT_LT(pos("local.OnDisable@2"), pos("local.OnDestroy@2"));
  EXPECT_LT(pos("local.OnDestroy@2"), pos("bee.Awake@2"));
  EXPECT_LT(pos("bee.Awake@2"), long(j.size()));
  Frame(kFrame);
  // Bee wakes during the load at the end of frame 2, after that frame's Updates are over, so its
  // Start and first LateUpdate come in frame 3.
  EXPECT_EQ(JournalOf("bee."), (Events{"bee.Awake@2", "bee.Start@3", "bee.LateUpdate@3"}));

  SceneManager::LoadScene(0);
  Frame(kFrame);
  ExpectActive("Alpha", 0);

  // Unknown scenes are logged and change nothing.
  SceneManager::LoadScene("Gamma");
  SceneManager::LoadScene(7);
  Frame(kFrame);
  ExpectActive("Alpha", 0);
  EXPECT_TRUE(engine::LogContains("Gamma")) << LogText();
  EXPECT_TRUE(engine::LogContains("7")) << LogText();
  // An immediate load has a caller to answer to, so it throws where the queued requests above only
  // log.
  EXPECT_THROW(SceneManager::LoadSceneNow("Gamma"), std::runtime_error);
}

TEST_F(SceneTest, SceneChangeEmptiesRefsButKeptObjectsSurviveWithTheirRefs) {
  SceneManager::LoadSceneNow("Alpha");
  SceneProbe* keeper = ProbeOf("Keeper");
  ASSERT_NE(keeper, nullptr);
  // Held as Ref rather than as raw pointers, because the test asks after the scene change whether
  // the objects still exist.
  Ref<GameObject> local = GameObject::Find("Local");
  Ref<GameObject> keeperChild = GameObject::Find("Keeper/KeeperChild");
  ASSERT_TRUE(local && keeperChild);
  EXPECT_EQ(keeper->other, local);
  EXPECT_EQ(keeper->self.get(), keeper);
  // This reference runs from an object that will go to one that will stay, the reverse of
  // keeper->other.
  EXPECT_EQ(ProbeOf("Local")->other, keeperChild);
  // Given a component, this keeps its whole object with the children below it, as KeeperChild
  // shows further down.
  engine::DontDestroyOnLoad(keeper);
  Frame(kFrame);
  Journal().clear();

  SceneManager::LoadScene("Beta");
  Frame(kFrame);
  EXPECT_FALSE(local);
  EXPECT_FALSE(keeper->other) << "a kept object's reference into the old scene reads empty";
  EXPECT_EQ(keeper->self.get(), keeper);
  EXPECT_TRUE(keeperChild);
  EXPECT_EQ(GameObject::Find("Keeper/KeeperChild"), keeperChild.get());
  EXPECT_EQ(CountOf("local.OnDestroy@2"), 1);
  // Other goes with the scene and is also the victim that Local destroys from its OnDestroy, yet
  // its own hook may run only once.
  EXPECT_EQ(CountOf("other.OnDestroy@2"), 1);
  EXPECT_EQ(JournalOf("keeper."), Events{"keeper.LateUpdate@2"}) << "kept: no OnDisable or OnDestroy";
  ASSERT_EQ(SceneManager::OpenScenes().size(), 2u);
  // The active scene is listed first and the one holding the kept objects after it.
  EXPECT_EQ(SceneManager::OpenScenes()[0]->name(), "Beta");
  EXPECT_EQ(SceneManager::OpenScenes()[1]->name(), "DontDestroyOnLoad");
  Frames(3);  // objects destroyed while unloading are not touched again
  EXPECT_EQ(CountOf("other.OnDestroy@2"), 1);
}

TEST_F(SceneTest, DestroyRequestedBeforeAnImmediateLoadIsDropped) {
  SceneManager::LoadSceneNow("Alpha");
  // This leaves an entry in the destroy queue for an object that the load below destroys first.
  engine::Destroy(GameObject::Find("Other"));
  SceneManager::LoadSceneNow("Beta");
  // The queue is worked through in these frames and must find nothing left to do. The single
  // OnDestroy carries @0 because the load ran before any frame.
  Frames(2);
  EXPECT_EQ(CountOf("other.OnDestroy@0"), 1);
  ExpectActive("Beta", 1);
}

// However fast the worker reads the file, a background load is ready at the end of the first
// frame after its request, and active then if allowed.
TEST_F(SceneTest, BackgroundLoadIsReadyAtTheFrameAfterItsRequestAndHoldsUntilAllowed) {
  SceneManager::LoadSceneNow("Alpha");
  auto op = SceneManager::LoadSceneAsync("Beta");
  // Set before the first frame, since the scene would otherwise become active at that frame's end.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  Frame(kFrame);
  // 0.9 stands for loaded but not yet active; 1.0 comes only with activation. The value therefore
  // stays put through the five frames below, however long the hold lasts.
  ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  ExpectActive("Alpha", 0);
  EXPECT_EQ(ProbeOf("Bee"), nullptr);

  op->allowSceneActivation = true;
  // Allowing activation does nothing by itself; the change is made at the end of the next frame.
  Frame(kFrame);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  ExpectActive("Beta", 1);
  EXPECT_NE(ProbeOf("Bee"), nullptr);

  // An unknown scene gives an operation that is already done, not null, so code waiting on it does
  // not hang.
  auto bad = SceneManager::LoadSceneAsync("Gamma");
  EXPECT_TRUE(bad->isDone());
  EXPECT_TRUE(engine::LogContains("Gamma")) << LogText();

  // Asked for during frame 9 and allowed from the start: active at the end of frame 10.
  std::shared_ptr<engine::AsyncOperation> back;
  auto* asker = GameObject::Create("asker")->AddComponent<SceneSwitcher>();
  // Seven frames have run so far (1 + 5 + 1), so frame 9 is still ahead.
  asker->at = 9;
  asker->op = &back;
  while (engine::Time::frameCount() < 9) Frame(kFrame);
  ASSERT_TRUE(back);
  // The request came in the Update of frame 9. The end of that same frame is too early to activate
  // it, even if the file has been read by then.
  EXPECT_FALSE(back->isDone());
  ExpectActive("Beta", 1);
  Frame(kFrame);
  EXPECT_TRUE(back->isDone());
  ExpectActive("Alpha", 0);
}

// Destroys wait in the queue by id: a scene change in between, at the end of a frame or at once
// from a hook, leaves nothing dangling, and what is kept still goes at the end of the frame.
TEST_F(SceneTest, DestroysQueuedAcrossASceneChangeAreSafe) {
  for (bool now : {false, true}) {
    SCOPED_TRACE(now ? "loaded at once from a hook" : "loaded at the end of the frame");
    engine::ResetAll();
    // The build list is loaded again because the reset comes after SetUp has run.
    SceneManager::LoadBuildList(Fixtures() / "build.json");
    SceneManager::LoadSceneNow("Alpha");
    Ref<GameObject> keeper = GameObject::Find("Keeper");
    engine::DontDestroyOnLoad(keeper.get());
    Ref<GameObject> keptChild = GameObject::Find("Keeper/KeeperChild");
    Ref<GameObject> local = GameObject::Find("Local");
    // Created in Alpha, so the switcher's own scene is the one that goes.
    auto* sw = GameObject::Create("switcher")->AddComponent<SceneSwitcher>();
    // On the first pass `at` stays -1 and the switcher does nothing; the test asks for Beta
    // itself.
    sw->now = now;
    Frame(kFrame);  // Starts
    Journal().clear();
    // Queued in the scene that goes (Local destroys Other from its OnDestroy) and in the kept one.
    engine::Destroy(local.get());
    engine::Destroy(GameObject::Find("Other"));
    engine::Destroy(keptChild.get());
    // 0.01 s is less than one frame of 1/60 s, so this delayed destroy falls due in the very frame
    // of the scene change.
    engine::Destroy(GameObject::Find("switcher"), 0.01f);
    if (now) {
      const int64_t at = engine::Time::frameCount() + 1;
      // Names the next frame, so the load happens inside the switcher's Update with all four
      // destroys still queued.
      sw->at = at;
      Frame(kFrame);
      // The hook went on in its own object, destroyed under it and freed only after the frame.
      EXPECT_EQ(CountOf("switcher.after the load@" + std::to_string(at)), 1);
    } else {
      SceneManager::LoadScene("Beta");
      Frame(kFrame);
    }
    ExpectActive("Beta", 1);
    EXPECT_FALSE(local);
    EXPECT_FALSE(keptChild);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(JournalOf("local.OnDestroy").size(), 1u);
    // Other is up for destruction three times over: by the direct call, by Local's OnDestroy and
    // by the unload. It must still hear of it once.
    EXPECT_EQ(JournalOf("other.OnDestroy").size(), 1u);
    EXPECT_EQ(JournalOf("keeperchild.OnDestroy").size(), 1u);
    EXPECT_EQ(JournalOf("keeper.OnDestroy").size(), 0u);
    Frames(3);
    EXPECT_EQ(JournalOf("other.OnDestroy").size(), 1u);
    EXPECT_NE(ProbeOf("Bee"), nullptr);
  }
}

TEST_F(SceneTest, PrefabTemplateStaysOutOfPlayAndInstantiatesIntoTheScene) {
  GameObject* tpl = engine::data::LoadPrefab("prefabs/turret");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(engine::data::LoadPrefab("prefabs/turret"), tpl) << "loaded once";
  EXPECT_TRUE(tpl->isTemplate());
  EXPECT_FALSE(tpl->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("Turret"), nullptr);
  auto* tp = tpl->GetComponent<SceneProbe>();
  ASSERT_NE(tp, nullptr);
  // A reference inside the prefab is bound to the template's own Head; the copies below have to be
  // bound anew.
  EXPECT_EQ(tp->other.get(), tpl->transform()->Find("Head")->gameObject());
  EXPECT_EQ(tp->self.get(), tp);
  EXPECT_EQ(tp->count, 3);
  Frames(2);
  EXPECT_EQ(Journal(), Events{}) << "no hooks on a template";

  GameObject* a = engine::Instantiate(tpl);
  // The second copy is given a place of its own; the first takes the prefab's.
  GameObject* b = engine::Instantiate(tpl, engine::Vec3(5, 0, 0), engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(a->name(), "Turret(Clone)");
  EXPECT_EQ(a->tag(), "Turret");
  EXPECT_FALSE(a->isTemplate());
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->scene(), SceneManager::GetActiveScene());
  auto* ap = a->GetComponent<SceneProbe>();
  // References within the copied tree move to the copy. Had they been copied as they are, both
  // turrets would share the template's Head.
  EXPECT_EQ(ap->other.get(), a->transform()->Find("Head")->gameObject());
  EXPECT_EQ(ap->self.get(), ap);
  EXPECT_EQ(b->transform()->position(), engine::Vec3(5, 0, 0));
  // The template carries the same tag but is not found, since searches see only objects in play.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Turret"), (std::vector<GameObject*>{a, b}));
  Frame(kFrame);
  // Awake runs inside Instantiate, while the count still says 2. Start and LateUpdate follow in
  // frame 3, and each hook runs for both copies before the next hook begins.
  EXPECT_EQ(Journal(), (Events{"turret.Awake@2", "turret.Awake@2", "turret.Start@3", "turret.Start@3",
                               "turret.LateUpdate@3", "turret.LateUpdate@3"}));
}

TEST_F(SceneTest, PrefabInstanceInASceneOverridesAndEdits) {
  engine::Scene* scene = SceneManager::CreateScene("Prefabbed");
  engine::data::BuildScene(engine::data::ReadJsonFile(Fixtures() / "scene_prefab.json"), "scene_prefab.json", scene);
  GameObject* t1 = GameObject::Find("T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->tag(), "Turret");
  EXPECT_EQ(t1->transform()->localPosition(), engine::Vec3(1, 0, 0));
  ASSERT_EQ(t1->GetComponents<SceneProbe>().size(), 1u) << "components are merged by type";
  auto* p = t1->GetComponent<SceneProbe>();
  // The scene's value 9 replaces the prefab's 3, while the label, which the scene leaves alone,
  // still comes from the prefab.
  EXPECT_EQ(p->count, 9);
  EXPECT_EQ(p->label, "turret");
  EXPECT_EQ(p->other.get(), GameObject::Find("T1/Head"));
  EXPECT_EQ(GameObject::Find("T1/Head/Barrel")->tag(), "Gun");
  // An object outside the instance can refer to a part inside it by path.
  EXPECT_EQ(ProbeOf("Holder")->other.get(), GameObject::Find("T1/Head"));
  // The entry shows that Awake ran once and that the label was already filled in; earlier it would
  // have read "?.Awake".
  EXPECT_EQ(JournalOf("turret.Awake").size(), 1u);
}

TEST_F(SceneTest, PrefabReferencesNameTheTemplateItself) {
  GameObject* turret = engine::data::LoadPrefab("prefabs/turret");
  GameObject* spawner = engine::data::LoadPrefab("prefabs/spawner");
  // The same pointer comes back because a prefab is loaded once and shared.
  EXPECT_EQ(spawner->GetComponent<SceneProbe>()->other.get(), turret);
  GameObject* copy = engine::Instantiate(spawner);
  // The template lies outside the copied tree, so unlike the inner references above this one is
  // left as it is.
  EXPECT_EQ(copy->GetComponent<SceneProbe>()->other.get(), turret) << "a copy keeps pointing at the template";

  try {
    // The prefab leads back to itself. The loader must notice this and report the chain instead of
    // recursing without end.
    engine::data::LoadPrefab("prefabs/loop");
    ADD_FAILURE() << "no ContentError";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("prefab cycle: prefabs/loop -> prefabs/loop"), std::string::npos) << e.what();
  }
}

TEST_F(SceneTest, GeneratedFilesNameTheirGeneratorAtTheirTop) {
  // The scene and the prefab it instances both carry the field; nothing reads it.
  engine::Scene* scene = SceneManager::CreateScene("Generated");
  engine::data::BuildScene(engine::data::ReadJsonFile(Fixtures() / "generated.json"), "generated.json", scene);
  SceneProbe* p = ProbeOf("G1");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 5);
  EXPECT_EQ(p->other.get(), GameObject::Find("G1/Head"));
  // ReadJsonFile takes the key out at the top level, so the builder never meets it. Deeper down it
  // is an unknown field like any other, as the nested_generator case below shows.
  EXPECT_FALSE(engine::data::ReadJsonFile(Fixtures() / "generated.json").contains("generator"));
}

TEST_F(SceneTest, SceneFileErrorsNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* file;
    // Each of these has to occur somewhere in the message; the wording around them is free.
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"bad/unknown_class.json", {"unknown_class.json", "\"Root/Child\"", "NoSuchClass"}},
      {"bad/unknown_field.json", {"unknown_field.json", "\"Root\"", "SceneProbe", "\"colour\""}},
      {"bad/wrong_type.json", {"wrong_type.json", "\"Root/Arm\"", "\"count\"", "integer"}},
      {"bad/bad_reference.json", {"bad_reference.json", "\"Root\"", "\"other\"", "Root/Nope"}},
      {"bad/wrong_kind_reference.json", {"wrong_kind_reference.json", "\"Root\"", "\"self\"", "Root/Arm"}},
      {"bad/object_field.json", {"object_field.json", "\"Root/Lamp\"", "\"active\""}},
      {"bad/bad_instance.json", {"bad_instance.json", "\"T1\"", "\"count\""}},
      {"bad/missing_prefab.json", {"missing_prefab.json", "\"Root/Ghost\"", "\"prefab\"", "nothing"}},
      {"bad/prefab_reference.json", {"prefab_reference.json", "\"Root\"", "\"other\"", "nothing.json"}},
      {"bad/invalid.json", {"invalid.json", "JSON parse error at line 2"}},
      {"bad/nested_generator.json", {"nested_generator.json", "\"Root\"", "\"generator\"", "unknown field"}},
      {"bad/generator_not_string.json", {"generator_not_string.json", "\"generator\""}},
      {"bad/missing.json", {"missing.json", "cannot be read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    engine::Scene* scene = SceneManager::CreateScene("Bad");
    std::string message;
    try {
      std::filesystem::path file = Fixtures() / c.file;
      // Reading is inside the try as well, because a missing file or broken JSON fails there,
      // before any building starts.
      engine::data::BuildScene(engine::data::ReadJsonFile(file), file.string(), scene);
    } catch (const engine::ContentError& e) {
      message = e.what();
    }
    // An empty message means that nothing was thrown, so the checks after it would be pointless.
    ASSERT_FALSE(message.empty()) << "no ContentError";
    for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
    EXPECT_TRUE(scene->roots().empty()) << "nothing half-built stays";
  }
  // A bad prefab names the prefab's file.
  try {
    engine::data::LoadPrefab("prefabs/bad_turret");
    ADD_FAILURE() << "no ContentError";
  } catch (const engine::ContentError& e) {
    std::string m = e.what();
    // The prefab is asked for without an extension, but the message must name the actual file and
    // the path of the object within the prefab.
    for (const char* part : {"bad_turret.json", "\"BadTurret/Head\"", "\"other\"", "Nope"})
      EXPECT_NE(m.find(part), std::string::npos) << part << " in: " << m;
  }
  Frames(2);
  // No probe ran a hook, not even Awake, so objects built before the error was met were never
  // brought into play.
  EXPECT_EQ(Journal(), Events{});
}

}  // namespace
