// Reflection: fields, properties, operations by name and static fields.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/core_fixture.h"

namespace reflecttest {
// Dark and Light have the values 1 and 4 with a gap between them, so a listed number can be told
// from an unlisted one: 1 loads as Dark, while 2 is refused.
enum class Shade { Dark = 1, Light = 4 };
// Gets no name list, unlike Shade, so it exercises loading an enum from its bare number: 1 gives
// B.
enum class Plain { A, B };
}  // namespace reflecttest
// The named enum test looks for these names, in this order, in the error text, so a change here
// may need the same change there.
ENGINE_ENUM_NAMES(reflecttest::Shade, {"Dark", reflecttest::Shade::Dark}, {"Light", reflecttest::Shade::Light});

namespace {

using namespace coretest;
using engine::Frame;
using engine::GameObject;
using engine::OpInfo;
using engine::Ref;
namespace Registry = engine::Registry;
using engine::Value;

// Supplies one field and one operation that ReflectProbe inherits without describing them again,
// so lookups through the derived type can be checked to reach the base's entries.
class ReflectBase : public engine::Behaviour {
 public:
  int baseHits = 0;
  void BaseOp() { ++baseHits; }
  static void Describe(engine::TypeBuilder<ReflectBase>& t) {
    t.field("baseHits", &ReflectBase::baseHits).op("BaseOp", &ReflectBase::BaseOp);
  }
};
ENGINE_REGISTER(ReflectBase, engine::Behaviour);

// The starting values of the described members are the expected texts in the tests below, so
// changing a default here means changing those tables too.
class ReflectProbe : public ReflectBase {
 public:
  // Has no name list, so a Mode reads as its number; Alert is 1, and the field test expects "1".
  enum class Mode { Idle, Alert };
  int hp = 100;
  float speed = 2.5f;
  bool armed = true;
  std::string title = "Sniper";
  engine::Vec3 offset{1, 2, 3};
  engine::Color tint{1, 0, 0, 1};
  Mode mode = Mode::Alert;
  Ref<GameObject> target;
  std::vector<int> ammo{5, 7};
  // Each plain operation of this class writes its name and argument here. Tests clear it before a
  // call, so an empty string afterwards proves that no method body ran.
  std::string lastCall;
  // Goes up once before Patrol suspends and once after it resumes: 1 means waiting, 2 means
  // finished.
  int routines = 0;

  // The reset test overwrites these statics and expects 12, "menu" and an empty reference back.
  static inline int TotalEnemies = 12;
  static inline std::string stage = "menu";
  static inline Ref<ReflectProbe> instance;

  Ref<GameObject> aim() const { return aim_; }
  void set_aim(Ref<GameObject> g) { aim_ = g; }
  float range() const { return range_; }
  // Clamping makes the setter's work visible: a loaded -3 ends as 0, where a direct write to
  // range_ would leave -3.
  void set_range(float r) { range_ = r < 0 ? 0 : r; }

  void Fire() { lastCall = "Fire()"; }
  void SetHp(int v) { lastCall = "SetHp(" + std::to_string(v) + ")"; }
  // fmt prints the shortest form of the number, so 2 gives "SetSpeed(2)", where std::to_string
  // would give "2.000000".
  void SetSpeed(float v) { lastCall = "SetSpeed(" + fmt::format("{}", v) + ")"; }
  void Arm(bool v) { lastCall = std::string("Arm(") + (v ? "true" : "false") + ")"; }
  void Rename(const std::string& v) { lastCall = "Rename(" + v + ")"; }
  // Returns a value so that an operation with a result is registered and called by name as well;
  // the tests check only lastCall, not the 3.
  int Score() {
    lastCall = "Score()";
    return 3;
  }
  // The part before co_await runs within the call itself, so the test sees routines at 1 before a
  // frame has passed; the second increment needs the next frame.
  engine::Routine Patrol() {
    ++routines;
    co_await engine::NextFrame{};
    ++routines;
  }

  // The aim and range entries go through getter and setter pairs because their storage is private
  // and writes to range must pass the clamp.
  static void Describe(engine::TypeBuilder<ReflectProbe>& t) {
    t.field("hp", &ReflectProbe::hp)
        .field("speed", &ReflectProbe::speed)
        .field("armed", &ReflectProbe::armed)
        .field("title", &ReflectProbe::title)
        .field("offset", &ReflectProbe::offset)
        .field("tint", &ReflectProbe::tint)
        .field("mode", &ReflectProbe::mode)
        .field("target", &ReflectProbe::target)
        .field("ammo", &ReflectProbe::ammo)
        .property("aim", &ReflectProbe::aim, &ReflectProbe::set_aim)
        .property("range", &ReflectProbe::range, &ReflectProbe::set_range)
        .op("Fire", &ReflectProbe::Fire)
        .op("SetHp", &ReflectProbe::SetHp)
        .op("SetSpeed", &ReflectProbe::SetSpeed)
        .op("Arm", &ReflectProbe::Arm)
        .op("Rename", &ReflectProbe::Rename)
        .op("Score", &ReflectProbe::Score)
        .op("Patrol", &ReflectProbe::Patrol)
        .static_field("TotalEnemies", &ReflectProbe::TotalEnemies)
        .static_field("stage", &ReflectProbe::stage)
        .static_field("instance", &ReflectProbe::instance);
  }

 private:
  Ref<GameObject> aim_;
  float range_ = 50;
};
ENGINE_REGISTER(ReflectProbe, ReflectBase);

using ReflectTest = CoreTest;

TEST_F(ReflectTest, RegistryDescribesClassesAndTheirBases) {
  const engine::TypeInfo* t = Registry::Find("ReflectProbe");
  ASSERT_NE(t, nullptr);
  // Compares addresses, so the lookup by name and the lookup by C++ type must give the very same
  // TypeInfo, not equal copies.
  EXPECT_EQ(t, engine::TypeOf<ReflectProbe>());
  EXPECT_EQ(t->base, Registry::Find("ReflectBase"));
  EXPECT_TRUE(t->IsA(*Registry::Find("Behaviour")));
  EXPECT_FALSE(Registry::Find("ReflectBase")->IsA(*t));
  EXPECT_EQ(Registry::Find("NoSuchClass"), nullptr);

  GameObject* go = GameObject::Create("go");
  engine::Component* c = go->AddComponent(*t);
  // AddComponent with a TypeInfo returns a plain Component pointer; the cast proves that the real
  // subclass was built.
  ASSERT_NE(dynamic_cast<ReflectProbe*>(c), nullptr);
  EXPECT_EQ(c->type(), t);
  EXPECT_EQ(go->GetComponent("ReflectBase"), c) << "a base class name finds the subclass";
  EXPECT_EQ(go->GetComponent("Transform"), go->transform());

  std::vector<std::string> names;
  t->ForEachField([&](const engine::FieldInfo& f) { names.push_back(f.name); });
  // Stops the test here if nothing was listed, because front() on an empty vector is undefined.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "baseHits") << "base fields first";
}

// Compares the text form of each value, so one table can cover numbers, strings, lists and
// objects. Strings come out in quotes, which keeps them distinct from numbers and booleans.
TEST_F(ReflectTest, FieldsAndPropertiesReadThroughTypeInfo) {
  GameObject* target = GameObject::Create("Target");
  auto* p = GameObject::Create("go")->AddComponent<ReflectProbe>();
  p->target = target;
  p->set_aim(target);
  const engine::TypeInfo* t = p->type();
  struct Case {
    const char* field;
    std::string shown;
  };
  for (const Case& c : {Case{"hp", "100"}, Case{"speed", "2.5"}, Case{"armed", "true"}, Case{"title", "\"Sniper\""},
                        Case{"offset", "[1, 2, 3]"}, Case{"tint", "[1, 0, 0, 1]"}, Case{"mode", "1"},
                        Case{"target", "object \"Target\""}, Case{"ammo", "[5, 7]"}, Case{"aim", "object \"Target\""},
                        Case{"range", "50"}, Case{"baseHits", "0"}}) {
    const engine::FieldInfo* f = t->FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    EXPECT_EQ(f->get(p).ToString(), c.shown) << c.field;
  }
  EXPECT_EQ(t->FindField("nothing"), nullptr);
  Value hp = t->FindField("hp")->get(p);
  // The text "100" alone does not show the kind of value held, so the type and the number are
  // checked directly too.
  EXPECT_TRUE(hp.isNumber());
  EXPECT_EQ(hp.number(), 100);
  EXPECT_EQ(t->FindField("target")->get(p).object(), target);
  engine::Destroy(target);
  // Runs a frame between the destroy and the read, so the check covers the state after a frame
  // rather than at the moment of the call.
  Frame(kFrame);
  EXPECT_TRUE(t->FindField("target")->get(p).isNull()) << "a destroyed target reads as null";
  const engine::FieldInfo* pos = Registry::Find("Transform")->FindField("localPosition");
  ASSERT_NE(pos, nullptr);
  p->transform()->set_localPosition({4, 5, 6});
  EXPECT_EQ(pos->get(p->transform()).ToString(), "[4, 5, 6]");
}

TEST_F(ReflectTest, PropertiesLoadFromASceneFileThroughTheirSetters) {
  // Aimer refers to Mark by name although Mark comes second in the list, so the reference must
  // resolve regardless of file order.
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Aimer", "components": [{"type": "ReflectProbe",
                                        "fields": {"aim": "Mark", "range": -3, "hp": 7}}]},
      {"name": "Mark"}]})");
  engine::Scene* scene = engine::SceneManager::CreateScene("Props");
  engine::data::BuildScene(doc, "props.json", scene);
  auto* p = GameObject::Find("Aimer")->GetComponent<ReflectProbe>();
  EXPECT_EQ(p->aim().get(), GameObject::Find("Mark"));
  EXPECT_EQ(p->range(), 0) << "through the setter";
  EXPECT_EQ(p->hp, 7);
}

TEST_F(ReflectTest, FileValuesConvertOrFailClearly) {
  using engine::LoadContext;
  using J = nlohmann::json;
  struct Case {
    const char* json;
    // Each row calls its own loader and turns the result into text, so results of different types
    // fit one table. The lambdas capture the formatters below by reference, which is fine as those
    // live until the test ends.
    std::function<std::string(const J&)> read;  // what it reads as
    std::string expected;                       // empty: a ContentError
  };
  auto num = [](auto v) { return fmt::format("{}", v); };
  auto vec = [](engine::Vec3 v) { return fmt::format("{} {} {}", v.x, v.y, v.z); };
  auto col = [](engine::Color c) { return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a); };
  // 3.0 counts as an integer because it has no fraction; 3.5 does not. 4294967296 is 2^32, which
  // cut down to 32 bits would silently become 0, and 1e20 does not fit 64 bits either. In the
  // colour, hex 80 is 128, and 128/255 gives 0.5019608; a list of three numbers gets alpha 1.
  const Case cases[] = {
      {"3", [&](const J& j) { return num(LoadContext::Int(j)); }, "3"},
      {"3.0", [&](const J& j) { return num(LoadContext::Int(j)); }, "3"},
      {"3.5", [&](const J& j) { return num(LoadContext::Int(j)); }, ""},
      {"1e20", [&](const J& j) { return num(LoadContext::Int(j)); }, ""},
      {"4294967296", [&](const J& j) { return num(LoadContext::Int(j)); }, ""},
      {R"("3")", [&](const J& j) { return num(LoadContext::Int(j)); }, ""},
      {"2", [&](const J& j) { return num(LoadContext::Float(j)); }, "2"},
      {"true", [&](const J& j) { return num(LoadContext::Float(j)); }, ""},
      {"1", [&](const J& j) { return num(LoadContext::Bool(j)); }, ""},
      {"[1, 2, 3]", [&](const J& j) { return vec(LoadContext::Vector3(j)); }, "1 2 3"},
      {"[1, 2]", [&](const J& j) { return vec(LoadContext::Vector3(j)); }, ""},
      {"[1, \"x\", 3]", [&](const J& j) { return vec(LoadContext::Vector3(j)); }, ""},
      {"\"#ff000080\"", [&](const J& j) { return col(LoadContext::ColorValue(j)); }, "1 0 0 0.5019608"},
      {"[0, 1, 0]", [&](const J& j) { return col(LoadContext::ColorValue(j)); }, "0 1 0 1"},
      {"\"red\"", [&](const J& j) { return col(LoadContext::ColorValue(j)); }, ""},
  };
  for (const Case& c : cases) {
    // Adds the row's JSON to a failure message, since all rows share the same two checks.
    SCOPED_TRACE(c.json);
    J j = J::parse(c.json);
    if (c.expected.empty())
      EXPECT_THROW(c.read(j), engine::ContentError);
    else
      EXPECT_EQ(c.read(j), c.expected);
  }
}

TEST_F(ReflectTest, NamedEnumsReadByNameOrListedNumber) {
  using reflecttest::Plain;
  using reflecttest::Shade;
  using Codec = engine::FieldCodec<Shade>;
  // Load needs a context, but an enum holds no object reference, so the deferring hook can do
  // nothing.
  struct NullContext : engine::LoadContext {
    void DeferReference(std::string, std::function<void(engine::Object*)>, engine::Object* (*)(engine::Object*)) override {}
  } ctx;
  Shade s = Shade::Dark;
  Codec::Load(s, nlohmann::json("Light"), ctx);
  EXPECT_EQ(s, Shade::Light);
  // The number is the enumerator's value, not its place in the list: 1 is Dark, whereas index 1
  // would be Light.
  Codec::Load(s, nlohmann::json(1), ctx);
  EXPECT_EQ(s, Shade::Dark);
  // std::get throws if the Value holds another alternative, so this also checks that a named enum
  // is stored as a string.
  EXPECT_EQ(std::get<std::string>(Codec::Get(Shade::Light).v), "Light");
  // An unlisted name, an unlisted number and a JSON type that is neither.
  for (const char* bad : {R"("Dim")", "2", "true"}) {
    try {
      Codec::Load(s, nlohmann::json::parse(bad), ctx);
      // Reached only if Load accepted the bad value; it records the failure and lets the loop go
      // on.
      ADD_FAILURE() << bad;
    } catch (const engine::ContentError& e) {
      // true must still raise a ContentError, but its wording is left open.
      if (std::string(bad) != "true") {
        EXPECT_NE(std::string(e.what()).find("expected one of Dark, Light"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(s, Shade::Dark) << "a bad value changes nothing";
  Plain p = Plain::A;
  engine::FieldCodec<Plain>::Load(p, nlohmann::json(1), ctx);
  EXPECT_EQ(p, Plain::B) << "without names an enum is its number";
}

TEST_F(ReflectTest, OperationsTakeNoneOrOneArgumentByName) {
  auto* p = GameObject::Create("go")->AddComponent<ReflectProbe>();
  const engine::TypeInfo* t = p->type();
  struct Case {
    const char* op;
    OpInfo::Arg kind;
    Value arg;
    std::string result;  // lastCall afterwards; empty: the call throws std::invalid_argument
  };
  // Whole floats pass as Int and integers pass as Float; Bool takes 1 as true but refuses 2.
  // Strings and numbers do not convert into each other, and an empty Value does not stand in for a
  // missing argument.
  const Case cases[] = {
      {"Fire", OpInfo::None, Value(), "Fire()"},
      {"SetHp", OpInfo::Int, Value(42), "SetHp(42)"},
      {"SetHp", OpInfo::Int, Value(3.0f), "SetHp(3)"},
      {"SetHp", OpInfo::Int, Value(3.5f), ""},
      {"SetHp", OpInfo::Int, Value("ten"), ""},
      {"SetSpeed", OpInfo::Float, Value(1.25f), "SetSpeed(1.25)"},
      {"SetSpeed", OpInfo::Float, Value(2), "SetSpeed(2)"},
      {"SetSpeed", OpInfo::Float, Value(), ""},
      {"Arm", OpInfo::Bool, Value(false), "Arm(false)"},
      {"Arm", OpInfo::Bool, Value(1), "Arm(true)"},
      {"Arm", OpInfo::Bool, Value(2), ""},
      {"Rename", OpInfo::String, Value("Ghost"), "Rename(Ghost)"},
      {"Rename", OpInfo::String, Value(5), ""},
      {"Score", OpInfo::None, Value(), "Score()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.arg.ToString());
    const OpInfo* op = t->FindOp(c.op);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, c.kind);
    EXPECT_FALSE(op->routine);
    // Without this, the text of the previous row would remain, and a refused call could look as if
    // it had run.
    p->lastCall.clear();
    if (c.result.empty()) {
      EXPECT_THROW(op->call(p, c.arg), std::invalid_argument);
      // The argument must be rejected before the method is entered, not after it has had an
      // effect.
      EXPECT_EQ(p->lastCall, "");
    } else {
      op->call(p, c.arg);
      EXPECT_EQ(p->lastCall, c.result);
    }
  }
  const OpInfo* base = t->FindOp("BaseOp");
  ASSERT_NE(base, nullptr) << "operations of the base class";
  base->call(p, Value());
  EXPECT_EQ(p->baseHits, 1);
  EXPECT_EQ(t->FindOp("Nothing"), nullptr);

  const OpInfo* patrol = t->FindOp("Patrol");
  ASSERT_NE(patrol, nullptr);
  EXPECT_TRUE(patrol->routine);
  patrol->call(p, Value());
  EXPECT_EQ(p->routines, 1);
  Frame(kFrame);
  EXPECT_EQ(p->routines, 2);

  // A delayed call of an operation with an argument has none to give: logged, not a crash.
  p->lastCall.clear();
  p->Invoke("SetHp", 0.1f);
  Frames(10);
  EXPECT_EQ(p->lastCall, "");
  // This proves that the delayed call was attempted; the empty lastCall alone would also hold if
  // the delay had not yet run out.
  EXPECT_TRUE(engine::LogContains("SetHp")) << LogText();
}

TEST_F(ReflectTest, StaticFieldsReturnToTheirStartValuesOnResetAll) {
  auto* p = GameObject::Create("go")->AddComponent<ReflectProbe>();
  // Each static gets a value different from its start, so a reset that skipped one would show.
  ReflectProbe::TotalEnemies = 0;
  ReflectProbe::stage = "level";
  ReflectProbe::instance = p;
  const engine::TypeInfo* t = p->type();
  ASSERT_NE(t->FindStatic("TotalEnemies"), nullptr);
  EXPECT_EQ(t->FindStatic("TotalEnemies")->get().ToString(), "0");
  EXPECT_EQ(t->FindStatic("instance")->get().object(), p);
  EXPECT_EQ(t->FindStatic("nothing"), nullptr);

  // The TypeInfo pointer is used again after this, so type descriptions must outlive a reset,
  // while p is not touched any more.
  engine::ResetAll();
  EXPECT_EQ(ReflectProbe::TotalEnemies, 12);
  EXPECT_EQ(ReflectProbe::stage, "menu");
  EXPECT_FALSE(ReflectProbe::instance);
  EXPECT_EQ(t->FindStatic("stage")->get().ToString(), "\"menu\"");
}

}  // namespace
