// Runs of tests/models/zero_internal_frame: the cantilever of 8 m (EI 2.0E6 about both axes,
// clamped at x = 0, P = 600 N along z in load case 1 and Q = 400 N along y in load case 2 at
// x = 8) built of four first-level beams of 2 m under one top, where the first superelement
// retains both of its free nodes (x = 1 and x = 2) and is clamped at the third: it has no
// internal freedoms. Its reduction is its assembled stiffness over the retained freedoms; its
// retracking takes the retained displacements from the top, zero on the clamp, and its beam
// forces follow from them. The plain run and split runs must give the hand-calculated values
// and the same results files.
//
// Hand calculation (cantilever, tip load F, length L, deflection w(x) = F x^2 (3L - x) / 6EI,
// slope F x (2L - x) / 2EI, moment F (L - x)):
//   x = 1: w = 600 * 23 / 1.2E7 = 1.15E-03, slope 600 * 15 / 4E6 = 2.25E-03 (RY -2.25E-03);
//          for Q: w = 400 * 23 / 1.2E7 = 7.66667E-04, slope 1.5E-03 (RZ +1.5E-03);
//   x = 2: w = 600 * 88 / 1.2E7 = 4.4E-03, slope 600 * 28 / 4E6 = 4.2E-03;
//   x = 8: w = 5.12E-02, slope 9.6E-03;
//   moments of beam 1 (x = 0, 0.5, 1): 4800, 4500, 4200 for P; 3200, 3000, 2800 for Q.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

const std::vector<std::string> kResultsFiles = {"R1H2.ZUU", "R2H3.ZUU", "R3H4.ZUU", "R4H5.ZUU",
                                                "R5.ZUU"};

// Whether one of LINES contains every text of PARTS.
bool lineWithAll(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
  for (const auto& l : lines) {
    bool all = true;
    for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// The error lines of the maintenance files of the N processes of RUN.
std::string errorLines(const RunFolder& run, int n) {
  std::string out;
  for (int k = 1; k <= n; ++k) {
    const auto lines = run.lines(k == 1 ? "FOR007" : "vm_" + std::to_string(k) + ".MNT");
    for (const auto& l : lines)
      if (l.find("ERROR") != std::string::npos || l.find("damaged") != std::string::npos)
        out += std::to_string(k) + ": " + l + "\n";
  }
  return out;
}

struct Expected {
  const char* what;
  std::vector<std::string> parts;  // texts that one printed line holds together
};

// Values of the superelement without internal freedoms and of the tip, from the hand
// calculation above.
const std::vector<Expected> kExpected = {
    {"x = 1, load case 1: DZ and RY", {"LOADCASE    1", "1.15000E-03", "-2.25000E-03"}},
    {"x = 1, load case 2: DY and RZ", {"LOADCASE    2", "7.66667E-04", "1.50000E-03"}},
    {"x = 2, load case 1: DZ and RY", {"LOADCASE    1", "4.40000E-03", "-4.20000E-03"}},
    {"tip, load case 1: DZ and RY", {"LOADCASE    1", "5.12000E-02", "-9.60000E-03"}},
    {"beam 1, load case 1, at the clamp",
     {"       1      1      1   0.000E+00", "6.000E+02", "4.800E+03", "BEAS"}},
    {"beam 1, load case 1, at its middle", {"       1      1      2", "6.000E+02", "4.500E+03"}},
    {"beam 1, load case 1, at x = 1",
     {"       1      1      3   1.000E+00", "6.000E+02", "4.200E+03"}},
    {"beam 1, load case 2, at the clamp",
     {"       1      2      1   0.000E+00", "-4.000E+02", "3.200E+03"}},
    {"beam 2, load case 1, at x = 2",
     {"       2      1      3   2.000E+00", "6.000E+02", "3.600E+03"}},
    {"clamp reactions, load case 1", {"-6.00000E+02", "4.80000E+03"}},
};

TEST(ZeroInternalRun, SuperelementWithoutInternalFreedomsIsReducedAndRetracked) {
  ModelRun plain;
  runModel(plain, "zero_internal_frame");
  ASSERT_EQ(plain.result.status, 0) << errorLines(plain.folder, 1);
  expectOrderlyEnd(plain.folder, plain.result, "plain");
  for (const auto& e : kExpected) EXPECT_TRUE(lineWithAll(plain.lis, e.parts)) << "plain: " << e.what;

  for (int n : {2, 3}) {
    const std::string name = "PPAR " + std::to_string(n);
    RunFolder run;
    copySplitModel(run, "zero_internal_frame", n);
    const RunResult r = runPelmox(run, {}, {}, 120);
    ASSERT_EQ(r.status, 0) << name << "\n" << errorLines(run, n);
    expectOrderlyEnd(run, r, name);
    EXPECT_EQ(errorLines(run, n).find("damaged"), std::string::npos) << name;
    // The retracking tasks print where they ran: the print files of the processes together.
    std::vector<std::string> all = run.lines("PELMOX.LIS");
    for (int k = 2; k <= n; ++k) {
      const auto more = run.lines("vm_" + std::to_string(k) + ".LIS");
      all.insert(all.end(), more.begin(), more.end());
    }
    for (const auto& e : kExpected) EXPECT_TRUE(lineWithAll(all, e.parts)) << name << ": " << e.what;
    // The results files hold the plain run's displacements, reactions and forces bit for bit.
    expectSameResultRecords(run, plain.folder, kResultsFiles, name);
    EXPECT_FALSE(named(storedRecords((run.path() / "R1H2.ZUU").string()), "RVFORCES").empty())
        << name << ": the beam forces of the superelement without internal freedoms are stored";
  }
}

// tests/models/zero_internal_lattice: a 2 x 2 x 2 beam lattice whose face x = 0 is retained and
// whose face x = 1 is clamped (no internal node), under one top, with its one load (100 N along
// y, 50 N along z) on a clamped node. Nothing moves; the clamp reacts with the load reversed.
// Its split run once left a working file shorter than its allocation account said, and the
// retracking process refused the file as damaged.
TEST(ZeroInternalRun, LatticeLoadedOnItsClampEndsAlikeInPlainAndSplitRuns) {
  ModelRun plain;
  runModel(plain, "zero_internal_lattice");
  ASSERT_EQ(plain.result.status, 0) << errorLines(plain.folder, 1);
  const std::vector<std::string> reaction = {"      8   0.00000E+00", "-1.00000E+02", "-5.00000E+01"};
  EXPECT_TRUE(lineWithAll(plain.lis, reaction)) << "plain: reaction of the loaded clamp node";
  const std::string still = "LOADCASE    1       0.00000E+00  0.00000E+00  0.00000E+00  "
                            "0.00000E+00  0.00000E+00  0.00000E+00";
  bool printed = false;
  for (const auto& l : plain.lis) {
    if (l.find("                        LOADCASE    1 ") != 0) continue;
    printed = true;
    EXPECT_NE(l.find(still), std::string::npos) << "plain: a displacement that is not zero: " << l;
  }
  EXPECT_TRUE(printed) << "plain: displacements printed";

  RunFolder run;
  copySplitModel(run, "zero_internal_lattice", 2);
  const RunResult r = runPelmox(run, {}, {}, 120);
  ASSERT_EQ(r.status, 0) << "PPAR 2\n" << errorLines(run, 2);
  expectOrderlyEnd(run, r, "PPAR 2");
  EXPECT_EQ(errorLines(run, 2).find("damaged"), std::string::npos);
  std::vector<std::string> all = run.lines("PELMOX.LIS");
  const auto more = run.lines("vm_2.LIS");
  all.insert(all.end(), more.begin(), more.end());
  EXPECT_TRUE(lineWithAll(all, reaction)) << "PPAR 2: reaction of the loaded clamp node";
  expectSameResultRecords(run, plain.folder, {"R1H2.ZUU", "R2.ZUU"}, "PPAR 2");
}

}  // namespace
}  // namespace pelmox::e2e
