#pragma once
// The missions the benchmarks measure: every level number that has a template, so a new template
// is measured the moment it lands.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_setup.h"
#include "game/base/level_facts.h"
#include "game/core/on_selected_level.h"

namespace bench {

// Adds every level number with a template as the benchmark's argument.
inline void EveryMission(benchmark::internal::Benchmark* b) {
  for (int level = 0; level < game::kLevelCount; ++level)
    if (std::filesystem::exists(sniper::ContentDir() / (game::OnSelectedLevel::TemplateOf(level) + ".json")))
      b->Arg(level);
}

}  // namespace bench
