// Every asset a content file names is there. Loading a scene, prefab or level template fails on a
// missing sound, material, mesh, animator controller or prefab; what is looked up only when drawn
// (the sprites of images and sprite renderers, the target pictures, the materials' textures and
// the texts' fonts) is checked here against the content folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/prefs.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/game_content.h"
#include "game/core/on_selected_level.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ContentAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    ResetAll();
    PlayerPrefs::Close();
    SetLogEcho(true);
  }

  // Content paths ("prefabs/hud/hud") of the JSON files below a content folder.
  static std::vector<std::string> FilesIn(const char* folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Content::Root() / folder))
      if (e.path().extension() == ".json")
        out.push_back(fs::relative(e.path(), Content::Root()).replace_extension().generic_string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Notes every drawn-only asset that the objects below `root` name.
  void Collect(GameObject* root, const std::string& file) {
    root->ForEachInSubtree([&](GameObject* g) {
      for (const auto& c : g->components()) {
        if (auto* img = dynamic_cast<Image*>(c.get()); img && !img->sprite.empty()) sprites[img->sprite] = file;
        if (auto* t = dynamic_cast<Text*>(c.get())) fonts[t->font] = file;
        if (const TypeInfo* type = c->type()) {
          for (const TypeInfo* k = type; k; k = k->base)
            for (const FieldInfo& f : k->fields) {
              // Sprite renderers and the target pictures name sprites.
              if (f.name != "sprite" && f.name != "ImagesOfTarget") continue;
              const Value v = f.get(c.get());
              if (const auto* s = std::get_if<std::string>(&v.v); s && !s->empty()) sprites[*s] = file;
              if (const Value::List* l = v.list())
                for (const Value& e : *l)
                  if (const auto* s = std::get_if<std::string>(&e.v); s && !s->empty()) sprites[*s] = file;
            }
        }
      }
    });
  }

  std::map<std::string, std::string> sprites, fonts;  // name -> a file that names it
  gametest::GameContent content_;
};

TEST_F(ContentAssets, EveryAssetAContentFileNamesExists) {
  for (const char* folder : {"prefabs", "levels"})
    for (const std::string& path : FilesIn(folder)) {
      SCOPED_TRACE(path);
      GameObject* tpl = nullptr;
      try {
        tpl = data::LoadPrefab(path);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      if (tpl) Collect(tpl, path);
    }

  std::vector<BuildEntry> build;
  for (const std::string& path : FilesIn("scenes"))
    if (path != "scenes/build") build.push_back({path, Content::File(path)});
  SceneManager::SetBuildList(build);
  for (const auto& entry : build) {
    SCOPED_TRACE(entry.name);
    try {
      SceneManager::LoadSceneNow(entry.name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) Collect(root, entry.name);
  }

  std::set<std::string> textures;
  for (const std::string& path : FilesIn("materials")) {
    const std::string name = fs::path(path).filename().string();
    try {
      const auto m = Material::Load(name);
      if (!m->texture.empty()) sprites[m->texture] = path;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }

  EXPECT_GT(sprites.size(), 10u);
  for (const auto& [name, file] : sprites) {
    try {
      Sprite::Load(name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << file << " names the sprite \"" << name << "\": " << e.what();
    }
  }
  ASSERT_FALSE(fonts.empty());
  for (const auto& [name, file] : fonts) {
    EXPECT_NE(Font::Get(name), nullptr) << file << " names the font \"" << name << "\"";
    EXPECT_NE(Font::Get(name, true), nullptr) << file << " names the font \"" << name << "\" (bold)";
  }
}

// The gameplay scene's level list names a template for exactly the missions the content has one
// for, so the level selection's "not ready" and the scene's own content agree.
TEST_F(ContentAssets, TheLevelListNamesEveryTemplateThereIs) {
  const auto scene = data::ReadJsonFile(Content::Root() / "scenes" / "gameplay.json");
  const nlohmann::json* levels = nullptr;
  for (const auto& obj : scene["objects"])
    if (obj.value("name", "") == "Level List") levels = &obj["children"];
  ASSERT_TRUE(levels && levels->size() == 37u);
  int ready = 0;
  for (int level = 0; level < 37; ++level) {
    const std::string named = (*levels)[size_t(level)]["components"][0]["fields"].value("CompainCurrentlvlPrefeb", "");
    const bool has = game::OnSelectedLevel::HasTemplate(level);
    ready += has;
    EXPECT_EQ(named.empty(), !has) << level;
    if (has) {
      EXPECT_EQ(named, game::OnSelectedLevel::TemplateOf(level)) << level;
    }
  }
  EXPECT_GE(ready, 5);
}

}  // namespace
