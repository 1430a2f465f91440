#include "engine/platform/screen.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight); });
  return true;
}();
}  // namespace
}  // namespace engine
