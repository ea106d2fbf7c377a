#pragma once
// Many bot battles in one process: each battle gets a fresh engine, the class-wide state of a new
// process and the preference store as it was when the batch began, so its result line is the one a
// separate run with the same level, tank and seed prints.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bounded_text.h"
#include "engine/services/config.h"

namespace tf {

struct BattleEntry {
  int level = 0;                  // 1..11; 0: the stored level
  int tank = 0;                   // 1..10; 0: the stored tank
  std::optional<uint64_t> seed;   // none: a random seed, logged
};

// The most battles one process plays (--battles, and the lines of a batch file).
inline constexpr int kMaxBattles = 1000000;
// A batch file's bounds: 32 MB, kMaxBattles lines, lines up to 4 KB.
inline constexpr TextLimits kBatchLimits{4096, 32 * 1024 * 1024, kMaxBattles, "a batch file"};

// Reads a batch file: one battle a line, "LEVEL TANK SEED" (SEED may be left out for a random
// one); blank lines and lines starting with '#' are skipped. On error returns nothing and sets
// `error` to "FILE:LINE: what", or "FILE: what" for a file past `limits` or not readable.
std::optional<std::vector<BattleEntry>> read_batch_file(const std::string& path, std::string& error,
                                                        const TextLimits& limits = kBatchLimits);
// Parses the text of a batch file (`file` names it in errors).
std::optional<std::vector<BattleEntry>> parse_batch(const std::string& text, const std::string& file,
                                                   std::string& error);
// `count` battles of one level and tank; with a seed S, battle i (from 0) uses seed S + i.
std::vector<BattleEntry> repeated_battles(int count, int level, int tank, std::optional<uint64_t> seed);

// Runs the battles one after another with the autoplay bot, each printing its result line
// (`skip_intro` as --skip-intro). Returns 0 when every battle ended in a win or a loss, else the
// first other exit code.
int run_battles(const EngineConfig& config, const std::vector<BattleEntry>& battles, bool skip_intro);

}  // namespace tf
