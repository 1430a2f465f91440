/*
 * Turns a path written in a scenario into a list of steps, then walks those steps through the live
 * scenes. ParsePath works on the text alone and tracks what has been reached, so that a field
 * directly after an object is refused. Resolve starts at the object, component or static value the
 * root names and moves its result on step by step; it needs a PathExpr that ParsePath accepted,
 * because it relies on indices not being negative. Failures are split in two: missing for what the
 * game does not hold right now, wrong for a class or field that does not exist.
 */
#include "app/paths.h"

#include <charconv>

#include "engine/core/scene.h"

namespace sniper {

using engine::Component;
using engine::GameObject;
using engine::Value;

namespace {

// Reads the digits at pos into out and moves pos past them. False when there is no digit or the
// number does not fit an int. A minus sign is no digit, so an accepted index is never negative.
bool ReadIndex(std::string_view s, size_t& pos, int& out) {
  size_t start = pos;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
  if (pos == start) return false;
  auto r = std::from_chars(s.data() + start, s.data() + pos, out);
  return r.ec == std::errc();
}

// Leaves pos on the stop character, or at the end, so that the caller's loop reads it as the next
// separator. An empty result means that a name is missing.
std::string ReadUntil(std::string_view s, size_t& pos, std::string_view stops) {
  size_t start = pos;
  while (pos < s.size() && stops.find(s[pos]) == std::string_view::npos) ++pos;
  return std::string(s.substr(start, pos - start));
}

}  // namespace

// "GameManager:GameStat.FailPanel" gives the root name GameManager, a Component step GameStat and
// a Field step FailPanel. After an error out holds just the part parsed so far and is not fit for
// Resolve.
std::string ParsePath(std::string_view s, PathExpr& out) {
  out = PathExpr();
  out.source = std::string(s);
  if (s.empty()) return "empty path";
  size_t pos = 0;
  // What the path has reached: an object, a component or a value. A '#' leaves it unchanged, so
  // '.' may still follow an item taken from a list field.
  enum { Obj, Comp, Val } ctx;
  if (s.starts_with("@")) {
    pos = 1;
    out.root = PathExpr::Singleton;
    // Class names end at '.', object names and tags do not, so an object called "Wall.001" stays
    // in one piece.
    out.rootText = ReadUntil(s, pos, "./:#");
    if (out.rootText.empty()) return "a class name must follow '@'";
    ctx = Val;
  } else if (s.starts_with("type:")) {
    pos = 5;
    out.root = PathExpr::Type;
    out.rootText = ReadUntil(s, pos, "./:#");
    if (out.rootText.empty()) return "a class name must follow \"type:\"";
    ctx = Comp;
  } else if (s.starts_with("tag:")) {
    pos = 4;
    out.root = PathExpr::Tag;
    out.rootText = ReadUntil(s, pos, "/:#");
    if (out.rootText.empty()) return "a tag must follow \"tag:\"";
    // A '#' right after the tag picks among the tagged objects, a later one picks a child:
    // "tag:Criminal#2#0" is the first child of the third match.
    if (pos < s.size() && s[pos] == '#') {
      ++pos;
      if (!ReadIndex(s, pos, out.tagIndex)) return "a number must follow '#'";
    }
    ctx = Obj;
  } else {
    out.root = PathExpr::Name;
    out.rootText = ReadUntil(s, pos, "/:#");
    if (out.rootText.empty()) return "an object name is missing";
    ctx = Obj;
  }
  while (pos < s.size()) {
    char c = s[pos++];
    PathStep step{PathStep::Child, {}, 0};
    if (c == '/') {
      step.text = ReadUntil(s, pos, "/:#");
      if (step.text.empty()) return "an object name must follow '/'";
      ctx = Obj;
    } else if (c == '#') {
      step.kind = PathStep::Index;
      if (!ReadIndex(s, pos, step.index)) return "a number must follow '#'";
    } else if (c == ':') {
      step.kind = PathStep::Component;
      step.text = ReadUntil(s, pos, "./:#");
      if (step.text.empty()) return "a class name must follow ':'";
      ctx = Comp;
    } else {  // '.'
      if (ctx == Obj) return "a field needs a component first (\"Object:Class.field\")";
      step.kind = PathStep::Field;
      step.text = ReadUntil(s, pos, "./:#");
      if (step.text.empty()) return "a field name must follow '.'";
      ctx = Val;
    }
    out.steps.push_back(std::move(step));
  }
  return {};
}

namespace {

// The first object of that name, active ones first, as the game's own lookup finds it.
GameObject* FindByName(const std::string& name) {
  // The callback has no way to stop the walk, so the !found test is what keeps the first match.
  GameObject* found = nullptr;
  GameObject::ForEachInScenes([&](GameObject* g) {
    if (!found && g->activeInHierarchy() && g->name() == name) found = g;
  });
  if (found) return found;
  GameObject::ForEachInScenes([&](GameObject* g) {
    if (!found && g->name() == name) found = g;
  });
  return found;
}

const engine::StaticFieldInfo* SingletonField(const engine::TypeInfo& t) {
  for (const char* n : {"instance", "Instance", "_instance"})
    if (auto* f = t.FindStatic(n)) return f;
  return nullptr;
}

}  // namespace

// Uses the tag alone; an index or further steps in the path play no part in the result.
std::vector<GameObject*> TagMatches(const PathExpr& p) { return GameObject::FindGameObjectsWithTag(p.rootText); }

Resolved Resolve(const PathExpr& p) {
  Resolved r;
  const engine::TypeInfo* singletonClass = nullptr;  // while the current value is "@Class"

  auto setObject = [&](engine::Object* o) {
    r.go = nullptr;
    r.comp = nullptr;
    r.isValue = false;
    if (auto* g = dynamic_cast<GameObject*>(o)) {
      r.go = g;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      r.comp = c;
      r.go = c->gameObject();
    }
  };
  auto currentObject = [&]() -> GameObject* {
    // A field step clears r.go, so after one the object has to come from the value.
    if (r.isValue) {
      engine::Object* o = r.value.object();
      if (auto* g = dynamic_cast<GameObject*>(o)) return g;
      if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
      return nullptr;
    }
    return r.go;
  };

  switch (p.root) {
    case PathExpr::Name:
      r.go = FindByName(p.rootText);
      if (!r.go) r.missing = "no object \"" + p.rootText + "\"";
      break;
    case PathExpr::Tag: {
      auto all = GameObject::FindGameObjectsWithTag(p.rootText);
      if (size_t(p.tagIndex) < all.size())
        r.go = all[size_t(p.tagIndex)];
      else
        r.missing = "no active object tagged \"" + p.rootText + "\"" +
                    (p.tagIndex ? " at index " + std::to_string(p.tagIndex) : "");
      break;
    }
    case PathExpr::Type: {
      const engine::TypeInfo* t = engine::Registry::Find(p.rootText);
      if (!t) {
        r.wrong = "no class \"" + p.rootText + "\"";
        return r;
      }
      Component* c = GameObject::FindObjectOfType(*t, true);
      if (c)
        setObject(c);
      else
        r.missing = "no live " + p.rootText;
      break;
    }
    case PathExpr::Singleton: {
      singletonClass = engine::Registry::Find(p.rootText);
      if (!singletonClass) {
        r.wrong = "no class \"" + p.rootText + "\"";
        return r;
      }
      // Set even when the class has no such static field or it is null, so that a following step
      // can still read another static of the class.
      r.isValue = true;
      if (auto* f = SingletonField(*singletonClass)) r.value = f->get();
      break;
    }
  }
  if (!r.found()) return r;

  for (const PathStep& s : p.steps) {
    // Taken and cleared at once, so the class counts for the first step alone: in "@Gun.A.B", A
    // may be a static of Gun, while B is looked up on what A holds.
    const engine::TypeInfo* cls = std::exchange(singletonClass, nullptr);
    switch (s.kind) {
      case PathStep::Child: {
        GameObject* g = currentObject();
        if (!g) {
          r.missing = "nothing to look for \"" + s.text + "\" under";
          return r;
        }
        engine::Transform* t = g->transform()->Find(s.text);
        if (!t) {
          r.missing = "no child \"" + s.text + "\" under \"" + g->name() + "\"";
          return r;
        }
        setObject(t->gameObject());
        break;
      }
      case PathStep::Index: {
        if (r.isValue && r.value.list()) {
          const auto& l = *r.value.list();
          if (size_t(s.index) >= l.size()) {
            r.missing = "index " + std::to_string(s.index) + " past the list's " + std::to_string(l.size()) + " items";
            return r;
          }
          // l refers to the list held through r.value, so the item is copied out before r.value is
          // overwritten.
          engine::Value v = l[size_t(s.index)];
          r.value = v;
          break;
        }
        GameObject* g = currentObject();
        if (!g) {
          r.missing = "nothing to index";
          return r;
        }
        if (size_t(s.index) >= g->children().size()) {
          r.missing = "\"" + g->name() + "\" has no child " + std::to_string(s.index);
          return r;
        }
        setObject(g->children()[size_t(s.index)]);
        break;
      }
      case PathStep::Component: {
        const engine::TypeInfo* t = engine::Registry::Find(s.text);
        if (!t) {
          r.wrong = "no class \"" + s.text + "\"";
          return r;
        }
        GameObject* g = currentObject();
        if (!g) {
          r.missing = "no object to take " + s.text + " from";
          return r;
        }
        Component* c = g->GetComponent(s.text);
        if (!c) {
          r.missing = "no " + s.text + " on \"" + g->name() + "\"";
          return r;
        }
        setObject(c);
        break;
      }
      case PathStep::Field: {
        if (cls) {
          if (auto* sf = cls->FindStatic(s.text)) {
            r.isValue = true;
            r.value = sf->get();
            break;
          }
        }
        Component* c = r.isValue ? dynamic_cast<Component*>(r.value.object()) : r.comp;
        if (!c) {
          // The singleton is not there yet. That is a matter of the game's state, unless the class
          // lacks the field too; then wrong is set as well, and callers test wrong first.
          if (cls && !r.value.object()) {
            r.missing = "no live " + cls->name + " (for its field " + s.text + ")";
            if (!cls->FindField(s.text)) r.wrong = cls->name + " has no field \"" + s.text + "\"";
          } else {
            r.missing = "no component to read \"" + s.text + "\" from";
          }
          return r;
        }
        const engine::FieldInfo* f = c->type() ? c->type()->FindField(s.text) : nullptr;
        if (!f) {
          r.wrong = (c->type() ? c->type()->name : std::string("the component")) + " has no field \"" + s.text + "\"";
          return r;
        }
        r.isValue = true;
        r.value = f->get(c);
        r.go = nullptr;
        r.comp = nullptr;
        break;
      }
    }
  }
  // A value that is a live object stands for that object.
  if (r.isValue && r.value.isObject()) {
    if (engine::Object* o = r.value.object()) {
      engine::Value keep = r.value;
      // setObject clears isValue, so it is set again: the caller gets both the field's value and
      // the object it refers to.
      setObject(o);
      r.isValue = true;
      r.value = keep;
    }
  }
  return r;
}

}  // namespace sniper
