#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// Where the game's data files are: scenes, prefabs, level templates, text, audio, fonts.
class Content {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();
  // A content path ("prefabs/person") to a file; ".json" is added when there is no extension.
  static std::filesystem::path File(std::string_view contentPath);
};

}  // namespace engine
