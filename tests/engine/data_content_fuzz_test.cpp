// The content loaders under a seeded mutation loop. The corpus (tests/fixtures/data/corpus) is a
// small content folder: a scene, two prefabs (one instancing the other), a level template, the
// settings, a build list, an animator controller, a model and a material. Each input damages one
// of them, sometimes a second one too, and loads it: it must load, or be refused with a
// ContentError that names a damaged file; a crash, another exception or a sanitizer report fails.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>

#include "common/mutator.h"
#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/platform/settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/core_fixture.h"

namespace {

using engine::SceneManager;
namespace fs = std::filesystem;
namespace data = engine::data;

// What the corpus uses for references to objects and templates and for a button's operation.
class FuzzSpawner : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> target;
  float interval = 1;
  int count = 1;
  void Spawn() {}
  static void Describe(engine::TypeBuilder<FuzzSpawner>& t) {
    t.field("prefab", &FuzzSpawner::prefab)
        .field("target", &FuzzSpawner::target)
        .field("interval", &FuzzSpawner::interval)
        .field("count", &FuzzSpawner::count)
        .op("Spawn", &FuzzSpawner::Spawn);
  }
};
ENGINE_REGISTER(FuzzSpawner, engine::Behaviour);

struct Target {
  const char* file;  // below the content root
  std::function<void(const fs::path&)> load;
};
const Target kTargets[] = {
    {"scenes/street.json",
     [](const fs::path& f) { data::BuildScene(data::ReadJsonFile(f), f.string(), SceneManager::CreateScene("Street")); }},
    {"prefabs/guard.json", [](const fs::path&) { data::LoadPrefab("prefabs/guard"); }},
    {"prefabs/crate.json",
     [](const fs::path&) {
       SceneManager::CreateScene("Props");
       data::InstantiateFile("prefabs/crate");
     }},
    {"levels/level_1.json",
     [](const fs::path&) {
       SceneManager::CreateScene("Gameplay");
       data::InstantiateFile("levels/level_1");
     }},
    {"settings.json", [](const fs::path& f) { engine::Settings::Load(f); }},
    {"scenes/build.json", [](const fs::path& f) { SceneManager::LoadBuildList(f); }},
    {"anim/guard.json", [](const fs::path&) { engine::AnimatorController::Load("anim/guard.json"); }},
    {"models/crate.json", [](const fs::path&) { engine::Mesh::Load("models/crate"); }},
    {"materials/Crate.json", [](const fs::path&) { engine::Material::Load("Crate"); }},
};

fuzz::Dictionary ContentWords() {
  fuzz::Dictionary d;
  d.words = {
      // wrong types
      "null", "true", "[]", "{}", "\"\"", "\"x\"", "0", "-1", "[1, 2]", "[0, 0, 0, 0]", "{\"a\": 1}", "[[0]]",
      // keys of the formats
      "\"name\"", "\"children\"", "\"components\"", "\"prefab\"", "\"edits\"", "\"fields\"", "\"type\"",
      "\"generator\"", "\"objects\"", "\"parts\"", "\"states\"", "\"transitions\"", "\"conditions\"",
      "\"name\": \"A\",", "\"children\": [{\"name\": \"C\"}],",
      // references and paths, good and bad
      "\"prefab:prefabs/crate\"", "\"prefab:prefabs/guard\"", "\"prefab:prefabs/guard:Animator\"",
      "\"prefab:prefabs/nothing\"", "\"prefab:\"", "\"Characters/Guard 1\"", "\".\"", "\"./Head\"",
      "\"Head:Rigidbody\"", "\":\"", "\"//\"", "\"Head/../Head\"", "\"anim/guard.json\"", "\"models/crate\"",
      "\"prefabs/guard\"", "\"prefabs/crate\"", "\"levels/level_1\"", "\"scenes/street\"", "\"Crate\"",
      // objects that instance prefabs: cycles when a prefab takes one
      "{\"prefab\": \"prefabs/guard\"}", "{\"prefab\": \"prefabs/crate\", \"name\": \"C\"}",
      "{\"prefab\": \"prefabs/guard\", \"edits\": {\"Head\": {\"tag\": \"X\"}}}", "{\"prefab\": \"levels/level_1\"}",
      "{\"prefab\": \"scenes/street\"}", "{\"prefab\": \"prefabs/crate\", \"edits\": {\"Nope\": {}}}",
      // components
      "{\"type\": \"Rigidbody\"}", "{\"type\": \"Transform\", \"fields\": {}}", "{\"type\": \"Behaviour\"}",
      "{\"type\": \"Animator\", \"fields\": {\"controller\": \"anim/guard.json\"}}",
      "{\"type\": \"MeshRenderer\", \"fields\": {\"mesh\": \"models/crate\"}}",
      "{\"type\": \"FuzzSpawner\", \"fields\": {\"prefab\": \"prefab:prefabs/guard\", \"target\": \".\"}}",
      // text that is not ASCII
      "\"\\u00e9\\ud83d\\ude00\"", "\"\\ud800\"", "\"\xc3\xa9\"", "\"\xff\xfe\"",
  };
  d.nesting = {{"[", "]"}, {"{\"a\": ", "}"}, {"{\"name\": \"N\", \"children\": [", "]}"}};
  return d;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class ContentFuzzTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    root_ = fs::temp_directory_path() / ("sniper_content_fuzz_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::copy(fs::path(SNIPER_TEST_FIXTURES) / "data" / "corpus", root_, fs::copy_options::recursive);
    engine::Content::SetRoot(root_);
  }
  void TearDown() override {
    CoreTest::TearDown();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(ContentFuzzTest, DamagedFilesLoadOrAreRefusedNamingTheirFile) {
  std::map<std::string, std::string> pristine;
  for (const Target& t : kTargets) pristine[t.file] = Slurp(root_ / t.file);
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.file);
    engine::ResetAll();
    EXPECT_NO_THROW(t.load(root_ / t.file)) << "the corpus loads as it is";
  }

  constexpr uint64_t kSeed = 17;
  constexpr int kInputs = 4000;
  fuzz::Mutator mutator(kSeed, ContentWords());
  int loaded = 0, refused = 0, failures = 0;
  for (int i = 0; i < kInputs && failures < 5; ++i) {
    engine::ResetAll();
    const Target& t = kTargets[mutator.Below(std::size(kTargets))];
    std::vector<std::string> damaged = {t.file};
    if (mutator.Below(8) == 0) damaged.push_back(kTargets[mutator.Below(std::size(kTargets))].file);
    for (const std::string& f : damaged) Put(root_ / f, mutator.Mutate(pristine[f]));

    std::string failure;
    try {
      t.load(root_ / t.file);
      ++loaded;
    } catch (const engine::ContentError& e) {
      ++refused;
      const std::string what = e.what();
      bool named = false;
      for (const std::string& f : damaged) named |= what.find(fs::path(f).replace_extension().string()) != std::string::npos;
      if (!what.starts_with(root_.string()) || !named) failure = "the error names no damaged file: " + what;
    } catch (const std::exception& e) {
      failure = std::string("not a ContentError: ") + e.what();
    }
    if (!failure.empty()) {
      ++failures;
      ADD_FAILURE() << "input " << i << " (seed " << kSeed << "), " << t.file << " damaged: " << failure.substr(0, 2000)
                    << "\n--- " << damaged.front() << ":\n"
                    << Slurp(root_ / damaged.front()).substr(0, 2000);
    }
    for (const std::string& f : damaged) Put(root_ / f, pristine[f]);
  }
  // The loop reaches both outcomes: most inputs are refused, some still load.
  EXPECT_GT(loaded, kInputs / 100);
  EXPECT_GT(refused, kInputs / 2);
}

}  // namespace
