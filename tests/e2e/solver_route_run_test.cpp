// Whole static runs through the multifrontal solver: a SOLM command sends the first-level
// superelement through solver preparation, factorisation and load substitution and retracks it
// from the kept factors. The static-top cantilever of three BEAS beams (L = 3, E = 2.0E11,
// I = 1.0E-5, clamped at node 1) carries Fz = 600 at the tip in case 1 and Fy = 400 in case 2;
// the closed forms of the Euler-Bernoulli cantilever give DZ = PL³/3EI = 2.70000E-03,
// |RY| = PL²/2EI = 1.35000E-03, DY = 1.80000E-03, |RZ| = 9.00000E-04.
// An unsupported cantilever fails in the factorisation with the rigid-body diagnosis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/cantilever_grid.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"
#include "e2e/save_restart_support.hpp"

namespace pelmox::e2e {
namespace {

struct RouteRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
};

void run(RouteRun& r, const std::string& model) {
  r.folder.copyModel(model);
  r.result = runPelmox(r.folder, {}, {}, 600);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

// The values of every RVNODDIS record of an unformatted results file, in file order: records
// framed by a 4-byte length before and after, the name in the first 8 bytes.
std::vector<double> nodalDisplacements(const std::string& bytes) {
  std::vector<double> out;
  std::size_t p = 0;
  while (p + 4 <= bytes.size()) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    if (p + 8 + n > bytes.size()) break;
    const char* rec = bytes.data() + p + 4;
    if (n > 8 && std::string(rec, 8) == "RVNODDIS") {
      for (std::size_t k = 8; k + 8 <= n; k += 8) {
        double v = 0;
        std::memcpy(&v, rec + k, 8);
        out.push_back(v);
      }
    }
    p += 8 + n;
  }
  return out;
}

// MODEL through the solver into R and its partitioned twin (MODEL/partitioned) into PLAIN, both
// ending with status 0.
void runBoth(RouteRun& r, RouteRun& plain, const std::string& model) {
  run(r, model);
  run(plain, model + "/partitioned");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_EQ(plain.result.status, 0) << plain.result.stdErr;
}

// The RVNODDIS records of R1.ZUU of run R equal those of PLAIN to 1e-10 of their largest value.
void expectSameDisplacements(const RouteRun& r, const RouteRun& plain) {
  const auto a = nodalDisplacements(r.folder.text("R1.ZUU"));
  const auto b = nodalDisplacements(plain.folder.text("R1.ZUU"));
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  double scale = 0;
  for (double v : b) scale = std::max(scale, std::fabs(v));
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_LE(std::fabs(a[i] - b[i]), 1e-10 * scale) << "word " << i;
}

const char* const kSolverLines[] = {
    "- STIFFNESS FACTORIZATION PERFORMED BY MULTIFRONT EQUATION SOLVER -",
    "- LOAD SUBSTITUTION PERFORMED BY  MULTIFRONT EQUATION SOLVER -"};
const char* const kSolverTraces[] = {" QFX Preparation             IELT =",
                                     " TIME CONSUMED IN QFXM91 FOR IELT ="};

TEST(SolverRouteRun, CantileverThroughTheSolverGivesThePartitionedResults) {
  RouteRun r, plain;
  runBoth(r, plain, "solver_route");
  for (const char* v : {"2.70000E-03", "1.35000E-03", "1.80000E-03", "9.00000E-04"}) {
    EXPECT_TRUE(anyLineContains(r.lis, v)) << v;
    EXPECT_TRUE(anyLineContains(plain.lis, v)) << v;
  }
  for (const char* l : kSolverLines) {
    EXPECT_TRUE(anyLineContains(r.lis, l)) << l;
    EXPECT_FALSE(anyLineContains(plain.lis, l)) << l;
  }
  for (const char* l : kSolverTraces) {
    EXPECT_TRUE(anyLineContains(r.mnt, l)) << l;
    if (std::string(l).find("QFX Preparation") != std::string::npos) {
      EXPECT_FALSE(anyLineContains(plain.mnt, l)) << l;
    }
  }
  expectSameDisplacements(r, plain);
}

// A memory limit in SOLM value 10 beyond the 4-byte range of integer words (4E9 words, 32 GB) is
// taken as given: the solver's limit is a real until the solver reads it, so it is no integer
// word to refuse, and the run gives the partitioned route's displacements.
TEST(SolverRouteRun, AMemoryLimitBeyondTheIntegerRangeIsTaken) {
  RouteRun plain;
  run(plain, "solver_route/partitioned");
  ASSERT_EQ(plain.result.status, 0) << plain.result.stdErr;
  RouteRun big;
  big.folder.copyModel("solver_route");
  big.folder.write("PELMOX.INP",
                   "HEAD Static-top cantilever, memory limit of 4E9 words\nCMAS    0    1\n"
                   "ITOP    1\nRETR    3    3\n"
                   "SOLM    1                                              4.0E9\nZ\n");
  big.result = runPelmox(big.folder, {}, {}, 120);
  big.lis = big.folder.lines("PELMOX.LIS");
  ASSERT_EQ(big.result.status, 0) << big.result.stdErr;
  EXPECT_FALSE(anyLineContains(big.lis, "beyond the integer range"));
  expectSameDisplacements(big, plain);
}

TEST(SolverRouteRun, LdltAndCombinedCases) {
  RouteRun ldlt, combined;
  run(ldlt, "solver_route/ldlt");
  EXPECT_EQ(ldlt.result.status, 0) << ldlt.result.stdErr;
  EXPECT_TRUE(anyLineContains(ldlt.mnt, "LDLt factorization method is used."));
  for (const char* v : {"2.70000E-03", "1.35000E-03", "1.80000E-03", "9.00000E-04"})
    EXPECT_TRUE(anyLineContains(ldlt.lis, v)) << v;
  // SLCO with LCOM (cases 1, 2) and SCAL (2.0, -0.5): DY = -0.5·1.8E-3, DZ = 2·2.7E-3.
  run(combined, "solver_route/combined");
  EXPECT_EQ(combined.result.status, 0) << combined.result.stdErr;
  for (const char* v : {"-9.00000E-04", "5.40000E-03"})
    EXPECT_TRUE(anyLineContains(combined.lis, v)) << v;
}

// More result cases than load cases: SLCO with three LCOM, 2·case 1 - 0.5·case 2, case 1 and
// case 2. The tip prints DY -9.0E-4 with DZ 5.4E-3, DZ 2.7E-3 with RY -1.35E-3, and DY 1.8E-3
// with RZ 9.0E-4 (the closed forms above, combined), and the results file holds the partitioned
// route's displacements in all three.
TEST(SolverRouteRun, MoreResultCasesThanLoadCasesEqualThePartitionedRoute) {
  RouteRun r, plain;
  runBoth(r, plain, "solver_route/result_cases");
  ASSERT_EQ(r.result.status, 0);
  // The tip in the three result cases; result case 1 at the clamp by statics (tip Fy = -200,
  // Fz = 1200 over L = 3): the reaction (200, -1200) with My = 3600 and Mz = 600, and the first
  // beam's end forces.
  const char* const printed[] = {
      "LOADCASE    1       0.00000E+00 -9.00000E-04  5.40000E-03  0.00000E+00 -2.70000E-03 -4.50000E-04",
      "LOADCASE    2       0.00000E+00  0.00000E+00  2.70000E-03  0.00000E+00 -1.35000E-03  0.00000E+00",
      "LOADCASE    3       0.00000E+00  1.80000E-03  0.00000E+00  0.00000E+00  0.00000E+00  9.00000E-04",
      "2.00000E+02  -1.20000E+03   0.00000E+00   3.60000E+03   6.00000E+02",
      "2.000E+02  1.200E+03  0.000E+00  3.600E+03 -6.000E+02     BEAS"};
  for (const char* v : printed) {
    EXPECT_TRUE(anyLineContains(r.lis, v)) << v;
    EXPECT_TRUE(anyLineContains(plain.lis, v)) << v;
  }
  EXPECT_TRUE(anyLineContains(r.lis, kSolverLines[0]));
  expectSameDisplacements(r, plain);
}

// Reactions at the clamp and the beams' end forces of the cantilever: Fz = 600, My = PL = 1800
// (case 1), Fy = 400, Mz = 1200 (case 2) by statics, as the partitioned route prints them. On the
// solver route the static pass retracks the structure (one backward substitution on the kept
// factors) and the result pass retracks its beams with a second one from a second restore of
// the same kept state, which must start again from the forward-solved right-hand sides.
TEST(SolverRouteRun, ReactionsAndBeamForcesEqualThePartitionedRoute) {
  RouteRun r, plain;
  run(r, "solver_route");
  run(plain, "solver_route/partitioned");
  for (const char* v : {"-6.00000E+02   0.00000E+00   1.80000E+03", "-4.00000E+02",
                        "6.000E+02  0.000E+00  1.800E+03"}) {
    EXPECT_TRUE(anyLineContains(plain.lis, v)) << v;
    EXPECT_TRUE(anyLineContains(r.lis, v)) << v;
  }
}

TEST(SolverRouteRun, WithoutSupportsTheFactorisationFails) {
  RouteRun r;
  run(r, "solver_route/no_boundary");
  EXPECT_EQ(r.result.status, 2) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM QFXM91"));
  EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR FLAG =   -2"));
  EXPECT_TRUE(anyLineContains(r.lis, "     Error in factorisation of Stiffness matrix."));
  EXPECT_TRUE(anyLineContains(r.lis, "     The error may be due to Rigid body motion."));
}

// A condition estimate asked for on SOLM (value 6 above 0, with value 2 as the fuzzer found it
// and as 0): the estimate either works and leaves the cantilever's displacements as they are,
// or its failure stops the run with the error box and status 2 before any displacement is
// printed; it never completes with the displacements of a spoiled substitution. Value 2 of -1
// names no solver configuration (its substitutions gave zero displacements with exit 0 once the
// estimate worked): the preparation refuses it before anything is factorised.
TEST(SolverRouteRun, ConditionEstimateFailsTheRunOrLeavesTheResults) {
  for (const char* solm : {"SOLM    1   -1                   4\n", "SOLM    1    0                   4\n"}) {
    const bool negative = std::string(solm).find("-1") != std::string::npos;
    RouteRun r;
    r.folder.copyModel("solver_route");
    r.folder.write("PELMOX.INP",
                   std::string("HEAD Condition estimate\nCMAS    0    1\nITOP    1\nRETR    3    3\n") +
                       solm + "Z\n");
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
    if (negative) {
      EXPECT_EQ(r.result.status, 2) << "a configuration of -1 is refused";
    }
    if (r.result.status == 0) {
      EXPECT_FALSE(anyLineContains(r.mnt, "Error from qfx subroutine")) << solm;
      for (const char* v : {"2.70000E-03", "1.35000E-03", "1.80000E-03", "9.00000E-04"})
        EXPECT_TRUE(anyLineContains(r.lis, v)) << solm << v;
    } else {
      EXPECT_EQ(r.result.status, 2) << solm << r.result.stdErr;
      EXPECT_TRUE(anyLineContains(r.lis, negative ? "SOLM value 2 (the solver configuration) must not be negative."
                                                  : "Error in the estimate of the condition number"))
          << solm;
      EXPECT_TRUE(anyLineContains(r.lis, "Check for error messages above.")) << solm;
      EXPECT_FALSE(anyLineContains(r.lis, "NODAL DISPLACEMENTS")) << solm;
      EXPECT_FALSE(anyLineContains(r.folder.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << solm;
    }
  }
}

// 42 cantilevers along X, 40 BEAS of 0.1 each (L = 4), clamped at x = 0, joined at every
// station by cross beams along Y (3,361 beams, 1,722 nodes, 10,332 freedoms), Fz = 600 at
// each tip. The cross beams stay unstrained: every tip has DZ = PL³/3EI = 6.40000E-03 and
// |RY| = PL²/2EI = 2.40000E-03.
const CantileverGrid kGrid;
int gridNode(int line, int station) { return kGrid.node(line, station); }

// "" when every tip of the grid prints DZ = PL³/3EI and RY = -PL²/2EI (P = 600, L = 4,
// EI = 2.0E11 · 1.0E-5) in its row and columns, else the first tip that does not.
std::string gridTipMismatch(const std::vector<std::string>& lis) {
  const double P = 600, L = 4, EI = 2.0e11 * 1.0e-5;
  for (int l = 0; l < kGrid.lines; ++l) {
    const int tip = gridNode(l, kGrid.stations - 1);
    const std::string m = rowMismatch(displacementRow(lis, tip, 1),
                                      {0, 0, P * L * L * L / (3 * EI), 0, -P * L * L / (2 * EI), 0},
                                      1e-5, "tip node " + std::to_string(tip));
    if (!m.empty()) return m;
  }
  return "";
}

void runGrid(RouteRun& r, const std::string& input, const std::vector<std::string>& env = {}) {
  r.folder.write("T1.FEM", kGrid.tFile());
  r.folder.write("PELMOX.INP", input);
  r.result = runPelmox(r.folder, {}, env, 1800);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

TEST(SolverRouteRun, GridOfTenThousandFreedoms) {
  ASSERT_EQ(kGrid.beams(), 3361);
  RouteRun r;
  runGrid(r, "HEAD Grid of 42 cantilevers through the multifrontal solver\nCMAS    0    1\n"
             "ITOP    1\nRETR    3    3\nSOLM    1\nZ\n");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_EQ(gridTipMismatch(r.lis), "");
}

// "" when results files A and B (times of day masked) hold the same records, frame for frame,
// every word of a frame that differs within the rounding of single precision: 2^-22 of the
// frame's largest magnitude (the out-of-memory steps of the solves add in another order than
// the in-core ones, which shows only in words near zero). Else the first frame that differs.
std::string resultsMismatch(const std::string& a, const std::string& b) {
  auto frames = [](const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p + 4 <= bytes.size();) {
      std::uint32_t n = 0;
      std::memcpy(&n, bytes.data() + p, 4);
      if (p + 8 + n > bytes.size()) break;
      out.push_back(bytes.substr(p + 4, n));
      p += 8 + n;
    }
    return out;
  };
  const std::vector<std::string> fa = frames(a), fb = frames(b);
  if (fa.empty() || fa.size() != fb.size()) return "frame counts " + std::to_string(fa.size()) + ", " + std::to_string(fb.size());
  for (std::size_t k = 0; k < fa.size(); ++k) {
    if (fa[k] == fb[k]) continue;
    if (fa[k].size() != fb[k].size() || fa[k].size() % 4 != 0) return "frame " + std::to_string(k) + " differs in length";
    std::vector<float> va(fa[k].size() / 4), vb(va.size());
    std::memcpy(va.data(), fa[k].data(), fa[k].size());
    std::memcpy(vb.data(), fb[k].data(), fb[k].size());
    double largest = 0;
    for (float v : va) largest = std::max(largest, std::fabs(double(v)));
    for (std::size_t w = 0; w < va.size(); ++w)
      if (std::fabs(double(va[w]) - double(vb[w])) > std::ldexp(largest, -22))
        return "frame " + std::to_string(k) + " word " + std::to_string(w) + ": " + std::to_string(va[w]) + " against " +
               std::to_string(vb[w]);
  }
  return "";
}

// The grid solved in core (a memory limit of 2.0E7 words, SOLM value 10, which holds its whole
// factor: the factor stays in memory from the factorisation through both solves) and out of
// core (20,000 words: every partition is paged to file and read back) writes the same results
// file at one BLAS thread: the same records, their words equal to the rounding of single
// precision; the tips of both give the closed form.
TEST(SolverRouteRun, GridInCoreAndOutOfCoreWriteTheSameResultsFile) {
  struct Case {
    const char* name;
    const char* limit;
  };
  const Case cases[] = {{"in core", "2.0E7"}, {"out of core", "20000"}};
  std::vector<std::string> results;
  for (const Case& c : cases) {
    RouteRun r;
    char solm[96];
    std::snprintf(solm, sizeof solm, "SOLM     1%40s%10s\n", "", c.limit);
    runGrid(r, "HEAD Grid, " + std::string(c.name) + "\nCMAS    0    1\nITOP    1\nRETR    3    3\n" + solm + "Z\n",
            {"OPENBLAS_NUM_THREADS=1"});
    ASSERT_EQ(r.result.status, 0) << c.name << "\n" << r.result.stdErr;
    EXPECT_EQ(anyLineContains(r.mnt, "   * MMF Memory limit exceeded."), std::string(c.name) == "out of core") << c.name;
    EXPECT_EQ(gridTipMismatch(r.lis), "") << c.name;
    results.push_back(withoutTimes(r.folder.text("R1.ZUU")));
  }
  EXPECT_EQ(resultsMismatch(results[0], results[1]), "");
}

// The grid with a solver work space of 20,000 words (SOLM value 10), far below its factor:
// the factorisation pages its partitions out of memory ("MMF Memory limit exceeded"); with the
// condition-number request (SOLM value 6), whose report must not disturb the solution; and
// a restart ("REST    0       1.0") from the working files that a SAVE run kept, which takes
// the reduced grid with its paged-out factor and gives the tips of the closed form.
TEST(SolverRouteRun, GridPagedOutWithTheConditionReportThenRestarted) {
  const std::string solm = "SOLM     1                        1                    20000\n";
  RouteRun r;
  runGrid(r, "HEAD Grid, paged out\nCMAS    0    1\nSAVE    0       1.0\nITOP    1\n"
             "RETR    3    3\n" + solm + "Z\n");
  // The run keeps its working files and saves their administration on save file 2 (S.DHS).
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " WORKING FILES SAVED"));
  EXPECT_TRUE(anyLineContains(r.mnt, "   * MMF Memory limit exceeded.")) << "paged out";
  EXPECT_TRUE(anyLineContains(r.mnt, "     Estimated smallest reciprocal condition number:"));

  RouteRun again;
  for (const auto& e : std::filesystem::directory_iterator(r.folder.path()))
    if (e.path().extension() == ".DHS")
      std::filesystem::copy_file(e.path(), again.folder.path() / e.path().filename());
  runGrid(again, "HEAD Grid, restarted\nCMAS    0    1\nREST    0       1.0\nITOP    1\n"
                 "RETR    3    3\n" + solm + "Z\n");
  ASSERT_EQ(again.result.status, 0) << again.result.stdErr;
  EXPECT_FALSE(anyLineContains(again.mnt, "ERROR RETURN"));
  // The restart takes the reduced grid with its paged-out factor from the kept files.
  EXPECT_TRUE(anyLineContains(again.mnt, "HAS BEEN LOADED DURING RESTART")) << "taken from the files";
  EXPECT_FALSE(anyLineContains(again.mnt, "Error from qfx subroutine"));
  EXPECT_EQ(gridTipMismatch(again.lis), "");
}

// The condition report of the static cantilever (two BEAS, L = 2, EI = 2.1E11 · 8.3333333E-6,
// clamped at x = 0) through the solver: the inverse norm is the largest column sum of the
// flexibility matrix, the tip's under a unit tip force Fz, by hand: tip DZ = L³/3EI and
// RY = L²/2EI, at x = 1 DZ = x²(3L-x)/6EI and RY = x(2L-x)/2EI, in all 1.52381E-06 +
// 1.14286E-06 + 4.76190E-07 + 8.57143E-07 = 4.00000E-06. The report must leave the
// displacements as they are.
TEST(SolverRouteRun, ConditionReportOfTheCantilever) {
  RouteRun r;
  r.folder.copyModel("static_cantilever");
  r.folder.write("PELMOX.INP", "HEAD Condition report\nCMAS    0    1\nITOP    1\nRETR    3    3\n"
                               "SOLM     1                        1\nZ\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, "     Inverse Norm                                  :         4.00000E-06"));
  EXPECT_FALSE(anyLineContains(r.mnt, "Error from qfx subroutine"));
  const double EI = 2.1e11 * 8.3333333e-6, L = 2, P = 1000;
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 1), {0, 0, P * L * L * L / (3 * EI), 0, -P * L * L / (2 * EI), 0},
                        1e-5, "tip, case 1"),
            "");
}

}  // namespace
}  // namespace pelmox::e2e
