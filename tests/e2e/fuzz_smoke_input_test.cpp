// Robustness smoke test of the analysis input: the built pelmox runs on mutated PELMOX.INP
// files (fixed seeds, so every machine sees the same inputs), alone and as the decks of models
// of every element family and analysis. Each run must end in time with exit status 0, 1 or 2;
// the status must agree with what the run wrote (0: completed, no error message, no number that
// is not finite in a results file; 2: the final error box after a line that names the error),
// and no raw control byte may reach the print or maintenance file. scripts/fuzz runs the same
// sweeps longer under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "e2e/fuzz_models.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using pelmox::testing::FuzzRandom;
using pelmox::testing::joinLines;
using pelmox::testing::splitLines;

// The inputs that the mutations start from: a minimal analysis, and one with head commands.
const std::vector<std::string>& baseInputs() {
  static const std::vector<std::string> inputs = {
      "HEAD Static analysis of superelement 1\nCMAS    0    1\nITOP    1\nRETR    3\nZ\n",
      "DUMP    0    0    0\nDHSP 4096   42    0    0    0    0    0    0    0         1\n"
      "DNAM ./\nHEAD Run with head commands\nCOMM a comment card\nIDTY    0\n"
      "CMAS    0    1    0\nSAVE    0         1\nITOP    1\nRETR    3    1    2\n"
      "LOAD    1    1   1.0\nZ\n",
  };
  return inputs;
}

const char* const kNames[] = {"HEAD", "CMAS", "ITOP", "RETR", "DHSP", "DUMP", "SAVE", "REST",
                              "DNAM", "SNAM", "IDTY", "COMM", "NONE", "LOAD", "EIGL", "PARA",
                              "MATR", "RSEL", "Z   ", "    ", "XXXX", "DHS",  "EIGA", "EIGC",
                              "SOLM", "FRSP", "FRQL", "TILO", "TOUT", "AXSY", "HYDM", "PPAR",
                              "MDAP", "DYMA"};
const char* const kNumbers[] = {"1E400", "-1E400", "NaN", "Inf", "9999999999", "-0", "1.E",
                                "+-1",   "1D5",    "  .  ", "1E18", "-1E18", "2.0E9", "0"};

// One mutation of the input TEXT; WHAT describes it.
std::string mutate(const std::string& text, FuzzRandom& r, std::string& what) {
  std::vector<std::string> lines = splitLines(text);
  const std::size_t n = lines.size();
  switch (r.below(7)) {
    case 0: {  // a card's name replaced
      std::string& l = lines[r.below(n)];
      l.resize(std::max<std::size_t>(l.size(), 4), ' ');
      const std::string name = kNames[r.below(std::size(kNames))];
      l.replace(0, std::min<std::size_t>(4, name.size()), name);
      what = "name " + name;
      break;
    }
    case 1: {  // a field replaced by an awkward number
      std::string& l = lines[r.below(n)];
      const std::size_t field = 5 + 5 * r.below(10);
      l.resize(std::max(l.size(), field + 5), ' ');
      std::string v = kNumbers[r.below(std::size(kNumbers))];
      v = std::string(v.size() < 5 ? 5 - v.size() : 0, ' ') + v;
      l.replace(field, v.size(), v);
      what = "field " + std::to_string(field) + " = " + v;
      break;
    }
    case 2: {  // a line doubled, removed or moved
      const std::size_t a = r.below(n), b = r.below(n);
      const int op = static_cast<int>(r.below(3));
      if (op == 0) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(b), lines[a]);
      else if (op == 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a));
      else std::swap(lines[a], lines[b]);
      what = "lines moved";
      break;
    }
    case 3: {  // a very long line or many cards
      if (r.chance(50)) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(r.below(n + 1)),
                     "COMM " + std::string(5000 + r.below(5000), 'x'));
        what = "long line";
      } else {
        std::vector<std::string> more(600 + r.below(400), "CMAS    0    1");
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(r.below(n + 1)), more.begin(), more.end());
        what = "many cards";
      }
      break;
    }
    case 4: {  // binary bytes in place of a line, or a binary file
      std::string bytes(1 + r.below(200), ' ');
      for (char& c : bytes) c = static_cast<char>(r.below(256));
      if (r.chance(20)) {
        what = "binary file";
        return bytes;
      }
      lines[r.below(n)] = bytes;
      what = "binary line";
      break;
    }
    default: {  // byte damage to the whole text
      std::vector<unsigned char> b(text.begin(), text.end());
      what = pelmox::testing::damage(b, r);
      return std::string(b.begin(), b.end());
    }
  }
  return joinLines(lines);
}

// Runs CASES mutated inputs from SEED and checks every run.
void sweep(std::uint64_t seed, int cases) {
  FuzzRandom r(pelmox::testing::fuzzSeed(seed));
  for (int k = 0; k < cases; ++k) {
    std::string text = baseInputs()[r.below(baseInputs().size())];
    std::string what;
    const int steps = 1 + static_cast<int>(r.below(3));
    for (int s = 0; s < steps; ++s) {
      std::string step;
      text = mutate(text.empty() ? "Z\n" : text, r, step);
      what += (s ? ", " : "") + step;
    }
    RunFolder run;
    run.write("PELMOX.INP", text);
    const RunResult result = runPelmox(run, {}, {}, 60);
    const std::string name = "seed " + std::to_string(seed) + " case " + std::to_string(k) + " (" + what + ")";
    expectOrderlyEnd(run, result, name);
  }
}

// Runs CASES mutated decks of every model of MODELS from SEED and checks every run.
void sweepModels(const std::vector<FuzzModel>& models, std::uint64_t seed, int cases) {
  FuzzRandom r(pelmox::testing::fuzzSeed(seed));
  for (const FuzzModel& model : models) {
    const std::vector<std::string> decks = fuzzDecks(model);
    for (int k = 0; k < cases; ++k) {
      RunFolder run;
      prepareFuzzModel(run, model);
      const std::string& deck = decks[r.below(decks.size())];
      std::string text = run.text(deck), what;
      const int steps = 1 + static_cast<int>(r.below(2));
      for (int s = 0; s < steps; ++s) {
        std::string step;
        text = mutate(text.empty() ? "Z\n" : text, r, step);
        what += (s ? ", " : "") + step;
      }
      run.write(deck, text);
      runFuzzCase(run, model, std::string(model.folder) + " " + deck + " seed " + std::to_string(seed) +
                                  " case " + std::to_string(k) + " (" + what + ")");
    }
  }
}

TEST(FuzzSmoke, MutatedAnalysisInputFirstSeed) { sweep(1301, pelmox::testing::fuzzCases(40)); }
TEST(FuzzSmoke, MutatedAnalysisInputSecondSeed) { sweep(1302, pelmox::testing::fuzzCases(40)); }
TEST(FuzzSmoke, MutatedAnalysisInputThirdSeed) { sweep(1303, pelmox::testing::fuzzCases(40)); }

TEST(FuzzSmoke, MutatedDecksOfShells) { sweepModels(kFuzzShells, 1311, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedDecksOfSolids) { sweepModels(kFuzzSolids, 1312, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedDecksOfSpringsAndRings) {
  sweepModels(kFuzzSpringsAndRings, 1313, pelmox::testing::fuzzCases(2));
}
TEST(FuzzSmoke, MutatedDecksOfEigenAndBuckling) {
  sweepModels(kFuzzEigenAndBuckling, 1314, pelmox::testing::fuzzCases(3));
}
TEST(FuzzSmoke, MutatedDecksOfHarmonicAndTransient) {
  sweepModels(kFuzzHarmonicAndTransient, 1315, pelmox::testing::fuzzCases(3));
}
TEST(FuzzSmoke, MutatedDecksOfHierarchies) { sweepModels(kFuzzHierarchies, 1316, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedDecksOfRestartMatrixFileAndHydromass) {
  sweepModels(kFuzzRestartMatrixFileAndHydromass, 1317, pelmox::testing::fuzzCases(2));
}

}  // namespace
}  // namespace pelmox::e2e
