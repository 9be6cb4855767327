// The models of the robustness sweeps and how each is run.
#include "e2e/fuzz_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace pelmox::e2e {

namespace fs = std::filesystem;

const std::vector<FuzzModel> kFuzzShells = {
    {"flat_shells/fqus_patch"},            // FQUS
    {"flat_shells/ftrs_patch"},            // FTRS
    {"curved_shells/triangle_strip"},      // SCTS
    {"curved_shell_loads/strip_scqs"},     // SCQS under pressure
};
const std::vector<FuzzModel> kFuzzSolids = {
    {"solids/lhex_patch"},        // LHEX
    {"solids/ihex_cube"},         // IHEX
    {"solids/transition_block"},  // a brick-to-shell transition
};
const std::vector<FuzzModel> kFuzzSpringsAndRings = {
    {"discrete_elements/axial_spring"},  // a beam on a spring
    {"discrete_elements/ground_spring"},  // a spring to ground
    {"thick_cylinder/pressure"},         // AXSY rings
};
const std::vector<FuzzModel> kFuzzEigenAndBuckling = {
    {"eigen_cantilever"},             // EIGC in core
    {"linear_buckling/pinned_pinned"},  // EIGA buckling
};
const std::vector<FuzzModel> kFuzzHarmonicAndTransient = {
    {"harmonic_spring"},   // FRSP 2 with FRQL
    {"transient_spring"},  // FRSP 4 with TILO and TOUT
};
const std::vector<FuzzModel> kFuzzHierarchies = {
    {"multi_level/two_level"},  // three levels
    {"split_frame", 2},         // PPAR 2
};
const std::vector<FuzzModel> kFuzzRestartMatrixFileAndHydromass = {
    {"fuzz/save_restart", 0, true},  // SAVE, then REST
    {"matrix_file/one_beam"},        // MATR
    {"fuzz/hydromass_box"},          // HYDM
};

void prepareFuzzModel(const RunFolder& run, const FuzzModel& model) {
  if (model.processes > 0) {
    copySplitModel(run, model.folder, model.processes);
  } else {
    run.copyModel(model.folder);
  }
}

std::vector<std::string> fuzzDecks(const FuzzModel& model) {
  if (model.restarts) return {"PELMOX.INP", "RESTART.INP"};
  return {"PELMOX.INP"};
}

std::vector<std::string> fuzzModelFiles(const FuzzModel& model) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(PELMOX_MODELS_DIR) / model.folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > 5 && name[0] == 'T' && name.ends_with(".FEM"))
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

// A run longer than this (a split run's processes included) has hung.
constexpr unsigned kRunSeconds = 120;

// Runs the input DECK of RUN's folder (as PELMOX.INP) and checks the run.
void runDeck(const RunFolder& run, const std::string& deck, const std::string& name) {
  if (deck != "PELMOX.INP") run.write("PELMOX.INP", run.text(deck));
  const RunResult result = runPelmox(run, {}, {}, kRunSeconds);
  expectOrderlyEnd(run, result, name);
}

}  // namespace

void runFuzzCase(const RunFolder& run, const FuzzModel& model, const std::string& name) {
  const std::vector<std::string> decks = fuzzDecks(model);
  for (std::size_t k = 0; k < decks.size(); ++k) {
    // The run log gathers the lines of every run in the folder: each run is judged by its own.
    if (k > 0) fs::remove(run.path() / "KELDAT.MLG");
    runDeck(run, decks[k], decks.size() > 1 ? name + ", " + decks[k] : name);
  }
}

}  // namespace pelmox::e2e
