// Eigenvalue analysis by shift-and-invert Lanczos through the multifrontal solver (EIGA), end
// to end. The clamped beam of 20 BEAS (L 3 m, E 2.0E11, rho 7850, A 1.0E-2, I 1.0E-5) bending in
// xz: closed form f_n = (b_n L)^2 / (2 pi L^2) sqrt(EI / rho A) with b_n L = 1.8751041,
// 4.6940911, 7.8547574 gives 9.924498, 62.195766, 174.149946 Hz. The same beam free at both
// ends with all six freedoms (Iy = Iz): six rigid-body modes, then the first elastic pair at
// b L = 4.7300408, 63.152066 Hz. Dense truth: the in-core solution (EIGC, LAPACK's dpotrf,
// dsygst and dsyevd on the whole pencil) of the same model, which must agree with the Lanczos
// values to the digits printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;
double hertz(double lambda) { return std::sqrt(lambda) / (2.0 * kPi); }

const double kClamped[3] = {9.924498, 62.195766, 174.149946};

// PELMOX.INP of the models with EIGA card CARD (and an optional SOLM card).
std::string input(const std::string& card, const std::string& solm = "SOLM    2\n") {
  return "HEAD Free vibration by multifrontal Lanczos\nCMAS    0    2\nITOP    1\n" + solm + card +
         "\nIDTY    1\nDYMA    1\nZ\n";
}
// The EIGA card: NEV, NLVEC and the limits and shift (hertz) in their fields.
std::string eiga(int nev, int nlvec, const std::string& low, const std::string& high,
                 const std::string& shift) {
  char b[81];
  std::snprintf(b, sizeof b, "EIGA%5d%5d%5d%5d%5d%5d%5d%5d%5d%10s%10s%10s", nev, 0, 0, nlvec, 0, 0,
                0, 0, 0, low.c_str(), high.c_str(), shift.c_str());
  return b;
}

// (shift, negative pivots) of every factorisation, and the counts accepted, in order.
struct ShiftLog {
  std::vector<std::pair<double, int>> shifts;
  std::vector<int> accepted;
};
ShiftLog shiftLog(const std::vector<std::string>& lis) {
  static const std::regex left(R"(Number of eigenvalues to the left of shift +(\S+) is +(\d+))");
  static const std::regex found(R"(The number of eigenvalues found so far +(\d+))");
  ShiftLog out;
  for (const auto& l : lis) {
    std::smatch m;
    if (std::regex_search(l, m, left)) out.shifts.emplace_back(std::stod(m[1]), std::stoi(m[2]));
    if (std::regex_search(l, m, found)) out.accepted.push_back(std::stoi(m[1]));
  }
  return out;
}

struct LanczosRun {
  ModelRun run;
  std::vector<double> lambda;
  explicit LanczosRun(const std::string& model, const std::string& inp = "") {
    if (inp.empty()) {
      runModel(run, model);
    } else {
      run.folder.copyModel(model);
      run.folder.write("PELMOX.INP", inp);
      run.result = runPelmox(run.folder, {}, {}, 120);
      run.lis = run.folder.lines("PELMOX.LIS");
      run.mnt = run.folder.lines("FOR007");
    }
    lambda = tableEigenvalues(run.lis);
  }
};

// The in-core solution of MODEL's pencil (EIGC, NEV values): the dense truth.
std::vector<double> inCore(const std::string& model, int nev) {
  char card[32];
  std::snprintf(card, sizeof card, "EIGC%5d", nev);
  LanczosRun dense(model, "HEAD In core\nCMAS    0    2\nITOP    1\n" + std::string(card) +
                              "\nIDTY    1\nDYMA    1\nZ\n");
  EXPECT_EQ(dense.run.result.status, 0);
  return dense.lambda;
}

TEST(EigenLanczosRun, ClampedBeamLowestModesAtZeroShift) {
  LanczosRun r("eigen_lanczos");
  EXPECT_EQ(r.run.result.status, 0) << r.run.result.stdErr;
  expectOrderlyEnd(r.run.folder, r.run.result, "EIGA 3");
  const auto& lis = r.run.lis;
  EXPECT_TRUE(anyLineContains(lis, "- MASS MERGE PERFORMED BY    MULTIFRONT EQUATION SOLVER -"));
  EXPECT_TRUE(anyLineContains(lis, "- EIGENVALUE COMPUTATION PERFORMED BY  ARNOLDI SOLVER -"));
  EXPECT_TRUE(anyLineContains(lis, "*  E I G E N V A L U E S  *"));
  bool heading = false;
  for (const auto& l : lis) {
    const auto at = l.find("- EIGENVALUEPROBLEM SOLVED BY");
    // Column 31 and column 60 of the 132 characters, after the carriage-control blank.
    if (at == 31 && l.size() > 60 && l.compare(60, 19, " Multifront Lanczos") == 0) heading = true;
  }
  EXPECT_TRUE(heading);
  const ShiftLog log = shiftLog(lis);
  ASSERT_EQ(log.shifts.size(), 1u);
  EXPECT_EQ(log.shifts[0], std::make_pair(0.0, 0));
  ASSERT_EQ(r.lambda.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(hertz(r.lambda[j]) / kClamped[j], 1.0, 1e-4) << j;
  // The dense solution of the same pencil.
  const std::vector<double> dense = inCore("eigen_lanczos", 3);
  ASSERT_GE(dense.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.lambda[j] / dense[j], 1.0, 1e-6) << j;
}

TEST(EigenLanczosRun, RangeIsCoveredShiftByShift) {
  struct Case {
    const char* high;
    int found;
  };
  for (const Case c : {Case{"200.", 3}, Case{"150.", 2}, Case{"5.", 0}}) {
    SCOPED_TRACE(c.high);
    LanczosRun r("eigen_lanczos", input(eiga(2, 0, "0.", c.high, "")));
    // A window without eigenvalues ends the run with errors, its reason on the print file.
    EXPECT_EQ(r.run.result.status, c.found > 0 ? 0 : 2) << r.run.result.stdErr;
    if (c.found > 0) expectOrderlyEnd(r.run.folder, r.run.result, c.high);
    const ShiftLog log = shiftLog(r.run.lis);
    if (c.found > 0) {
      EXPECT_GT(log.shifts.size(), 1u);
    }
    // Every count accepted is the negative pivots of the factorisation just before it (none
    // below the first shift, 0 Hz).
    ASSERT_LE(log.accepted.size(), log.shifts.size());
    for (std::size_t k = 0; k < log.accepted.size(); ++k)
      EXPECT_EQ(log.accepted[k], log.shifts[k].second) << k;
    EXPECT_TRUE(anyLineContains(r.run.lis, " EIGA: Found " + std::string(5, ' ') +
                                               std::to_string(c.found) +
                                               " eigenvalue(s) in the interval ("));
    ASSERT_EQ(int(r.lambda.size()), c.found);
    for (int j = 0; j < c.found; ++j)
      EXPECT_NEAR(hertz(r.lambda[j]) / kClamped[j], 1.0, 1e-4) << j;
    if (c.found == 0) {
      EXPECT_TRUE(anyLineContains(r.run.lis, "All eigenvalues for the shift sigma = "));
      EXPECT_TRUE(anyLineContains(r.run.lis, "No eigenvalue lies in the interval of the EIGA command."));
      EXPECT_TRUE(anyLineContains(r.run.lis, "EIGA: NO EIGENVALUE IN THE INTERVAL GIVEN"));
    }
  }
}

TEST(EigenLanczosRun, FreeFreeBeamRigidModesThenTheElasticPair) {
  LanczosRun r("eigen_lanczos/free_free");
  EXPECT_EQ(r.run.result.status, 0) << r.run.result.stdErr;
  // Sylvester: six negative pivots of K - sigma M at 1 Hz, one for each rigid-body mode.
  const ShiftLog log = shiftLog(r.run.lis);
  ASSERT_EQ(log.shifts.size(), 1u);
  EXPECT_EQ(log.shifts[0], std::make_pair(1.0, 6));
  ASSERT_EQ(r.lambda.size(), 10u);
  for (int j = 0; j < 6; ++j) EXPECT_LT(std::abs(r.lambda[j]), std::pow(2 * kPi * 0.01, 2)) << j;
  const double elastic = std::pow(4.7300408, 2) / (2 * kPi * 9.0) * std::sqrt(2.0e11 * 1.0e-5 / (7850 * 1.0e-2));
  EXPECT_NEAR(elastic, 63.152066, 1e-5);
  for (int j = 6; j < 8; ++j) EXPECT_NEAR(hertz(r.lambda[j]) / elastic, 1.0, 1e-4) << j;
  const std::vector<double> dense = inCore("eigen_lanczos/free_free", 10);
  ASSERT_EQ(dense.size(), 10u);
  for (int j = 6; j < 10; ++j) EXPECT_NEAR(r.lambda[j] / dense[j], 1.0, 1e-6) << j;
}

// EIGL with method value 2: the ARPACK Lanczos on the supermatrices of the structure.
TEST(EigenLanczosRun, SupermatrixArpackLanczosOfTheClampedBeam) {
  LanczosRun r("eigen_lanczos",
               "HEAD Supermatrix Lanczos\nCMAS    0    2\nITOP    1\n"
               "EIGL    3    0    0    0    0    0    2\nIDTY    1\nDYMA    1\nZ\n");
  EXPECT_EQ(r.run.result.status, 0) << r.run.result.stdErr;
  expectOrderlyEnd(r.run.folder, r.run.result, "EIGL 3 2");
  EXPECT_TRUE(anyLineContains(r.run.lis, "        Arpack implementation of Lanczos method."));
  EXPECT_TRUE(anyLineContains(r.run.lis, "- EIGENVALUEPROBLEM SOLVED BY LANCZOS METHOD"));
  ASSERT_EQ(r.lambda.size(), 3u);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(hertz(r.lambda[j]) / kClamped[j], 1.0, 1e-4) << j;
}

// Mode shapes on the results file R1.ZUU (RETR 3): per result case and node, the six
// displacements of an RVNODDIS record (words 6 to 11).
using Shapes = std::map<std::pair<int, int>, std::vector<double>>;
Shapes modeShapes(const ModelRun& run) {
  Shapes out;
  for (const auto& r : named(storedRecords((run.folder.path() / "R1.ZUU").string()), "RVNODDIS"))
    if (r.words.size() >= 11)
      out[{int(std::lround(r.words[1])), int(std::lround(r.words[2]))}] =
          std::vector<double>(r.words.begin() + 5, r.words.begin() + 11);
  return out;
}

// The clamped beam's modes retracked from the multifrontal Lanczos (EIGA) are those of the
// in-core solution (EIGC), node by node up to each mode's sign, to the single precision of the
// file; the first is the closed-form shape of the clamped-free beam,
// w(x) = cosh bx - cos bx - s (sinh bx - sin bx), s = (cosh bL + cos bL) / (sinh bL + sin bL),
// bL = 1.8751041, turning by RY = -w'(x).
TEST(EigenLanczosRun, RetrackedModeShapesAreThoseOfTheInCoreSolution) {
  const std::string head = "HEAD Mode shapes\nCMAS    0    2\nITOP    1\nRETR    3\n";
  const std::string tail = "\nIDTY    1\nDYMA    1\nZ\n";
  LanczosRun lanczos("eigen_lanczos", head + "SOLM    2\n" + eiga(3, 0, "", "", "") + tail);
  LanczosRun dense("eigen_lanczos", head + "EIGC    3" + tail);
  for (const LanczosRun* r : {&lanczos, &dense}) {
    EXPECT_EQ(r->run.result.status, 0) << r->run.result.stdErr;
    expectOrderlyEnd(r->run.folder, r->run.result, "mode shapes");
  }
  const Shapes a = modeShapes(lanczos.run), b = modeShapes(dense.run);
  ASSERT_EQ(a.size(), 3u * 21u);
  ASSERT_EQ(b.size(), a.size());
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    double largest = 0, sign = 0;
    for (int node = 1; node <= 21; ++node)
      for (int k = 0; k < 6; ++k) {
        const double x = b.at({mode, node})[std::size_t(k)];
        if (std::abs(x) > largest) {
          largest = std::abs(x);
          sign = (a.at({mode, node})[std::size_t(k)] < 0) == (x < 0) ? 1.0 : -1.0;
        }
      }
    ASSERT_GT(largest, 1e-3);  // a shape, not zeros
    for (int node = 1; node <= 21; ++node)
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(a.at({mode, node})[std::size_t(k)],
                    sign * b.at({mode, node})[std::size_t(k)], 1e-5 * largest)
            << "node " << node << " freedom " << k + 1;
  }
  const double bl = 1.8751041, beta = bl / 3.0;
  const double s = (std::cosh(bl) + std::cos(bl)) / (std::sinh(bl) + std::sin(bl));
  auto w = [&](double x) {
    return std::cosh(beta * x) - std::cos(beta * x) - s * (std::sinh(beta * x) - std::sin(beta * x));
  };
  auto slope = [&](double x) {
    return beta * (std::sinh(beta * x) + std::sin(beta * x) -
                   s * (std::cosh(beta * x) - std::cos(beta * x)));
  };
  const double tip = a.at({1, 21})[2];
  ASSERT_NE(tip, 0.0);
  for (int node = 1; node <= 21; ++node) {
    const double x = 0.15 * (node - 1);
    const auto& u = a.at({1, node});
    EXPECT_NEAR(u[2] / tip, w(x) / w(3.0), 1e-4) << node;
    EXPECT_NEAR(u[4] / tip, -slope(x) / w(3.0), 1e-4) << node;
  }
}

// Requests that cannot be served end with the error box and exit 2, without a table.
TEST(EigenLanczosRun, RefusedRequestsEndWithAnError) {
  struct Case {
    const char* name;
    std::string inp;
    const char* line;  // on the print or the maintenance file
  };
  const Case cases[] = {
      {"upper limit below the lower", input(eiga(2, 0, "50.", "10.", "")),
       "     EHIGH is smaller than or equal to ELOW"},
      {"NLVEC not above NEV", input(eiga(6, 5, "", "", "")), " *** ERROR The EIGA command asks for"},
      {"second solver configuration", input(eiga(3, 0, "", "", ""), "SOLM    3\n"),
       " *** ERROR RETURN FROM QFXE91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LanczosRun r("eigen_lanczos", c.inp);
    EXPECT_EQ(r.run.result.status, 2);
    expectOrderlyEnd(r.run.folder, r.run.result, c.name);
    EXPECT_TRUE(anyLineContains(r.run.lis, c.line) || anyLineContains(r.run.mnt, c.line));
    EXPECT_FALSE(anyLineContains(r.run.lis, "*  E I G E N V A L U E S  *"));
    EXPECT_FALSE(anyLineContains(r.run.lis, " Multifront Lanczos"));
  }
}

}  // namespace
}  // namespace pelmox::e2e
