// Robustness smoke test of the model input: the built pelmox runs the README's cantilever, a
// small portal frame of beams and models of every element family and analysis with mutated
// T-files (fixed seeds). Each run must end in order as the analysis-input sweep checks it, and
// a completed run must print and store no number that is not finite. scripts/fuzz runs the
// same sweeps longer under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "e2e/fuzz_models.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using pelmox::testing::FuzzRandom;

// The models that the mutations start from (folders of tests/models).
const char* const kModels[] = {"static_cantilever", "portal_frame"};

const char* const kCardNames[] = {"IDENT", "GNODE", "GCOORD", "GELMNT1", "GELREF1", "BNBCD", "MISOSEL",
                                  "GBEAMG", "GUNIVEC", "BNLOAD", "BNDISPL", "BNMASS", "IEND", "", "TEXT",
                                  "GELMNT2", "BSELL", "XXXXXXXX"};
// Numbers of sixteen columns, each awkward as a count, a number, a size or a divisor.
const char* const kCardNumbers[] = {
    "1.00000000E+300", "-1.00000000E+300", "1.00000000E-300", "0.00000000E+00", "-1.00000000E+00",
    "2.00000000E+09",  "1.00000000E+08",   "1.50000000E+00",  "9.99999990E+04", "1.00000000E+15",
    "NaN",             "Inf",              "1.E",             "",               "4.00000000E+00",
    "-2.10000000E+11"};

// One mutation of the T-file TEXT; WHAT describes it.
std::string mutate(const std::string& text, FuzzRandom& r, std::string& what) {
  std::vector<std::string> lines = pelmox::testing::splitLines(text);
  const std::size_t n = lines.size();
  switch (r.below(5)) {
    case 0:
    case 1: {  // one of a card's four numbers replaced (the common case: cards hold numbers)
      const std::size_t at = r.below(n);
      std::string& l = lines[at];
      const std::size_t field = r.below(4);
      l.resize(std::max<std::size_t>(l.size(), 72), ' ');
      const std::string v = kCardNumbers[r.below(std::size(kCardNumbers))];
      l.replace(8 + 16 * field, 16, std::string(16 - v.size(), ' ') + v);
      what = "line " + std::to_string(at + 1) + " number " + std::to_string(field + 1) + " = '" + v + "'";
      break;
    }
    case 2: {  // a card's name replaced
      const std::size_t at = r.below(n);
      std::string& l = lines[at];
      l.resize(std::max<std::size_t>(l.size(), 8), ' ');
      const std::string name = kCardNames[r.below(std::size(kCardNames))];
      l.replace(0, 8, name + std::string(8 - name.size(), ' '));
      what = "line " + std::to_string(at + 1) + " name '" + name + "'";
      break;
    }
    case 3: {  // a line doubled, removed or moved
      const std::size_t a = r.below(n), b = r.below(n);
      const int op = static_cast<int>(r.below(3));
      if (op == 0) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(b), lines[a]);
      else if (op == 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a));
      else std::swap(lines[a], lines[b]);
      what = "line " + std::to_string(a + 1) + (op == 0 ? " doubled" : op == 1 ? " removed" : " swapped");
      break;
    }
    default: {  // byte damage to the whole file
      std::vector<unsigned char> b(text.begin(), text.end());
      what = pelmox::testing::damage(b, r);
      return std::string(b.begin(), b.end());
    }
  }
  return pelmox::testing::joinLines(lines);
}

// Runs CASES mutated T-files of MODEL from SEED and checks every run.
void sweep(const std::string& model, std::uint64_t seed, int cases) {
  FuzzRandom r(pelmox::testing::fuzzSeed(seed));
  for (int k = 0; k < cases; ++k) {
    RunFolder run;
    run.copyModel(model);
    std::string text = run.text("T1.FEM"), what;
    const int steps = 1 + static_cast<int>(r.below(2));
    for (int s = 0; s < steps; ++s) {
      std::string step;
      text = mutate(text, r, step);
      what += (s ? ", " : "") + step;
    }
    run.write("T1.FEM", text);
    const RunResult result = runPelmox(run, {}, {}, 30);
    expectOrderlyEnd(run, result, model + " seed " + std::to_string(seed) + " case " + std::to_string(k) + " (" + what + ")");
  }
}

// Runs CASES mutated T-files (one file of the model each) of every model of MODELS from SEED
// and checks every run.
void sweepModels(const std::vector<FuzzModel>& models, std::uint64_t seed, int cases) {
  FuzzRandom r(pelmox::testing::fuzzSeed(seed));
  for (const FuzzModel& model : models) {
    const std::vector<std::string> files = fuzzModelFiles(model);
    ASSERT_FALSE(files.empty()) << model.folder;
    for (int k = 0; k < cases; ++k) {
      RunFolder run;
      prepareFuzzModel(run, model);
      const std::string& file = files[r.below(files.size())];
      std::string text = run.text(file), what;
      const int steps = 1 + static_cast<int>(r.below(2));
      for (int s = 0; s < steps; ++s) {
        std::string step;
        text = mutate(text, r, step);
        what += (s ? ", " : "") + step;
      }
      run.write(file, text);
      runFuzzCase(run, model, std::string(model.folder) + " " + file + " seed " + std::to_string(seed) +
                                  " case " + std::to_string(k) + " (" + what + ")");
    }
  }
}

TEST(FuzzSmoke, MutatedModelCantilever) { sweep(kModels[0], 1401, pelmox::testing::fuzzCases(4)); }
TEST(FuzzSmoke, MutatedModelPortalFrame) { sweep(kModels[1], 1402, pelmox::testing::fuzzCases(4)); }

TEST(FuzzSmoke, MutatedModelsOfShells) { sweepModels(kFuzzShells, 1411, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedModelsOfSolids) { sweepModels(kFuzzSolids, 1412, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedModelsOfSpringsAndRings) {
  sweepModels(kFuzzSpringsAndRings, 1413, pelmox::testing::fuzzCases(2));
}
TEST(FuzzSmoke, MutatedModelsOfEigenAndBuckling) {
  sweepModels(kFuzzEigenAndBuckling, 1414, pelmox::testing::fuzzCases(3));
}
TEST(FuzzSmoke, MutatedModelsOfHarmonicAndTransient) {
  sweepModels(kFuzzHarmonicAndTransient, 1415, pelmox::testing::fuzzCases(3));
}
TEST(FuzzSmoke, MutatedModelsOfHierarchies) { sweepModels(kFuzzHierarchies, 1416, pelmox::testing::fuzzCases(2)); }
TEST(FuzzSmoke, MutatedModelsOfRestartMatrixFileAndHydromass) {
  sweepModels(kFuzzRestartMatrixFileAndHydromass, 1417, pelmox::testing::fuzzCases(2));
}

}  // namespace
}  // namespace pelmox::e2e
