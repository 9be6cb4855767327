// The models of the robustness sweeps and the checks of their runs.
#include "e2e/fuzz_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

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

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool textRecord(const std::string& name) {
  return name.starts_with("DATE") || name.starts_with("TEXT") || name.starts_with("TD");
}

// The first word of the sequential results file BYTES that is not finite: every frame is a
// 4-byte length, the record, the length again; a record of 24 bytes that starts with a capital
// letter names the records after it (its own 16 bytes past the name are words too).
std::string nonFiniteSequential(const std::string& d) {
  std::string record;
  for (std::size_t i = 0; i + 4 <= d.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, d.data() + i, 4);
    if (n < 0 || i + 8 + static_cast<std::size_t>(n) > d.size()) break;
    const char* f = d.data() + i + 4;
    std::size_t from = 0;
    if (n == 24 && f[0] >= 'A' && f[0] <= 'Z') {
      record.assign(f, 8);
      from = 8;
    }
    if (!textRecord(record)) {
      for (std::size_t k = from; k + 4 <= static_cast<std::size_t>(n); k += 4) {
        float v = 0;
        std::memcpy(&v, f + k, 4);
        if (!std::isfinite(v)) return "record " + record + ": " + std::to_string(v);
      }
    }
    i += 8 + static_cast<std::size_t>(n);
  }
  return "";
}

// The first line of the formatted results file TEXT, outside text records, that holds a
// number written as not finite.
std::string nonFiniteFormatted(const std::string& text) {
  std::string record;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line[0] != ' ') record = line.substr(0, 8);
    if (textRecord(record)) continue;
    if (line.find("NaN") != std::string::npos || line.find("Inf") != std::string::npos)
      return "record " + record + ": " + line;
  }
  return "";
}

}  // namespace

std::string nonFiniteResult(const RunFolder& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder.path())) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".ZUU" || ext == ".ZUF")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string d = slurp(p);
    const std::string bad = p.extension() == ".ZUU" ? nonFiniteSequential(d) : nonFiniteFormatted(d);
    if (!bad.empty()) return p.filename().string() + " " + bad;
  }
  return "";
}

std::string errorLineBeforeBox(const std::vector<std::string>& lines) {
  // The program's marks of an error: "ERROR" in any form, "*** " before a word (" *** WARNING",
  // " *** Singular ..."), and the checks' "    * " before a word; the banner and the page
  // headers hold asterisks without a word right after them.
  static const std::regex marked(R"(ERROR|\*\*\* [A-Za-z]|^ +\* [A-Za-z])");
  const std::string rule = "  " + std::string(82, '*');
  for (const auto& l : lines) {
    if (l == rule) break;
    if (std::regex_search(l, marked)) return l;
  }
  return "";
}

namespace {

// Runs the input DECK of MODEL in RUN (as PELMOX.INP) and checks the run.
void runDeck(const RunFolder& run, const std::string& deck, const std::string& name) {
  if (deck != "PELMOX.INP") run.write("PELMOX.INP", run.text(deck));
  const RunResult result = runPelmox(run, {}, {}, kRunSeconds);
  expectOrderlyEnd(run, result, name);
  const auto log = run.lines("KELDAT.MLG");
  if (result.status == 2 && !anyLineContains(log, "PELMOX COMPLETED WITH ERRORS")) {
    EXPECT_NE(errorLineBeforeBox(run.lines("PELMOX.LIS")), "")
        << name << ": the run ended 2 without naming its error on the print file";
  }
  if (result.status == 0) {
    EXPECT_EQ(nonFiniteResult(run), "") << name << ": a number that is not finite in a results file";
  }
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
