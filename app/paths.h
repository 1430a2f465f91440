#pragma once
// The scenario runner's paths: objects by name, child path or index, tags, classes, singletons,
// components and fields, e.g. "GameManager:GameStat.FailPanel", "tag:Criminal#2",
// "@Gun.Var1", "type:pause_game", "Characters#0".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace sniper {

struct PathStep {
  enum Kind { Child, Index, Component, Field } kind;
  std::string text;
  int index = 0;
};

struct PathExpr {
  enum Root { Name, Tag, Type, Singleton } root = Name;
  std::string rootText;
  int tagIndex = 0;
  std::vector<PathStep> steps;
  std::string source;
};

// Empty on success, else what is wrong with the path's syntax.
std::string ParsePath(std::string_view text, PathExpr& out);

// What a path names right now.
struct Resolved {
  engine::GameObject* go = nullptr;        // the object, or the component's object
  engine::Component* comp = nullptr;       // when the path ends at a component
  bool isValue = false;                    // when the path ends at a field
  engine::Value value;
  std::string missing;  // why nothing is there (the game's state: an expectation fails)
  std::string wrong;    // why the path can never work (unknown class or field: the file is wrong)
  bool found() const { return missing.empty() && wrong.empty(); }
};

Resolved Resolve(const PathExpr& path);

// Every active object a tag path matches (for `expect count`).
std::vector<engine::GameObject*> TagMatches(const PathExpr& path);

}  // namespace sniper
