/*
 * Decodes PNG files into RGBA sprites and keeps them by name in a cache guarded by a mutex. Load
 * looks there first and decodes on a miss; Find wraps it for drawing code and turns a ContentError
 * into null with a single warning. Failures are not cached, so a missing file is tried again on
 * each call.
 */
#include "engine/render/sprite.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/data/content.h"

namespace engine {
namespace {

struct Cache {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> byName;
  std::set<std::string, std::less<>> warned;
};
Cache& C() {
  static Cache c;
  return c;
}

// Clearing the warned names too lets a sprite that is still missing be reported again after a
// reset. Sprites already handed out live on through their shared pointers.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] {
    std::lock_guard lock(C().mu);
    C().byName.clear();
    C().warned.clear();
  });
  return true;
}();

std::shared_ptr<const Sprite> Decode(std::string_view name) {
  std::filesystem::path file = Content::Root() / "sprites" / (std::string(name) + ".png");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": no sprite \"" + std::string(name) + "\"");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which the w * h * 4 copy
  // below relies on.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                          &h, &channels, 4);
  if (!pixels) throw ContentError(file.string() + ": not a readable PNG (" + stbi_failure_reason() + ")");
  auto s = std::make_shared<Sprite>();
  s->name = std::string(name);
  s->width = w;
  s->height = h;
  s->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return s;
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::Load(std::string_view name) {
  {
    std::lock_guard lock(C().mu);
    if (auto it = C().byName.find(name); it != C().byName.end()) return it->second;
  }
  // Decoding runs without the lock, so a slow read does not hold up other lookups.
  std::shared_ptr<const Sprite> s = Decode(name);
  std::lock_guard lock(C().mu);
  // If another thread stored the same name meanwhile, emplace keeps that sprite and both callers
  // share it.
  return C().byName.emplace(std::string(name), std::move(s)).first->second;
}

std::shared_ptr<const Sprite> Sprite::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  try {
    return Load(name);
  } catch (const ContentError& e) {
    bool first;
    {
      std::lock_guard lock(C().mu);
      first = C().warned.emplace(name).second;
    }
    if (first) LogWarning(e.what());
    return nullptr;
  }
}

}  // namespace engine
