// Eigenvalue and stability-factor counts of the multifrontal Lanczos (EIGA) are complete: every
// value below a shift just above the highest printed one is printed, as the negative pivots of
// that shift's factorisation count them (tests/models/eigen_completeness).
// - cantilever: 20 BEAS, L 5 m, square section (A 1.0E-2, Iy = Iz = 1.0E-5, E 2.0E11, rho 7850),
//   clamped at x = 0: every bending frequency is double (3.573, 22.391, 62.695 Hz). Truth: the
//   in-core solution of the same model (EIGC: LAPACK's dpotrf, dsygst and dsyevd on the whole
//   pencil), to the seven digits the table prints.
// - square_column: 20 BEAS, L 3 m, the same section, pinned at both ends for bending about both
//   axes, P = 1.0E5 N at x = L: the factors are double (21.932473, 87.730998).
// - clamped_column: 20 BEAS, L 3 m, Iy 1.0E-5, Iz 4.0004E-5, clamped at both ends (the loaded end
//   free in x), P = 1.0E4 N (the test also puts 2.0E3, 1.0E3 and 1.0E7 N in its place): the third
//   factor of bending in one plane and the first of the other lie 1e-4 apart.
// - plate: a clamped square plate (a 1 m, t 0.05 m, E 2.1E11, nu 0.3, rho 7800) of 8 x 8 x 2
//   IHEX (1743 freedoms, beyond the in-core solution's reach): the square's symmetry makes its
//   modes (1,2)/(2,1), (1,3)/(3,1), ... exact pairs (889.890, 1923.535, 2440.041 Hz). Truth: the
//   block Lanczos solution of the same model on the supermatrices (EIGL, another algorithm on
//   another route), to 1e-5.
// Truth of the buckling factors: a dense LAPACK solve (dsygv) of the columns' pencils assembled
// here independently, plane by plane: the cubic beam's stiffness EI/h³[12 6h -12 6h; ...] and its
// consistent geometric stiffness P/30h[36 3h -36 3h; 3h 4h² -3h -h²; ...] per element; the
// factors of the column are those of its two planes together. The printed factors (eight digits)
// must agree to 2e-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = std::numbers::pi;

void runInput(ModelRun& r, const std::string& model, const std::string& inp) {
  r.folder.copyModel(model);
  r.folder.write("PELMOX.INP", inp);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  r.log = r.folder.lines("KELDAT.MLG");
}

// The EIGA card: NEV and the shift (field 12, hertz or a factor).
std::string eiga(int nev, const std::string& shift = "") {
  char b[96];
  std::snprintf(b, sizeof b, "EIGA%5d%5d%5d%5d%5d%5d%5d%5d%5d%10s%10s%10s", nev, 0, 0, 0, 0, 0,
                0, 0, 0, "", "", shift.c_str());
  return b;
}

std::string vibration(const std::string& solm, const std::string& card) {
  return "HEAD Free vibration\nCMAS    0    2\nITOP    1\n" + solm + card +
         "\nIDTY    1\nDYMA    1\nZ\n";
}
std::string buckling(const std::string& card) {
  return "HEAD Linear buckling\nCMAS    0    0    0    0    0    0    1\nITOP    1\nSOLM    2\n"
         "RETR    3\n" +
         card + "\nZ\n";
}

// (negative pivots, values found) of the count check, when printed.
std::vector<int> checkCounts(const std::vector<std::string>& lis) {
  static const std::regex line(R"(below the check shift +\S+ is +(\d+), found +(\d+))");
  for (const auto& l : lis) {
    std::smatch m;
    if (std::regex_search(l, m, line)) return {std::stoi(m[1]), std::stoi(m[2])};
  }
  return {};
}

void expectCompleted(const ModelRun& r, const std::string& what) {
  EXPECT_EQ(r.result.status, 0) << what << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED")) << what;
  for (const char* bad : {"below the check shift were not found", "eigenvalues were requested by",
                          "ERROR RETURN"})
    EXPECT_FALSE(anyLineContains(r.lis, bad) || anyLineContains(r.mnt, bad)) << what << bad;
}

// The stability factors (ascending) of a column of N cubic beams of length L with bending
// stiffness EI under the axial compression P: K x = lambda K_G x by dsygv on (K_G, K), whose
// eigenvalues are 1/lambda. FIXED(i) says whether freedom i (2 per node: w, theta) is held.
template <class Fixed>
std::vector<double> planeFactors(int n, double L, double EI, double P, Fixed fixed) {
  const int all = 2 * (n + 1);
  std::vector<int> index(std::size_t(all), -1);
  int m = 0;
  for (int i = 0; i < all; ++i)
    if (!fixed(i)) index[std::size_t(i)] = m++;
  std::vector<double> K(std::size_t(m * m), 0.0), G(std::size_t(m * m), 0.0);
  const double h = L / n;
  const double k[4][4] = {{12, 6 * h, -12, 6 * h},
                          {6 * h, 4 * h * h, -6 * h, 2 * h * h},
                          {-12, -6 * h, 12, -6 * h},
                          {6 * h, 2 * h * h, -6 * h, 4 * h * h}};
  const double g[4][4] = {{36, 3 * h, -36, 3 * h},
                          {3 * h, 4 * h * h, -3 * h, -h * h},
                          {-36, -3 * h, 36, -3 * h},
                          {3 * h, -h * h, -3 * h, 4 * h * h}};
  for (int e = 0; e < n; ++e)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        const int ia = index[std::size_t(2 * e + a)], ib = index[std::size_t(2 * e + b)];
        if (ia < 0 || ib < 0) continue;
        K[std::size_t(ia + ib * m)] += EI / (h * h * h) * k[a][b];
        G[std::size_t(ia + ib * m)] += P / (30 * h) * g[a][b];
      }
  std::vector<double> w(std::size_t(m), 0.0);
  int itype = 1, lwork = -1, info = 0;
  double q = 0;
  dsygv_(&itype, "N", "U", &m, G.data(), &m, K.data(), &m, w.data(), &q, &lwork, &info, 1, 1);
  lwork = int(q);
  std::vector<double> work(std::size_t(lwork), 0.0);
  dsygv_(&itype, "N", "U", &m, G.data(), &m, K.data(), &m, w.data(), work.data(), &lwork, &info,
         1, 1);
  EXPECT_EQ(info, 0);
  std::vector<double> factors;
  for (double mu : w)
    if (mu > 0) factors.push_back(1.0 / mu);
  std::sort(factors.begin(), factors.end());
  return factors;
}

// The lowest COUNT factors of a column bending in two planes (stiffnesses EI1, EI2) alike held.
template <class Fixed>
std::vector<double> columnFactors(double EI1, double EI2, double P, Fixed fixed, int count) {
  std::vector<double> a = planeFactors(20, 3.0, EI1, P, fixed), b = planeFactors(20, 3.0, EI2, P, fixed);
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.resize(std::size_t(count));
  return a;
}
bool pinned(int i) { return i == 0 || i == 40; }
bool clamped(int i) { return i <= 1 || i >= 40; }

void expectAgree(const std::vector<double>& printed, const std::vector<double>& dense,
                 double relative, const std::string& what) {
  ASSERT_EQ(printed.size(), dense.size()) << what;
  for (std::size_t j = 0; j < dense.size(); ++j)
    EXPECT_NEAR(printed[j] / dense[j], 1.0, relative) << what << " value " << j + 1;
}

// The eigenvalues of MODEL by the reference solution CARD (COUNT of them, when the run
// completed), whose modes PAIRS (the first of each, from 0) are double to WITHIN.
std::vector<double> reference(const std::string& model, const std::string& card, std::size_t count,
                              std::initializer_list<int> pairs, double within) {
  ModelRun r;
  runInput(r, "eigen_completeness/" + model, vibration("", card));
  expectCompleted(r, card);
  const std::vector<double> values = tableEigenvalues(r.lis);
  if (values.size() != count) return {};
  for (int j : pairs)
    EXPECT_NEAR(values[std::size_t(j + 1)] / values[std::size_t(j)], 1.0, within) << card << j;
  return values;
}

// Runs MODEL with SOLM and EIGA NEV into R and expects the lowest NEV of TRUTH to RELATIVE.
void expectLowest(ModelRun& r, const std::string& model, const char* solm, int nev,
                  const std::vector<double>& truth, double relative) {
  const std::string what = model + " " + std::string(solm, 9) + " EIGA " + std::to_string(nev);
  runInput(r, "eigen_completeness/" + model, vibration(solm, eiga(nev)));
  expectCompleted(r, what);
  expectAgree(tableEigenvalues(r.lis), std::vector<double>(truth.begin(), truth.begin() + nev),
              relative, what);
}

TEST(EigenCompleteness, EveryCopyOfADoubleFrequencyIsCounted) {
  // The dense solution holds the pairs: 3.573, 22.391 and 62.695 Hz twice each.
  const std::vector<double> truth = reference("cantilever", "EIGC    8", 8, {0, 2, 4}, 1e-9);
  ASSERT_EQ(truth.size(), 8u);
  EXPECT_NEAR(std::sqrt(truth[0]) / (2 * kPi), 3.573, 1e-3);
  struct Case {
    const char* solm;
    int nev;
  };
  for (const Case c : {Case{"SOLM    2\n", 4}, Case{"SOLM    2\n", 6}, Case{"SOLM    1\n", 4},
                       Case{"SOLM    1\n", 6}}) {
    ModelRun r;
    expectLowest(r, "cantilever", c.solm, c.nev, truth, 2e-7);
    const std::string what = std::string(c.solm, 9) + " EIGA " + std::to_string(c.nev);
    const std::vector<int> counts = checkCounts(r.lis);
    ASSERT_EQ(counts.size(), 2u) << what;
    EXPECT_GE(counts[0], c.nev) << what;
  }
}

TEST(EigenCompleteness, BucklingFactorsAreCompleteAndExactToTheirPrintedDigits) {
  struct Case {
    const char* model;
    double EI1, EI2, P;
    bool (*fixed)(int);
    const char* reference;  // the reference load as T1.FEM holds it, and its replacement
    const char* load;
  };
  const Case cases[] = {
      // Double factors of the square column.
      {"square_column", 2.0e6, 2.0e6, 1.0e5, pinned, "", ""},
      // Factors in the thousands at the default shift 1.0, two of them 1e-4 apart.
      {"clamped_column", 2.0e6, 8.0008e6, 1.0e4, clamped, "", ""},
      // The same column under smaller reference loads (factors up to 35000, the default shift
      // 1.0 further below them) and a thousand times larger (factors of order one).
      {"clamped_column", 2.0e6, 8.0008e6, 2.0e3, clamped, "-1.00000000E+04", "-2.00000000E+03"},
      {"clamped_column", 2.0e6, 8.0008e6, 1.0e3, clamped, "-1.00000000E+04", "-1.00000000E+03"},
      {"clamped_column", 2.0e6, 8.0008e6, 1.0e7, clamped, "-1.00000000E+04", "-1.00000000E+07"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.model) + " P " + std::to_string(c.P);
    ModelRun r;
    r.folder.copyModel(std::string("eigen_completeness/") + c.model);
    if (*c.reference) {
      std::string fem = r.folder.text("T1.FEM");
      const auto at = fem.find(c.reference);
      ASSERT_NE(at, std::string::npos);
      fem.replace(at, 15, c.load);
      r.folder.write("T1.FEM", fem);
    }
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.log = r.folder.lines("KELDAT.MLG");
    expectCompleted(r, what);
    const std::vector<double> dense = columnFactors(c.EI1, c.EI2, c.P, c.fixed, 4);
    expectAgree(stabilityFactors(r.lis), dense, 2e-8, what);
  }
  // The dense pencils themselves: Euler's pinned factors pi²EI/(L²P) and 4 times that, and the
  // clamped pair within 1e-4 of each other.
  const std::vector<double> square = columnFactors(2.0e6, 2.0e6, 1.0e5, pinned, 4);
  EXPECT_NEAR(square[0] / (kPi * kPi * 2.0e6 / (9.0 * 1.0e5)), 1.0, 1e-5);
  const std::vector<double> near = columnFactors(2.0e6, 8.0008e6, 1.0e4, clamped, 4);
  EXPECT_LT(near[3] / near[2] - 1.0, 2e-4);
}

// A shift above the lowest values: the values below it are found too, and the lowest printed.
TEST(EigenCompleteness, AShiftAboveTheLowestValuesLosesNone) {
  ModelRun dense;
  runInput(dense, "eigen_completeness/cantilever", vibration("", "EIGC    4"));
  expectCompleted(dense, "EIGC");
  const std::vector<double> lowestModes = tableEigenvalues(dense.lis);
  const std::vector<double> lowestFactors = columnFactors(2.0e6, 2.0e6, 1.0e5, pinned, 4);
  struct Case {
    const char* model;
    std::string input;
    int below;  // eigenvalues below the shift (negative pivots)
    bool factors;
  };
  const Case cases[] = {
      // 30 Hz lies above the pairs at 3.573 and 22.391 Hz.
      {"cantilever", vibration("SOLM    2\n", eiga(4, "30.")), 4, false},
      // 150 lies above the pairs at 21.93 and 87.73.
      {"square_column", buckling(eiga(4, "150.")), 4, true},
  };
  for (const Case& c : cases) {
    ModelRun r;
    runInput(r, std::string("eigen_completeness/") + c.model, c.input);
    expectCompleted(r, c.model);
    const std::string count = " is       " + std::to_string(c.below);
    EXPECT_TRUE(std::any_of(r.lis.begin(), r.lis.end(), [&](const std::string& l) {
      return l.find("Number of eigenvalues to the left of shift") != std::string::npos &&
             l.find(count) != std::string::npos;
    })) << c.model;
    if (c.factors)
      expectAgree(stabilityFactors(r.lis), lowestFactors, 2e-8, c.model);
    else
      expectAgree(tableEigenvalues(r.lis), lowestModes, 2e-7, c.model);
  }
}

// Requests the model cannot meet end with their reason on the print file and exit status 2.
TEST(EigenCompleteness, RequestsTheModelCannotMeetEndWithTheirReason) {
  struct Case {
    std::string card;
    const char* reason;
  };
  char window[96];
  std::snprintf(window, sizeof window, "EIGA%5d%5d%5d%5d%5d%5d%5d%5d%5d%10s%10s", 2, 0, 0, 0, 0,
                0, 0, 0, 0, "0.", "1.");
  const Case cases[] = {
      // The cantilever has 120 free freedoms.
      {eiga(200), "the number of internal degrees of freedom =   120"},
      // Its lowest frequency is 3.573 Hz.
      {window, "No eigenvalue lies in the interval of the EIGA command."},
  };
  for (const Case& c : cases) {
    ModelRun r;
    runInput(r, "eigen_completeness/cantilever", vibration("SOLM    2\n", c.card));
    EXPECT_EQ(r.result.status, 2) << c.card;
    EXPECT_TRUE(anyLineContains(r.lis, c.reason)) << c.card;
    EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED") &&
                 !anyLineContains(r.log, "PELMOX COMPLETED WITH ERRORS"))
        << c.card;
    EXPECT_TRUE(tableEigenvalues(r.lis).empty()) << c.card;
  }
}

TEST(EigenCompleteness, SolidPlateCountsEndOnWholePairs) {
  // The pairs the square's symmetry makes: modes 2-3, 7-8, 9-10 and 14-15.
  const std::vector<double> truth = reference("plate", "EIGL   16", 16, {1, 6, 8, 13}, 1e-6);
  ASSERT_EQ(truth.size(), 16u);
  struct Case {
    const char* solm;
    int nev;  // 8, 10 and 13 end inside or just after a pair
  };
  for (const Case c : {Case{"SOLM    1\n", 8}, Case{"SOLM    1\n", 13}, Case{"SOLM    2\n", 10}}) {
    ModelRun r;
    expectLowest(r, "plate", c.solm, c.nev, truth, 1e-5);
  }
}

}  // namespace
}  // namespace pelmox::e2e
