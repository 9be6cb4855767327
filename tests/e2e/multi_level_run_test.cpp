// Whole static runs of hierarchies of superelements (tests/models/multi_level). Every model is
// a cantilever of BEAS beams of 1 m along X (E = 2.0E11, I = 1.0E-5, clamped at x = 0) cut
// into first-level superelements that higher-level superelements join through GELMNT2 records
// and whose loads they take over by BSELL; load case 1 is Fz = 600 and case 2 Fy = 400 at the
// free end. Expected values are the closed forms of the Euler-Bernoulli cantilever of length L:
// DZ = PL³/3EI, RY = -PL²/2EI, DY = QL³/3EI, RZ = QL²/2EI at the tip; root reactions Fz = -P,
// My = PL, Fy = -Q, Mz = -QL. Each split must also give what the same beam in one piece gives:
// displacements and reactions read back from the results files through the record layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "platform/units.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"

namespace pelmox::e2e {
namespace {

using HierarchyRun = ModelRun;

void run(HierarchyRun& r, const std::string& model) { runModel(r, "multi_level/" + model); }

// A completed run: status 0, no step refused, no reaction print lost.
void expectCompleted(const HierarchyRun& r) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  for (const auto* lines : {&r.lis, &r.mnt, &r.log})
    for (const char* bad : {"NOT AVAILABLE", "REACTION FORCES NOT AVAILABLE", "ERROR RETURN"})
      EXPECT_FALSE(anyLineContains(*lines, bad)) << bad;
}

// Whether a line of LINES holds every one of VALUES.
bool lineWithAll(const std::vector<std::string>& lines, const std::vector<std::string>& values) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return std::all_of(values.begin(), values.end(),
                       [&](const std::string& v) { return l.find(v) != std::string::npos; });
  });
}

// (record name, result case, node) -> the values of an RVNODDIS or RVNODREA record.
using Results = std::map<std::tuple<std::string, int, int>, std::vector<double>>;

// Reads the unformatted results file PATH through the record layer into OUT, its nodes shifted
// by NODESHIFT (the position of the file's superelement in the one-piece beam).
void readResults(const std::filesystem::path& path, int nodeShift, Results& out) {
  constexpr Int kUnit = 31, kIw = 32;
  resetSafe();
  resetRecordLayer();
  UnitOpen iw;
  iw.file = (path.parent_path() / "record-layer.txt").string();
  iw.status = OpenStatus::Replace;
  ASSERT_EQ(openUnit(kIw, iw), 0);
  safe.IW() = kIw;
  UnitOpen request;
  request.file = path.string();
  request.status = OpenStatus::Old;
  request.formatted = false;
  ASSERT_EQ(openUnit(kUnit, request), 0) << path;
  Int in = kUnit, out0 = 0, st = -1;
  SRES73(in, "UNFORMATTED", out0, "DEFAULT", 0, st);
  ASSERT_EQ(st, 0) << path;
  std::vector<Real> rec(4096);  // whole records: the longest (RDRESREF) holds about 100 words
  for (;;) {
    std::string name;
    Int nwg = 0, maxw = static_cast<Int>(rec.size());
    GREC73_D(name, nwg, rec.data(), maxw, st);
    if (st < 0) break;
    const bool dis = name.rfind("RVNODDIS", 0) == 0, rea = name.rfind("RVNODREA", 0) == 0;
    if (!(dis || rea) || nwg < 6) continue;
    const int first = dis ? 5 : 6;  // values from word 6 (displacements) or 7 (reactions)
    std::vector<double> values(rec.begin() + first, rec.begin() + nwg);
    out[{name.substr(0, 8), int(std::lround(rec[1])), int(std::lround(rec[2])) + nodeShift}] = values;
  }
  resetRecordLayer();
  closeAllUnits();
  std::ifstream messages(path.parent_path() / "record-layer.txt");
  EXPECT_EQ(st, -kEndOfResultFile) << path << "\n" << std::string(std::istreambuf_iterator<char>(messages), {});
  resetSafe();
}

// Every record of WHOLE whose name is one of KINDS has its twin of the same case and node in
// SPLIT, equal to 1e-10 of the largest value of that kind, and SPLIT holds no other record.
void expectSameResults(const Results& split, const Results& whole, const std::vector<std::string>& kinds,
                       const std::string& model) {
  std::map<std::string, double> scale;
  std::size_t compared = 0;
  for (const auto& [key, v] : whole)
    for (double x : v) scale[std::get<0>(key)] = std::max(scale[std::get<0>(key)], std::fabs(x));
  for (const auto& [key, v] : whole) {
    const auto& [name, ires, node] = key;
    if (std::find(kinds.begin(), kinds.end(), name) == kinds.end()) continue;
    const std::string where = model + ": " + name + " case " + std::to_string(ires) + " node " + std::to_string(node);
    const auto hit = split.find(key);
    ASSERT_NE(hit, split.end()) << where;
    ASSERT_EQ(hit->second.size(), v.size()) << where;
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_NEAR(hit->second[i], v[i], 1e-10 * scale[name]) << where << " value " << i + 1;
    ++compared;
  }
  const auto inKinds = [&](const auto& entry) {
    return std::find(kinds.begin(), kinds.end(), std::get<0>(entry.first)) != kinds.end();
  };
  EXPECT_EQ(compared, std::size_t(std::count_if(split.begin(), split.end(), inKinds)))
      << model << ": records without a one-piece twin";
}

// Each split beside the one-piece beam of its length. Two levels: types 1 (x 0..2, clamped) and
// 2 (x 2..4, loaded) under type 3; the 4 m tip DZ = 600·64/(3·2E6) = 6.4E-3, RY = -600·16/(2·2E6)
// = -2.4E-3, DY = 4.26667E-3, RZ = 1.6E-3, root Fz -600, My 2400, Fy -400, Mz -1600, all in
// type 1, a subelement below the top. Three levels: types 1 and 2 under type 3 (level 2), type 4
// (x 4..6, loaded) beside it under type 5; the 6 m tip DZ = 600·216/6E6 = 2.16E-2, RY =
// -600·36/4E6 = -5.4E-3, DY = 1.44E-2, RZ = 3.6E-3, root My 3600. One type used twice: type 1
// (x 0..2, both ends retained, loaded at its node 3) on nodes 1, 2 and, offset by (2, 0, 0), on
// nodes 2, 3 of a top that clamps its node 1; BSELL takes the loads of the second one only, so
// the tip is that of the 4 m beam and the top's clamp carries the root reactions (printed; the
// results files hold the first-level superelements' records only).
TEST(MultiLevelRun, SplitBeamsGiveTheOnePieceBeam) {
  struct Case {
    const char* model;
    const char* onePiece;
    std::vector<std::pair<const char*, int>> files;  // R<type>H<element>.ZUU, first node - 1
    std::vector<std::string> kinds;                  // the records compared
    std::vector<std::vector<std::string>> lines;     // each a line of PELMOX.LIS with them all
  } cases[] = {
      {"two_level", "one_piece", {{"R1H2.ZUU", 0}, {"R2H3.ZUU", 2}}, {"RVNODDIS", "RVNODREA"},
       {{"LOADCASE    1", "6.40000E-03", "-2.40000E-03"},
        {"LOADCASE    2", "4.26667E-03", "1.60000E-03"},
        {"  REACTION FORCES IN NODES WITH SPECIFIED (FIXED) DEGREES OF FREEDOM."},
        {"-6.00000E+02", "2.40000E+03"},
        {"-4.00000E+02", "-1.60000E+03"}}},
      {"three_level", "one_piece_six", {{"R1H4.ZUU", 0}, {"R2H5.ZUU", 2}, {"R4H3.ZUU", 4}},
       {"RVNODDIS", "RVNODREA"},
       {{"LOADCASE    1", "2.16000E-02", "-5.40000E-03"},
        {"LOADCASE    2", "1.44000E-02", "3.60000E-03"},
        {"-6.00000E+02", "3.60000E+03"},
        {"-4.00000E+02", "-2.40000E+03"},
        // The global sums carry the reactions of type 1 up through type 3 to the top (the
        // equilibrium check reaches type 1's mother by its retrack path).
        {"  SUM OF REACTION FORCES AND MOMENTS"},
        {"  1  ", "-6.0000E+02", "3.6000E+03"},
        {"  2  ", "-4.0000E+02", "-2.4000E+03"}}},
      {"used_twice", "one_piece", {{"R1H2.ZUU", 0}, {"R1H3.ZUU", 2}}, {"RVNODDIS"},
       {{"LOADCASE    1", "6.40000E-03", "-2.40000E-03"},
        {"LOADCASE    2", "4.26667E-03", "1.60000E-03"},
        {"-6.00000E+02", "2.40000E+03"},
        {"-4.00000E+02", "-1.60000E+03"}}},
  };
  for (const auto& c : cases) {
    HierarchyRun r, whole;
    run(r, c.model);
    expectCompleted(r);
    EXPECT_FALSE(anyLineContains(r.mnt, " *** WARNING FROM PATH80")) << c.model;
    for (const auto& values : c.lines) EXPECT_TRUE(lineWithAll(r.lis, values)) << c.model << ": " << values[0];
    run(whole, c.onePiece);
    expectCompleted(whole);
    Results split, plain;
    for (const auto& [file, shift] : c.files) readResults(r.folder.path() / file, shift, split);
    readResults(whole.folder.path() / "R1.ZUU", 0, plain);
    expectSameResults(split, plain, c.kinds, c.model);
  }
}

// A load on a subelement's own clamped node, taken into both cases of the top by BSELL (factor
// 1 into case 1, 2 into case 2): Fz = 100 on node 1 of type 1. The clamp carries K·u - f, so by
// statics case 1 prints Fz = -600 - 100 = -700 with My = 2400, case 2 Fy = -400, Fz = -2·100 =
// -200, Mz = -1600. Every route prints the same; the solver routes once refused the subelement's
// retracking ("Wrong number of loadvectors") because they fetched its loads and prescribed
// values in its own one load case instead of the top's two result cases.
TEST(MultiLevelRun, LoadsOnASubelementsClampReachItsReactions) {
  for (const char* route : {"", "SOLM    1\n", "SOLM    2\n"}) {
    HierarchyRun r;
    r.folder.copyModel("multi_level/clamp_load");
    r.folder.write("PELMOX.INP", std::string("HEAD Load on the clamp of a subelement\nITOP    3\n") +
                                     route + "RETR    3    3\nZ\n");
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
    r.log = r.folder.lines("KELDAT.MLG");
    expectCompleted(r);
    // Each value in its own column (X Y Z RX RY RZ) of node 1's row in its load case.
    EXPECT_EQ(rowMismatch(reactionRow(r.lis, 1, 1), {0, 0, -700, 0, 2400, 0}, 1e-5,
                          "clamp, case 1"),
              "")
        << route;
    EXPECT_EQ(rowMismatch(reactionRow(r.lis, 1, 2), {0, -400, -200, 0, 0, -1600}, 1e-5,
                          "clamp, case 2"),
              "")
        << route;
  }
}

// The structure's results file is written twice in a run (again once the tree below it is
// retracked). The ".bak" generation keeps each file of the previous run, never this run's first
// version; the run leaves no backup of a file that did not exist before it.
TEST(MultiLevelRun, BackupsKeepThePreviousRunsResultsFiles) {
  HierarchyRun r;
  r.folder.copyModel("split_frame");
  r.folder.write("R5.ZUU", "PREVIOUS RUN\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.log = r.folder.lines("KELDAT.MLG");
  expectCompleted(r);
  ASSERT_TRUE(r.folder.has("R5.ZUU.bak"));
  EXPECT_EQ(r.folder.text("R5.ZUU.bak"), "PREVIOUS RUN\n");
  EXPECT_FALSE(named(storedRecords((r.folder.path() / "R5.ZUU").string()), "RSUMREAC").empty())
      << "the final file is the whole one";
  for (const char* file : {"R1H2.ZUU.bak", "R4H5.ZUU.bak"}) EXPECT_FALSE(r.folder.has(file)) << file;
}

// Bad input ends with the reported error (status 2) and no results file.
TEST(MultiLevelRun, BadHierarchiesAreReported) {
  struct Case {
    const char* model;
    std::vector<std::string> printed;  // lines of PELMOX.LIS
  } cases[] = {
      {"faulty_coupling",
       {"  *** ERROR *** in superelement coupling ",
        "      The number of supernodes =       2 for superelement type       1 is less",
        "      than the number of nodes =       3"}},
      {"missing_type", {"  SUPERELEMENT NUMBER       7 HAS NOT BEEN FOUND ON SAVE FILE OR ON INTERFACE FILE."}},
      {"no_bsell", {"  Loads are not given "}},
  };
  for (const auto& c : cases) {
    HierarchyRun r;
    run(r, c.model);
    EXPECT_EQ(r.result.status, 2) << c.model << r.result.stdErr;
    EXPECT_TRUE(anyLineContains(r.log, "PELMOX ERROR TERMINATION")) << c.model;
    EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED")) << c.model;
    for (const auto& l : c.printed) EXPECT_TRUE(anyLineContains(r.lis, l)) << c.model << ": " << l;
    for (const auto& entry : std::filesystem::directory_iterator(r.folder.path()))
      EXPECT_FALSE(entry.path().extension() == ".ZUU") << c.model << ": " << entry.path().filename();
  }
}

}  // namespace
}  // namespace pelmox::e2e
