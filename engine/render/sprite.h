#pragma once
// Pictures for images and sprite renderers: content/sprites/<name>.png, read once and kept until
// ResetAll. UI images and sprite renderers name their sprite; drawing looks it up here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel

  // The sprite of that content name ("ui/circle"). Throws ContentError naming the file when
  // there is none or it is not a readable PNG.
  static std::shared_ptr<const Sprite> Load(std::string_view name);
  // As Load, but null (and one warning per name) instead of an error: drawing shows a plain
  // rectangle in the image's colour.
  static std::shared_ptr<const Sprite> Find(std::string_view name);
};

}  // namespace engine
