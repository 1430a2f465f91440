/*
 * Keeps one GL texture per sprite name, uploaded on first request, and a shared white one. The
 * lost hook deletes them all and empties the cache, so the next request uploads into the new
 * context.
 */
#include "engine/render/gl/textures.h"

#include <string>
#include <unordered_map>

#include "engine/render/gl/context.h"
#include "engine/render/sprite.h"

namespace engine::gl {

namespace {

std::unordered_map<std::string, GLuint>& Cache() {
  static std::unordered_map<std::string, GLuint> cache;
  return cache;
}
GLuint white = 0;

GLuint Upload(int w, int h, const void* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are packed tightly, whatever alignment was set before.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The minifying filter reads mipmaps, so without them the texture would be incomplete. The
  // texture is left bound.
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (auto& [name, t] : Cache())
      if (t) glDeleteTextures(1, &t);
    Cache().clear();
    if (white) glDeleteTextures(1, &white);
    white = 0;
  });
  return true;
}();

}  // namespace

GLuint SpriteTexture(std::string_view name) {
  if (name.empty()) return 0;
  auto& cache = Cache();
  auto it = cache.find(std::string(name));
  if (it != cache.end()) return it->second;
  GLuint t = 0;
  if (auto sprite = Sprite::Find(name); sprite && sprite->width > 0 && sprite->height > 0)
    t = Upload(sprite->width, sprite->height, sprite->rgba.data());
  // A missing sprite is stored too, so it is looked up only once.
  cache.emplace(std::string(name), t);
  return t;
}

GLuint WhiteTexture() {
  if (!white) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white = Upload(1, 1, px);
  }
  return white;
}

}  // namespace engine::gl
