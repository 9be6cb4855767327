// Robustness smoke test of the restart: the static cantilever restarts from its kept working
// files after random damage (fixed seeds, so every machine sees the same files) to one file
// at a time: one byte of its first 512 (the label records, index records and page headers),
// or any damage of fuzz_support anywhere in it. Every restart runs as its own process under a
// time limit and must end in order (restartFault: exit 0 with the right tip displacements
// and no error, or exit 2 with the error box and no results file). CI runs 2 x 15 restarts;
// scripts/fuzz runs 20 times as many (600) under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "e2e/save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

using pelmox::testing::FuzzRandom;

void sweep(std::uint64_t seed, int cases) {
  const FileBytes& saved = savedCantilever();
  ASSERT_FALSE(saved.empty()) << "the saving run";
  std::vector<std::string> names;
  for (const auto& [name, bytes] : saved) names.push_back(name);
  FuzzRandom r(pelmox::testing::fuzzSeed(seed));
  for (int k = 0; k < cases; ++k) {
    FileBytes files = saved;
    const std::string& file = names[r.below(names.size())];
    std::vector<unsigned char>& bytes = files[file];
    std::string what;
    if (r.chance(50)) {
      const std::size_t at = r.below(std::min<std::size_t>(512, bytes.size()));
      bytes[at] = static_cast<unsigned char>(r.below(256));
      what = "byte " + std::to_string(at) + " := " + std::to_string(bytes[at]);
    } else {
      what = pelmox::testing::damage(bytes, r);
    }
    RunFolder run;
    const RunResult result = restartCantilever(run, files, 60);
    EXPECT_EQ(restartFault(run, result), "")
        << "seed " << seed << " case " << k << ": " << file << ", " << what << "\n"
        << result.stdErr;
  }
}

TEST(FuzzSmoke, RestartFromAnIndexWordOfTheLowestIntegerEndsInOrder) {
  // Word 4 of the control-data index (C.DHS), the first page address it holds, set to
  // INT64_MIN: the check of the page against the end of D.DHS subtracted from it (signed
  // overflow, which the sanitizers stop).
  const FileBytes& saved = savedCantilever();
  ASSERT_EQ(saved.count("C.DHS"), 1u);
  FileBytes files = saved;
  std::vector<unsigned char>& bytes = files["C.DHS"];
  ASSERT_GE(bytes.size(), 32u);
  const std::int64_t lowest = INT64_MIN;
  std::memcpy(&bytes[24], &lowest, 8);
  RunFolder run;
  const RunResult result = restartCantilever(run, files, 60);
  EXPECT_EQ(restartFault(run, result), "") << result.stdErr;
}

TEST(FuzzSmoke, RestartFromDamagedWorkingFilesFirstSeed) { sweep(1401, pelmox::testing::fuzzCases(15)); }
TEST(FuzzSmoke, RestartFromDamagedWorkingFilesSecondSeed) { sweep(1402, pelmox::testing::fuzzCases(15)); }

}  // namespace
}  // namespace pelmox::e2e
