// Damaged and absurd content files: every loader stops with one error that names the file, the
// object and the field, and the cause; nothing crashes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/platform/settings.h"
#include "engine/platform/video_player.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::ContentError;
using engine::SceneManager;
namespace fs = std::filesystem;
namespace data = engine::data;

// Gives the damaged files a component to name by its type: `speed` carries numbers that are out of
// range, and `other` holds a "prefab:" reference, which lets two templates form a cycle without
// instancing each other.
class ContentProbe : public engine::Behaviour {
 public:
  float speed = 0;
  engine::Ref<engine::GameObject> other;
  static void Describe(engine::TypeBuilder<ContentProbe>& t) {
    t.field("speed", &ContentProbe::speed).field("other", &ContentProbe::other);
  }
};
ENGINE_REGISTER(ContentProbe, engine::Behaviour);

// Counts occurrences that do not overlap, resuming behind each hit. `part` must not be empty, or
// the search would not advance. The tests compare the result with 1, so a missing cause and a
// repeated one both fail.
size_t Count(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

// Each test writes its files into a content root of its own.
class BadContentTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("sniper_bad_content_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left a folder with the same name, and its files would mix with this
    // test's.
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Content::SetRoot(root_);
  }
  void TearDown() override {
    CoreTest::TearDown();
    fs::remove_all(root_);
  }

  // Creates the folders on the way and returns the full path, which is what the errors are
  // compared with. Binary mode keeps the text byte for byte, and the temporary stream closes at
  // the end of its statement, so a loader that runs next sees the whole file.
  fs::path Write(const std::string& rel, const std::string& text) {
    fs::path file = root_ / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // The ContentError `load` throws; any other exception fails the test.
  static std::string ErrorOf(const std::function<void()>& load) {
    // Only a ContentError is caught; anything else passes through to the test framework. A load
    // that succeeds is a failure too, and the empty string returned then matches none of the
    // expected mentions.
    try {
      load();
    } catch (const ContentError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no ContentError";
    return "";
  }

  fs::path root_;
};

// Every reader of content JSON, by the file it reads.
struct Loader {
  const char* name;
  const char* file;  // below the content root
  // Receives the full path of the file. Loaders that take a content name ignore it and find the
  // same file below the root set in SetUp.
  std::function<void(const fs::path&)> load;
};
const Loader kLoaders[] = {
    {"scene", "scenes/street.json",
     [](const fs::path& f) { data::BuildScene(data::ReadJsonFile(f), f.string(), SceneManager::CreateScene("Bad")); }},
    {"prefab", "prefabs/crate.json", [](const fs::path&) { data::LoadPrefab("prefabs/crate"); }},
    {"level template", "levels/level_1.json",
     [](const fs::path&) {
       SceneManager::CreateScene("Gameplay");
       data::InstantiateFile("levels/level_1");
     }},
    {"settings", "settings.json", [](const fs::path& f) { engine::Settings::Load(f); }},
    {"build list", "scenes/build.json", [](const fs::path& f) { SceneManager::LoadBuildList(f); }},
    {"animator controller", "anim/guard.json", [](const fs::path&) { engine::AnimatorController::Load("anim/guard.json"); }},
    {"model", "models/crate.json", [](const fs::path&) { engine::Mesh::Load("models/crate"); }},
    {"material", "materials/Crate.json", [](const fs::path&) { engine::Material::Load("Crate"); }},
    {"video clip", "video/intro.json", [](const fs::path&) { engine::VideoPlayer::LoadClip("intro"); }},
};

// Runs each loader against each fault, 9 x 4 = 36 pairs, so a new entry in kLoaders is covered
// without further code.
TEST_F(BadContentTest, EveryLoaderNamesTheFileAndTheCause) {
  struct Fault {
    const char* name;
    // Puts the fault at `rel`, a path below the content root, as a file or as a folder.
    std::function<void(const std::string& rel)> make;
    // Texts that must each occur exactly once in the error.
    std::vector<std::string> cause;
  };
  const Fault faults[] = {
      {"a number too large for JSON",
       [this](const std::string& rel) { Write(rel, "{\n  \"name\": \"A\",\n  \"x\": [0, 1e999]\n}\n"); },
       {"line 3, column 12", "number overflow parsing '1e999'"}},
      {"nesting 5000 deep",
       [this](const std::string& rel) { Write(rel, std::string(5000, '[') + std::string(5000, ']')); },
       {"line 1, column 513", "nesting deeper than 512 levels"}},
      {"a folder for the file",
       [this](const std::string& rel) { fs::create_directories(root_ / rel); },
       {"is a folder"}},
      {"a syntax error", [this](const std::string& rel) { Write(rel, "{\n  \"name\": \"A\",\n}"); },
       {"line 3, column 1", "syntax error"}},
  };
  for (const Loader& l : kLoaders)
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(l.name) + ", " + f.name);
      engine::ResetAll();
      // Needed between faults: one puts a folder where the others put a file, and neither can
      // replace the other in place.
      fs::remove_all(root_);
      f.make(l.file);
      const fs::path file = root_ / l.file;
      std::string error = ErrorOf([&] { l.load(file); });
      EXPECT_TRUE(error.starts_with(file.string() + ": ")) << error;
      // The file name may appear only in the prefix; an outer loader that added it again while
      // passing the error on would make it two.
      EXPECT_EQ(Count(error, file.filename().string()), 1u) << error;
      for (const std::string& c : f.cause) EXPECT_EQ(Count(error, c), 1u) << c << " in: " << error;
    }
}

// Wraps `leaf` in `depth` objects named A, each the only child of the one before: depth 2 gives A,
// A, leaf. The leaf therefore sits at level depth + 1.
std::string Nested(int depth, const std::string& leaf) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "A", "children": [)";
  s += leaf;
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

// The object path of the A at level `depth` in a Nested tree, counted from 1: PathOf(3) is
// "A/A/A".
std::string PathOf(int depth) {
  std::string p = "A";
  for (int i = 1; i < depth; ++i) p += "/A";
  return p;
}

// Two limits are at work: the JSON reader's on brackets and the scene builder's on objects. Both
// must stop the load with an ordinary error before recursion can exhaust the stack.
TEST_F(BadContentTest, DeepNestingStopsWithTheFileAndTheObjectPath) {
  struct Case {
    const char* name;
    std::string scene;
    std::string crate;  // prefabs/crate.json
    std::vector<std::string> mentions;
  };
  const std::string leaf = R"({"name": "Leaf"})";
  // Each object costs two JSON levels, its braces and its children array. 5000 objects therefore
  // fail in the parser, while 150 need about 300 levels, pass it, and fail at the 101st object.
  // The depth carries on into a prefab: 60 objects, the instance and 40 inside the crate make 101.
  // The quotes around each path pin its exact length.
  const Case cases[] = {
      {"children 5000 deep", Nested(5000, leaf), "", {"street.json: JSON parse error at line 1", "nesting deeper than"}},
      {"children 150 deep",
       Nested(150, leaf),
       "",
       {"street.json: object \"" + PathOf(101) + "\": objects nest more than 100 deep"}},
      {"60 deep, then a prefab 60 deep",
       Nested(60, R"({"prefab": "prefabs/crate"})"),
       Nested(60, leaf),
       {"street.json: object \"" + PathOf(60) + "/(prefab instance)\": ",
        "crate.json: object \"" + PathOf(40) + "\": objects nest more than 100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetAll();
    fs::path file = Write("scenes/street.json", R"({"name": "Street", "objects": [)" + c.scene + "]}");
    if (!c.crate.empty()) Write("prefabs/crate.json", c.crate);
    // Created outside the load so that its roots can be inspected after the exception.
    engine::Scene* scene = SceneManager::CreateScene("Deep");
    // Reading belongs inside the callback, because the 5000 deep case already throws there.
    std::string error = ErrorOf([&] { data::BuildScene(data::ReadJsonFile(file), file.string(), scene); });
    for (const std::string& m : c.mentions) EXPECT_EQ(Count(error, m), 1u) << m << " in: " << error.substr(0, 2000);
    EXPECT_TRUE(scene->roots().empty()) << "nothing half-built stays";
  }
}

// Here the JSON itself is valid: 1e300 fits a double, so the parser accepts it and the loader has
// to refuse it when it reads the field.
TEST_F(BadContentTest, AbsurdNumbersNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* file;
    std::string text;
    std::function<void(const fs::path&)> load;
    std::vector<std::string> mentions;
  };
  auto scene = [](const fs::path& f) { data::BuildScene(data::ReadJsonFile(f), f.string(), SceneManager::CreateScene("Far")); };
  // Places `arm`, a list of JSON members without braces, inside a child object, so that the error
  // has to give the path Root/Arm and not just a name.
  auto street = [](const std::string& arm) {
    return R"({"name": "Street", "objects": [{"name": "Root", "children": [{"name": "Arm", )" + arm + "}]}]}";
  };
  // 1e300 and 1e39 exceed what a float can hold. -2e7 would fit one, so that case shows that the
  // accepted range for a scale is narrower than the type.
  const Case cases[] = {
      {"scenes/street.json", street(R"("position": [0, 1e300, 0])"), scene,
       {"street.json", "object \"Root/Arm\"", "field \"position\"", "1e+300 is out of range"}},
      {"scenes/street.json", street(R"("scale": [1, -2e7, 1])"), scene,
       {"object \"Root/Arm\"", "field \"scale\"", "-20000000.0 is out of range"}},
      {"scenes/street.json", street(R"("rotation": [0, 0, 1e39])"), scene, {"object \"Root/Arm\"", "field \"rotation\""}},
      {"scenes/street.json", street(R"("components": [{"type": "ContentProbe", "fields": {"speed": -1e300}}])"), scene,
       {"object \"Root/Arm\", component ContentProbe, field \"speed\"", "-1e+300 is out of range"}},
      {"models/crate.json", R"({"parts": [{"primitive": "Cube", "position": [1e300, 0, 0]}]})",
       [](const fs::path&) { engine::Mesh::Load("models/crate"); },
       {"crate.json", "parts[0]", "field \"position\"", "1e+300 is out of range"}},
      {"anim/guard.json", R"({"states": [{"name": "Idle", "length": 1e300}]})",
       [](const fs::path&) { engine::AnimatorController::Load("anim/guard.json"); },
       {"guard.json", "states[0] \"Idle\"", "field \"length\"", "out of range"}},
      {"materials/Crate.json", R"({"floats": {"_Glossiness": 1e300}})",
       [](const fs::path&) { engine::Material::Load("Crate"); }, {"Crate.json", "\"_Glossiness\"", "out of range"}},
      {"video/intro.json", R"({"duration": 1e300})", [](const fs::path&) { engine::VideoPlayer::LoadClip("intro"); },
       {"intro.json", "field \"duration\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::ResetAll();
    fs::path file = Write(c.file, c.text);
    std::string error = ErrorOf([&] { c.load(file); });
    EXPECT_TRUE(error.starts_with(file.string() + ": ")) << error;
    for (const std::string& m : c.mentions) EXPECT_EQ(Count(error, m), 1u) << m << " in: " << error;
  }
  // Values at the bounds still load.
  engine::ResetAll();
  // A limit on magnitude must not catch small values, hence the scale of 1e-9. One million is
  // exact in a float, so the position can be compared for equality.
  fs::path file = Write("scenes/street.json", street(R"("position": [1e6, -1e6, 0], "scale": [1e-9, 1, 1])"));
  data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Wide"));
  EXPECT_EQ(engine::GameObject::Find("Root/Arm")->transform()->localPosition(), engine::Vec3(1e6f, -1e6f, 0));
}

// Compares the complete message, so extra context or a second report of the same cycle fails as
// well.
TEST_F(BadContentTest, APrefabCycleIsReportedOnceWithItsMembers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void()> load;
    std::string error;  // below the content root
  };
  // Closes the cycle for the first two cases. The instance has a name of its own, which is why the
  // path reads B/InnerA.
  const std::string b = R"({"name": "B", "children": [{"prefab": "prefabs/a", "name": "InnerA"}]})";
  // The error belongs to the file whose reference closes the cycle: prefabs/b.json for a -> b ->
  // a, prefabs/a.json when a instances itself. The chain starts at the first prefab entered, so
  // the scene that leads there is not part of it. The last case reaches the same check through
  // component fields instead of children.
  const Case cases[] = {
      {"a instances b, b instances a",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b"}]})"}, {"prefabs/b.json", b}},
       [] { data::LoadPrefab("prefabs/a"); },
       "prefabs/b.json: object \"B/InnerA\": prefab cycle: prefabs/a -> prefabs/b -> prefabs/a"},
      {"a scene instancing the pair",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b"}]})"},
        {"prefabs/b.json", b},
        {"scenes/s.json", R"({"objects": [{"name": "Root", "children": [{"prefab": "prefabs/a"}]}]})"}},
       [this] {
         fs::path f = root_ / "scenes/s.json";
         data::BuildScene(data::ReadJsonFile(f), f.string(), SceneManager::CreateScene("S"));
       },
       "prefabs/b.json: object \"B/InnerA\": prefab cycle: prefabs/a -> prefabs/b -> prefabs/a"},
      {"a prefab that instances itself",
       {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/a", "name": "Again"}]})"}},
       [] { data::LoadPrefab("prefabs/a"); },
       "prefabs/a.json: object \"A/Again\": prefab cycle: prefabs/a -> prefabs/a"},
      {"references to each other's templates",
       {{"prefabs/a.json", R"({"name": "A", "components": [{"type": "ContentProbe", "fields": {"other": "prefab:prefabs/b"}}]})"},
        {"prefabs/b.json", R"({"name": "B", "components": [{"type": "ContentProbe", "fields": {"other": "prefab:prefabs/a"}}]})"}},
       [] { data::LoadPrefab("prefabs/a"); },
       "prefabs/b.json: object \"B\", component ContentProbe, field \"other\": reference \"prefab:prefabs/a\": "
       "prefab cycle: prefabs/a -> prefabs/b -> prefabs/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetAll();
    // The cases reuse file names, so each starts with only the files it lists.
    fs::remove_all(root_);
    for (const auto& [rel, text] : c.files) Write(rel, text);
    // Joining with `/` only puts the root in front; the slashes and arrows later in the message
    // stay as written.
    EXPECT_EQ(ErrorOf(c.load), (root_ / c.error).string());
  }
}

}  // namespace
