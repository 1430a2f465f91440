/*
 * Builds object trees from JSON: into a given scene, into the active scene, or into a cached
 * prefab template. A build has two passes: Builder makes objects, components and plain fields
 * while the file's FileContext collects references by path, then ResolveAll looks the paths up
 * once the tree exists. A prefab instanced inside a file gets its own FileContext and is resolved
 * before the outer file's overrides are applied to it. The document and template caches, the chain
 * of prefabs being built and the nesting count are statics shared by nested builds, without
 * locking. Errors travel up as ContentError and gain the file and object on the way.
 */
#include "engine/data/scene_file.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/data/content.h"
#include "engine/platform/json_record.h"

namespace engine {

using json = nlohmann::json;

namespace {
// The environment is read once, at the first call. An empty variable counts as unset, so the root
// falls back to "content", relative to the working directory.
std::filesystem::path& RootPath() {
  static std::filesystem::path root = [] {
    const char* env = std::getenv("SNIPER_CONTENT_DIR");
    return std::filesystem::path(env && *env ? env : "content");
  }();
  return root;
}
}  // namespace

// Prefab documents already read are cached by content path, not by file, so they survive a change
// of root until a reset clears them.
void Content::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& Content::Root() { return RootPath(); }
// With the root "content", "prefabs/person" gives "content/prefabs/person.json". A dot in the last
// part counts as an extension: "prefabs/car.v2" stays as it is. An absolute path replaces the
// root, as operator/ does for paths.
std::filesystem::path Content::File(std::string_view contentPath) {
  std::filesystem::path p = RootPath() / std::filesystem::path(contentPath);
  if (!p.has_extension()) p += ".json";
  return p;
}

namespace data {
namespace {

constexpr std::string_view kPrefabScheme = "prefab:";

// A prefab that contains or refers to itself, through any number of others: reported once, where
// it closes, and passed through the files around it unchanged.
class PrefabCycle : public ContentError {
 public:
  // LoadPrefab throws with located false, since it does not know which file asked for the
  // template; ResolveAll then adds the place and throws again with true. As this is a ContentError
  // too, its handlers must stand before those for ContentError.
  PrefabCycle(const std::string& what, bool located) : ContentError(what), located(located) {}
  bool located;  // the message names the file and the object where the cycle closes
};

// Paths in a file: scene scope starts at the scene's roots, prefab scope below the prefab root.
class FileContext : public LoadContext {
 public:
  FileContext(std::string file, Scene* scene) : file_(std::move(file)), scene_(scene) {}

  // Keeps a copy of where_, because ApplyComponent overwrites it for the next field long before
  // this path is looked up.
  void DeferReference(std::string path, std::function<void(Object*)> assign, Object* (*convert)(Object*)) override {
    deferred_.push_back({std::move(path), std::move(assign), convert, where_});
  }

  // Switches FindObject from scene scope to prefab scope, so it must be called before ResolveAll.
  void SetPrefabRoot(GameObject* root) { prefabRoot_ = root; }
  const std::string& file() const { return file_; }
  std::string& where() { return where_; }

  [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
    throw ContentError(file_ + ": " + at + ": " + what);
  }
  [[noreturn]] void FailCycle(const std::string& at, const std::string& cycle) const {
    throw PrefabCycle(file_ + ": " + at + ": " + cycle, true);
  }

  // Run after the whole tree is built, so a field may name an object that comes later in the file.
  // Looking up a "prefab:" path can build another prefab, but that build defers into its own
  // context and leaves the list walked here alone.
  void ResolveAll() {
    for (Deferred& d : deferred_) {
      Object* found;
      try {
        found = Resolve(d.path);
      } catch (const PrefabCycle& e) {
        // A located cycle already names the file and object where it closes; another prefix would
        // point at the wrong place.
        if (e.located) throw;
        throw PrefabCycle(file_ + ": " + d.where + ": reference \"" + d.path + "\": " + e.what(), true);
      } catch (const ContentError& e) {
        Fail(d.where, "reference \"" + d.path + "\": " + e.what());
      }
      // Two failures end in a null value: the path found nothing, or convert refused what it
      // found. The message tells them apart by `found`.
      Object* value = found ? d.convert(found) : nullptr;
      if (!value) Fail(d.where, "reference \"" + d.path + "\" names no " + (found ? "object of the field's kind" : "object"));
      d.assign(value);
    }
    deferred_.clear();
  }

 private:
  struct Deferred {
    std::string path;
    std::function<void(Object*)> assign;
    Object* (*convert)(Object*);
    std::string where;
  };

  // In prefab scope "." and "" are the root, and both "./Body/Head" and "Body/Head" are looked up
  // below it. In scene scope "Car/Wheel" splits at 3 into the root "Car" and the rest "Wheel". If
  // several roots are called "Car", the search goes on to the next when one has no such child,
  // while plain "Car" gives the first.
  GameObject* FindObject(std::string_view path) const {
    if (prefabRoot_) {
      if (path == "." || path.empty()) return prefabRoot_;
      if (path.starts_with("./")) path.remove_prefix(2);
      Transform* t = prefabRoot_->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : scene_->roots()) {
      if (root->name() != first) continue;
      if (slash == std::string_view::npos) return root.get();
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }

  Object* Resolve(std::string_view path) const {
    // "prefab:prefabs/blood" is a prefab's template, "prefab:prefabs/car:Rigidbody" a component on it.
    bool prefab = path.starts_with(kPrefabScheme);
    if (prefab) path.remove_prefix(kPrefabScheme.size());
    // The scheme is gone by now, so its own colon cannot be taken for the component separator.
    // "prefabs/car:Rigidbody" splits at 11 into the prefab path and the class; in prefab scope
    // ":Rigidbody" leaves an empty path, which means the root.
    size_t colon = path.rfind(':');
    GameObject* go = prefab ? LoadPrefab(path.substr(0, colon)) : FindObject(path.substr(0, colon));
    if (!go || colon == std::string_view::npos) return go;
    return go->GetComponent(path.substr(colon + 1));
  }

  std::string file_;
  Scene* scene_;
  GameObject* prefabRoot_ = nullptr;
  std::vector<Deferred> deferred_;
  std::string where_;
};

// Must stay a container with stable elements: BuildInstance holds a reference to one document
// while nested prefabs insert others, which std::map allows and a vector or flat map would not.
std::map<std::string, json>& PrefabDocs() {
  static std::map<std::string, json> docs;
  return docs;
}
// An entry may outlive its template, so LoadPrefab checks the Ref and builds again when it reads
// null.
std::map<std::string, Ref<GameObject>>& Templates() {
  static std::map<std::string, Ref<GameObject>> t;
  return t;
}
// The variable exists for its initializer, which registers the hook once during static
// initialization. After a reset, prefabs are read from disk again.
[[maybe_unused]] const bool kResetHook = [] {
  AddResetHook([] {
    PrefabDocs().clear();
    Templates().clear();
  });
  return true;
}();

const json& PrefabDoc(const std::string& contentPath) {
  auto& docs = PrefabDocs();
  auto it = docs.find(contentPath);
  // A read that throws does so before emplace, so a failure is not cached and the next call tries
  // the file again.
  if (it == docs.end()) it = docs.emplace(contentPath, ReadJsonFile(Content::File(contentPath))).first;
  return it->second;
}

// The prefabs being built now, outermost first, by instancing or for a reference to their
// template: reaching one of them again is a cycle.
std::vector<std::string>& PrefabChain() {
  static std::vector<std::string> chain;
  return chain;
}
// Pops in the destructor, so the chain is right again after an exception as well. Create it after
// the CycleThrough check, or the key would find itself.
struct InPrefab {
  explicit InPrefab(std::string key) { PrefabChain().push_back(std::move(key)); }
  ~InPrefab() { PrefabChain().pop_back(); }
};
// "prefab cycle: prefabs/a -> prefabs/b -> prefabs/a" when `key` is being built already.
std::optional<std::string> CycleThrough(const std::string& key) {
  auto& chain = PrefabChain();
  auto it = std::find(chain.begin(), chain.end(), key);
  if (it == chain.end()) return std::nullopt;
  std::string cycle = "prefab cycle:";
  // Starts at the earlier occurrence, not at the outermost prefab: with the chain x, a, b and the
  // key a, the text is "a -> b -> a" and x is left out.
  for (; it != chain.end(); ++it) cycle += " " + *it + " ->";
  return cycle + " " + key;
}

// The builder recurses once for every level of objects, across the files it builds at once (the
// prefabs an object instances, the templates its references load), and stops past kMaxNesting.
// Real content nests under 10 deep.
constexpr int kMaxNesting = 100;
int& Nesting() {
  static int levels = 0;
  return levels;
}
// The constructor throws before it counts, so the destructor that then does not run leaves nothing
// to undo. The 100th level passes and the 101st fails. An instance takes one level in
// BuildInstance and another for the prefab's root.
struct Level {
  Level(const FileContext& ctx, const std::string& at) {
    if (Nesting() >= kMaxNesting)
      ctx.Fail(at, fmt::format("objects nest more than {} deep, counting the prefabs they instance", kMaxNesting));
    ++Nesting();
  }
  ~Level() { --Nesting(); }
};

struct Builder {
  Scene* scene;
  bool isTemplate;

  static std::string Describe(const std::string& path) { return "object \"" + path + "\""; }

  // Makes the object, then lets Apply fill it and recurse into its children. A null parent makes a
  // root of the scene. On failure it throws and leaves what it has made in place, so the caller
  // has to clean up.
  GameObject* Build(const json& obj, FileContext& ctx, GameObject* parent, const std::string& parentPath) {
    if (!obj.is_object()) ctx.Fail(Describe(parentPath), "an object entry must be a JSON object");
    if (obj.contains("prefab")) return BuildInstance(obj, ctx, parent, parentPath);
    auto name = obj.find("name");
    if (name == obj.end() || !name->is_string()) ctx.Fail(Describe(parentPath + "/?"), "field \"name\": expected a string");
    // This path serves error messages: "Wheel" under "Car" reads "Car/Wheel".
    std::string path = parentPath.empty() ? name->get<std::string>() : parentPath + "/" + name->get<std::string>();
    Level level(ctx, Describe(path));
    GameObject* go = World::NewObject(name->get<std::string>(), scene, parent, isTemplate);
    Apply(go, obj, ctx, path, false);
    return go;
  }

  // The order matters: build the prefab, resolve its references, apply the instance's own keys,
  // then its edits. The prefab's paths are thus looked up in the tree its file describes, before
  // the instance renames or adds objects. References set by the instance go to ctx and wait for
  // the outer file's ResolveAll.
  GameObject* BuildInstance(const json& obj, FileContext& ctx, GameObject* parent, const std::string& parentPath) {
    // A provisional name for messages, needed because the prefab's root, which supplies the
    // default name, is not built yet.
    std::string own = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "(prefab instance)";
    std::string at = Describe(parentPath.empty() ? own : parentPath + "/" + own);
    if (!obj["prefab"].is_string()) ctx.Fail(at, "field \"prefab\": expected a content path");
    std::string prefab = obj["prefab"].get<std::string>();
    Level level(ctx, at);
    if (auto cycle = CycleThrough(prefab)) ctx.FailCycle(at, *cycle);
    const json* doc;
    try {
      doc = &PrefabDoc(prefab);
    } catch (const ContentError& e) {
      ctx.Fail(at, std::string("field \"prefab\": ") + e.what());
    }
    InPrefab building(prefab);
    FileContext pctx(Content::File(prefab).string(), scene);
    GameObject* root;
    try {
      // The empty parent path makes messages about the prefab's file start at the prefab's own
      // root.
      root = Build(*doc, pctx, parent, "");
      pctx.SetPrefabRoot(root);
      pctx.ResolveAll();
    } catch (const PrefabCycle&) {
      // Passed on as it is; the handler below would wrap it in the name of this instance's file
      // too.
      throw;
    } catch (const ContentError& e) {
      ctx.Fail(at, e.what());  // the instance, then the fault in the prefab's file
    }
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : root->name();
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    Apply(root, obj, ctx, path, true);
    if (auto edits = obj.find("edits"); edits != obj.end()) {
      if (!edits->is_object()) ctx.Fail(Describe(path), "field \"edits\": expected an object of paths");
      // nlohmann::json walks keys in sorted order, so "Body" comes before "Body/Head", and a
      // rename in the first applies before the second is looked up. The instance's own children
      // exist by now, so an edit can reach them as well.
      for (auto& [rel, edit] : edits->items()) {
        Transform* t = root->transform()->Find(rel);
        if (!t) ctx.Fail(Describe(path), "field \"edits\": the prefab has no object \"" + rel + "\"");
        if (!edit.is_object()) ctx.Fail(Describe(path + "/" + rel), "an edit must be a JSON object");
        Apply(t->gameObject(), edit, ctx, path + "/" + rel, true);
      }
    }
    return root;
  }

  // Keys in a fixed order (a JSON object has none): the object's own components are made
  // before its children, so a parent's scripts come first in the frame's lists.
  void Apply(GameObject* go, const json& obj, FileContext& ctx, const std::string& path, bool merge) {
    // `merge` is true for a prefab instance and its edits: components are then matched with
    // existing ones by class, and the keys "prefab" and "edits", which BuildInstance reads itself,
    // are accepted here without effect.
    static const char* const kOrder[] = {"name", "tag", "position", "rotation", "scale", "active",
                                         "components", "children", "prefab", "edits"};
    // Checked before the first key is applied, so a misspelt field stops the build instead of
    // being skipped by the loop over kOrder.
    for (auto& [key, v] : obj.items())
      if (std::find_if(std::begin(kOrder), std::end(kOrder), [&](const char* k) { return key == k; }) == std::end(kOrder))
        ctx.Fail(Describe(path), "field \"" + key + "\": unknown field");
    for (const char* k : kOrder) {
      auto it = obj.find(k);
      if (it == obj.end()) continue;
      const std::string key = k;
      const json& v = *it;
      std::string at = Describe(path);
      // Does not return, since ctx.Fail throws; the code after a fail() call relies on that.
      auto fail = [&](const std::string& what) { ctx.Fail(at, "field \"" + key + "\": " + what); };
      try {
        if (key == "name") {
          if (!v.is_string()) fail("expected a string");
          go->set_name(v.get<std::string>());
        } else if (key == "tag") {
          if (!v.is_string()) fail("expected a string");
          go->set_tag(v.get<std::string>());
        } else if (key == "active") {
          go->SetActive(LoadContext::Bool(v));
        } else if (key == "position" || key == "rotation" || key == "scale") {
          // Looks at magnitude alone: a value of the wrong shape passes here and is left to
          // Vector3.
          if (auto bad = NumberOutOfRange(v, kMaxCoordinate)) fail(*bad);
          Vec3 x = LoadContext::Vector3(v);
          if (key == "position") go->transform()->set_localPosition(x);
          else if (key == "rotation") go->transform()->set_localEulerAngles(x);
          else go->transform()->set_localScale(x);
        } else if (key == "components") {
          if (!v.is_array()) fail("expected a list of components");
          for (const json& c : v) ApplyComponent(go, c, ctx, path, merge);
        } else if (key == "children") {
          if (!v.is_array()) fail("expected a list of objects");
          for (const json& c : v) Build(c, ctx, go, path);
        } else if (!merge) {  // prefab, edits
          fail("only a prefab instance has this field");
        }
      } catch (const PrefabCycle&) {
        throw;
      } catch (const ContentError& e) {
        std::string msg = e.what();
        // A message that starts with this file's name was placed by a deeper Fail, or by fail()
        // inside this same try. Others, such as those from value conversions, still lack the
        // object and field, which are added below.
        if (msg.starts_with(ctx.file() + ": ")) throw;
        fail(msg);
      }
    }
  }

  void ApplyComponent(GameObject* go, const json& c, FileContext& ctx, const std::string& path, bool merge) {
    std::string at = Describe(path);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      ctx.Fail(at, "a component needs a \"type\" naming its class");
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = Registry::Find(typeName);
    if (!type) ctx.Fail(at, "unknown component class \"" + typeName + "\"");
    at += ", component " + typeName;
    Component* comp = nullptr;
    // The object already has its transform, so an entry for it sets fields on that one and adds
    // nothing.
    if (typeName == "Transform") {
      comp = go->transform();
    } else {
      // When merging, the first component of exactly this class is changed; a derived class does
      // not match. Without merging, two entries of one class make two components.
      if (merge)
        for (const auto& existing : go->components())
          if (existing->type() == type) {
            comp = existing.get();
            break;
          }
      if (!comp) {
        if (!type->create) ctx.Fail(at, "the class cannot be created (abstract)");
        comp = go->AddComponent(*type);
      }
    }
    for (auto& [key, v] : c.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!v.is_boolean()) ctx.Fail(at, "field \"enabled\": expected true or false");
        comp->set_enabled(v.get<bool>());
      } else if (key == "fields") {
        if (!v.is_object()) ctx.Fail(at, "field \"fields\": expected an object");
        for (auto& [name, value] : v.items()) {
          const FieldInfo* f = type->FindField(name);
          std::string where = at + ", field \"" + name + "\"";
          if (!f) ctx.Fail(where, "no such field");
          // Set before load, because DeferReference copies it to say later where a bad reference
          // stands.
          ctx.where() = where;
          if (auto bad = NumberOutOfRange(value, kMaxNumber)) ctx.Fail(where, *bad);
          try {
            f->load(comp, value, ctx);
          } catch (const ContentError& e) {
            ctx.Fail(where, e.what());
          } catch (const nlohmann::json::exception& e) {
            // JSON type errors are turned into ContentError here, as the handlers further up that
            // add places catch no other kind.
            ctx.Fail(where, e.what());
          }
        }
      } else {
        ctx.Fail(at, "field \"" + key + "\": unknown (expected type, enabled, fields)");
      }
    }
  }
};

}  // namespace

std::string ReadContentFile(const std::filesystem::path& file) {
  auto fail = [&](int err) {
    std::string cause = std::generic_category().message(err);
    // Lets the system's text continue the sentence: "No such file" becomes "no such file". The
    // cast is needed because tolower is undefined for negative char values.
    if (!cause.empty()) cause[0] = char(std::tolower(static_cast<unsigned char>(cause[0])));
    throw ContentError(file.string() + ": cannot be read: " + cause);
  };
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  // Tested before ec, so a missing file is reported the same way whether or not the library also
  // sets an error code for it.
  if (status.type() == std::filesystem::file_type::not_found) fail(ENOENT);
  if (ec) fail(ec.value());
  if (std::filesystem::is_directory(status)) throw ContentError(file.string() + ": is a folder, not a file");
  if (!std::filesystem::is_regular_file(status)) throw ContentError(file.string() + ": is not a regular file");
  // Cleared so that an old error is not blamed for this file. Streams need not set errno, hence
  // the fallback to EIO.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(errno ? errno : EIO);
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators keep whitespace, and an empty file gives an empty string.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail(errno ? errno : EIO);
  return bytes;
}

// Searches arrays and objects to any depth and reports the first offender; strings, booleans and
// null pass. The limit itself is allowed: with 1000, -1000 passes and [1, 2000] gives "2000 is out
// of range (more than 1000 either way)".
std::optional<std::string> NumberOutOfRange(const json& value, double limit) {
  if (value.is_number()) {
    if (std::abs(value.get<double>()) <= limit) return std::nullopt;
    return fmt::format("{} is out of range (more than {:g} either way)", value.dump(), limit);
  }
  if (value.is_array() || value.is_object())
    for (const json& e : value)
      if (auto bad = NumberOutOfRange(e, limit)) return bad;
  return std::nullopt;
}

json ReadJsonFile(const std::filesystem::path& file) {
  std::string text = ReadContentFile(file);
  json doc;
  try {
    doc = ParseJson(text);
  } catch (const JsonError& e) {
    throw ContentError(file.string() + ": " + e.what());
  }
  if (doc.is_object())
    if (auto it = doc.find(std::string(kGeneratorField)); it != doc.end()) {
      if (!it->is_string() || it->get<std::string>().empty())
        throw ContentError(file.string() + ": field \"" + std::string(kGeneratorField) +
                           "\": expected the path of the tool that writes the file");
      // Removed once checked, because BuildScene and Apply reject fields they do not know. It is
      // accepted at the top level of a file, not on nested objects.
      doc.erase(it);
    }
  return doc;
}

void BuildScene(const json& doc, const std::string& file, Scene* scene) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw ContentError(file + ": a scene file needs \"objects\": a list of objects");
  for (auto& [key, v] : doc.items())
    if (key != "name" && key != "objects") throw ContentError(file + ": unknown top-level field \"" + key + "\"");
  FileContext ctx(file, scene);
  Builder b{scene, false};
  // Marks where the new roots begin. If the scene had 2 roots and the build fails with 5, the
  // cleanup destroys from the back until 2 are left, so earlier roots are untouched.
  size_t first = scene->roots().size();
  try {
    for (const json& obj : doc["objects"]) b.Build(obj, ctx, nullptr, "");
    ctx.ResolveAll();
  } catch (...) {
    // Nothing half-built stays in the scene.
    while (scene->roots().size() > first) World::DestroyNow(scene->roots().back().get());
    throw;
  }
  // Collected before RefreshActive runs hooks, so a hook that adds a root to the scene does not
  // disturb the list being activated.
  std::vector<GameObject*> roots;
  for (size_t i = first; i < scene->roots().size(); ++i) roots.push_back(scene->roots()[i].get());
  World::RefreshActive(roots);  // every object active before the first Awake
}

// Returns the shared template, not a copy, and builds it on first use. RefreshActive is not called
// for it, unlike in BuildScene and InstantiateFile.
GameObject* LoadPrefab(std::string_view contentPath) {
  std::string key(contentPath);
  auto& cache = Templates();
  if (auto it = cache.find(key); it != cache.end())
    if (GameObject* g = it->second.get()) return g;
  // Prefabs may refer to other prefabs, never round in a circle; the reference that closes one
  // names its place.
  if (auto cycle = CycleThrough(key)) throw PrefabCycle(*cycle, false);
  InPrefab building(key);
  const json& doc = PrefabDoc(key);
  std::string file = Content::File(key).string();
  FileContext ctx(file, World::templates());
  Builder b{World::templates(), true};
  GameObject* root = nullptr;
  try {
    root = b.Build(doc, ctx, nullptr, "");
    ctx.SetPrefabRoot(root);
    ctx.ResolveAll();
  } catch (...) {
    if (root) World::DestroyNow(root);
    throw;
  }
  // Stored after its references are resolved, so a prefab that failed is not handed out later, and
  // one still being built is caught by CycleThrough instead of being found here.
  cache[key] = Ref<GameObject>(root);
  return root;
}

// Reads its file anew at each call, while prefabs instanced inside it come from the cache. The
// file itself is not on the prefab chain: if a instances a, the first inner instance is let
// through and the cycle is reported inside that one.
GameObject* InstantiateFile(std::string_view contentPath) {
  std::string key(contentPath);
  std::string file = Content::File(key).string();
  json doc = ReadJsonFile(Content::File(key));
  Scene* scene = SceneManager::GetActiveScene();
  if (!scene) throw ContentError(file + ": there is no active scene to build it in");
  FileContext ctx(file, scene);
  Builder b{scene, false};
  // Cleanup goes by the root count because `root` is still null when Build throws halfway.
  const size_t first = scene->roots().size();
  GameObject* root = nullptr;
  try {
    root = b.Build(doc, ctx, nullptr, "");
    ctx.SetPrefabRoot(root);
    ctx.ResolveAll();
  } catch (...) {
    // Nothing half-built stays; nothing has woken yet.
    while (scene->roots().size() > first) World::DestroyNow(scene->roots().back().get());
    throw;
  }
  // Renamed before activation, so Awake already sees the final name, such as "person(Clone)".
  root->set_name(root->name() + "(Clone)");
  World::RefreshActive(std::vector<GameObject*>{root});
  return root;
}

}  // namespace data
}  // namespace engine
