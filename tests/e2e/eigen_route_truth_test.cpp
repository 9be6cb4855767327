// Every eigenvalue route of the program on the same structures, end to end: EIGC (in core),
// EIGA (implicitly restarted Lanczos), EIGL by block Lanczos and by the ARPACK Lanczos, EIGS
// (subspace iteration) and EIGH (Householder) on K and, with IU 2, on the inverse problem with
// eigenvalues 1/omega^2. Each must print the eigenvalues to their seven printed digits and the
// mass-normalised mode shapes to their six, against independent truth: a dense LAPACK solve
// (dsygv) of the Euler-Bernoulli beam's K and consistent M assembled here for the two plane
// beams, and for the skew space frame the in-core solution and every route against each other.
// Models: tests/models/eigen_cantilever (20 BEAS, L 3 m, clamped, bending in XZ),
// tests/models/eigen_routes/free_free_beam (12 BEAS of 0.2 m, free, axial and XZ bending: three
// rigid-body modes) and tests/models/eigen_routes/skew_frame (three clamped legs, a ring and a
// mast of 36 BEAS in no plane, Iy 1.0E-5 and Iz 2.5E-5, so that no eigenvalue is double).
// E 2.0E11, rho 7850, A 1.0E-2, I 1.0E-5 wherever a plane beam bends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// ---------------------------------------------------------------------------------------------
// The print file read back.

// The mode shapes of LIS: for mode k (from 1) the six printed cells of each node (blank 0).
using Shape = std::map<int, std::vector<double>>;
std::vector<Shape> modeShapes(const std::vector<std::string>& lis) {
  std::vector<Shape> modes;
  for (const auto& l : lis) {
    if (l.find("MODE NO.  =") != std::string::npos) {
      modes.emplace_back();
      continue;
    }
    if (modes.empty() || l.rfind("  I ", 0) != 0) continue;
    std::vector<std::string> parts;
    std::stringstream in(l);
    for (std::string p; std::getline(in, p, 'I');) parts.push_back(p);
    if (parts.size() < 8 || parts[1].size() != 20) continue;
    if (parts[1].find_first_not_of(" 0123456789") != std::string::npos ||
        parts[1].find_first_not_of(' ') == std::string::npos)
      continue;
    std::vector<double> cells;
    for (int k = 2; k < 8; ++k) {
      std::string c = parts[static_cast<std::size_t>(k)];
      for (char& ch : c)
        if (ch == 'D') ch = 'E';
      cells.push_back(c.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(c));
    }
    modes.back()[std::stoi(parts[1])] = cells;
  }
  return modes;
}

// The largest difference of the DOF cells (0-based columns COLUMNS) of shapes A and B up to the
// sign, relative to B's largest cell of those columns.
double shapeDifference(const Shape& a, const Shape& b, const std::vector<int>& columns) {
  double scale = 0.0, plus = 0.0, minus = 0.0;
  for (const auto& [node, cells] : b)
    for (int c : columns) scale = std::max(scale, std::abs(cells[static_cast<std::size_t>(c)]));
  for (const auto& [node, cells] : b) {
    const auto at = a.find(node);
    if (at == a.end()) return 1.0;
    for (int c : columns) {
      const double x = at->second[static_cast<std::size_t>(c)], y = cells[static_cast<std::size_t>(c)];
      plus = std::max(plus, std::abs(x - y));
      minus = std::max(minus, std::abs(x + y));
    }
  }
  return scale > 0.0 ? std::min(plus, minus) / scale : 1.0;
}

// ---------------------------------------------------------------------------------------------
// The routes.

enum class Route { EIGC, EIGA, EIGL_BLOCK, EIGL_ARPACK, EIGS, EIGH_K, EIGH_INVERSE };

const char* routeName(Route r) {
  switch (r) {
    case Route::EIGC: return "EIGC";
    case Route::EIGA: return "EIGA";
    case Route::EIGL_BLOCK: return "EIGL block Lanczos";
    case Route::EIGL_ARPACK: return "EIGL ARPACK Lanczos";
    case Route::EIGS: return "EIGS";
    case Route::EIGH_K: return "EIGH IU 1";
    case Route::EIGH_INVERSE: return "EIGH IU 2";
  }
  return "";
}

// The card of ROUTE for the N lowest modes, each with its print option 1 (mode shapes); SHIFT
// in the unit of the card (EIGA hertz, EIGS (rad/s)^2), "" for none.
std::string routeCard(Route r, int n, const std::string& shift) {
  char b[128];
  switch (r) {
    case Route::EIGC:
      std::snprintf(b, sizeof b, "EIGC%5d    0    0    0    0    0    0    0    1", n);
      break;
    case Route::EIGA:
      std::snprintf(b, sizeof b, "EIGA%5d    0    0    0    0    0    0    0    1%10s%10s%10s", n,
                    "", "", shift.c_str());
      break;
    case Route::EIGL_BLOCK:
    case Route::EIGL_ARPACK:
      std::snprintf(b, sizeof b, "EIGL%5d    0    0    0   10    0%5d    0    1", n,
                    r == Route::EIGL_BLOCK ? 1 : 2);
      break;
    case Route::EIGS:
      std::snprintf(b, sizeof b,
                    "EIGS %5.1f  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0%10s       0.0    1.0E-8",
                    static_cast<double>(n), shift.c_str());
      break;
    case Route::EIGH_K:
    case Route::EIGH_INVERSE:
      std::snprintf(b, sizeof b, "EIGH %5.1f  0.0  0.0  0.0  0.0  0.0  0.0%5.1f  1.0", static_cast<double>(n),
                    r == Route::EIGH_K ? 1.0 : 2.0);
      break;
  }
  return b;
}

struct RouteRun {
  int status = -1;
  std::vector<double> lambda;
  std::vector<Shape> shapes;
};

// A run of MODEL with the input DECK: its folder, status and print file.
struct DeckRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis;
};
void runDeck(DeckRun& r, const std::string& model, const std::string& deck) {
  r.folder.copyModel(model);
  r.folder.write("PELMOX.INP", deck);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
}

RouteRun runRoute(const std::string& model, const std::string& card) {
  DeckRun r;
  runDeck(r, model, "HEAD Eigenvalue routes\nCMAS    0    2\nITOP    1\n" + card +
                        "\nIDTY    1\nDYMA    1\nZ\n");
  RouteRun out;
  out.status = r.result.status;
  out.lambda = tableEigenvalues(r.lis);
  out.shapes = modeShapes(r.lis);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Dense truth: a beam along x of ELEMENTS equal Euler-Bernoulli elements of length LE, bending
// in XZ (w, theta per node) and, when AXIAL, stretching (u); consistent mass. Node 1 clamped
// when CLAMPED. The eigenvalues ascending and, per mode, DX and DZ of every node (mass
// normalised) from dsygv.
struct DenseModes {
  std::vector<double> lambda;
  std::vector<Shape> shapes;  // cells DX (0) and DZ (2) set, the others 0
};

DenseModes denseBeam(int elements, double le, bool axial, bool clamped) {
  const double E = 2.0e11, A = 1.0e-2, I = 1.0e-5, rho = 7850.0;
  const int nodes = elements + 1, per = axial ? 3 : 2, all = nodes * per;
  std::vector<double> K(static_cast<std::size_t>(all * all)), M(K.size());
  auto at = [&](std::vector<double>& X, int i, int j) -> double& {
    return X[static_cast<std::size_t>(i + j * all)];
  };
  const double L = le, L2 = le * le;
  const double kb[4][4] = {{12, 6 * L, -12, 6 * L},
                           {6 * L, 4 * L2, -6 * L, 2 * L2},
                           {-12, -6 * L, 12, -6 * L},
                           {6 * L, 2 * L2, -6 * L, 4 * L2}};
  const double mb[4][4] = {{156, 22 * L, 54, -13 * L},
                           {22 * L, 4 * L2, 13 * L, -3 * L2},
                           {54, 13 * L, 156, -22 * L},
                           {-13 * L, -3 * L2, -22 * L, 4 * L2}};
  for (int e = 0; e < elements; ++e) {
    // Freedoms of the element: u (axial), w, theta at each end.
    const int w[4] = {e * per + per - 2, e * per + per - 1, (e + 1) * per + per - 2,
                      (e + 1) * per + per - 1};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        at(K, w[i], w[j]) += E * I / (L * L2) * kb[i][j];
        at(M, w[i], w[j]) += rho * A * L / 420.0 * mb[i][j];
      }
    if (axial) {
      const int u[2] = {e * per, (e + 1) * per};
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          at(K, u[i], u[j]) += E * A / L * (i == j ? 1.0 : -1.0);
          at(M, u[i], u[j]) += rho * A * L / 6.0 * (i == j ? 2.0 : 1.0);
        }
    }
  }
  const int first = clamped ? per : 0, n = all - first;
  std::vector<double> k(static_cast<std::size_t>(n * n)), m(k.size());
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      k[static_cast<std::size_t>(i + j * n)] = at(K, i + first, j + first);
      m[static_cast<std::size_t>(i + j * n)] = at(M, i + first, j + first);
    }
  DenseModes out;
  out.lambda.resize(static_cast<std::size_t>(n));
  const int itype = 1;
  int lwork = -1, info = 0;
  double query = 0.0;
  dsygv_(&itype, "V", "U", &n, k.data(), &n, m.data(), &n, out.lambda.data(), &query, &lwork, &info,
         1, 1);
  lwork = static_cast<int>(query);
  std::vector<double> work(static_cast<std::size_t>(lwork));
  dsygv_(&itype, "V", "U", &n, k.data(), &n, m.data(), &n, out.lambda.data(), work.data(), &lwork,
         &info, 1, 1);
  EXPECT_EQ(info, 0);
  for (int mode = 0; mode < n; ++mode) {
    Shape s;
    for (int node = 0; node < nodes; ++node) {
      std::vector<double> cells(6, 0.0);
      const int base = node * per - first;
      if (base >= 0) {
        if (axial) cells[0] = k[static_cast<std::size_t>(base + mode * n)];
        cells[2] = k[static_cast<std::size_t>(base + per - 2 + mode * n)];
      }
      s[node + 1] = cells;
    }
    out.shapes.push_back(s);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

struct Structure {
  const char* name;
  const char* model;
  int modes;                  // the lowest modes asked for
  int rigid;                  // rigid-body modes among them (values near 0, shapes not unique)
  std::vector<Route> routes;  // routes that solve it
  std::vector<Route> refused; // routes that need a regular K and must refuse it
  std::string shift;          // for EIGA (Hz) and EIGS ((rad/s)^2); "" none
  bool dense;                 // a plane beam with its dense truth
  int elements = 0;
  double le = 0.0;
  bool axial = false, clamped = false;
};

const std::vector<Route> kEveryRoute = {Route::EIGC,        Route::EIGA,  Route::EIGL_BLOCK,
                                        Route::EIGL_ARPACK, Route::EIGS,  Route::EIGH_K,
                                        Route::EIGH_INVERSE};

// The eigenvalues and mode shapes of every route agree with the truth to their printed digits.
// Before the tridiagonal solver split its matrix by a relative test, EIGH IU 2 gave the
// cantilever's modes 4 to 20 up to 20 % off (its links, squared, fell below 2.2e-16), and the
// block Lanczos's higher accepted values carried fewer digits than they print.
TEST(EigenRoutesAgree, EveryRouteGivesTheSameModes) {
  const Structure structures[] = {
      {"clamped cantilever", "eigen_cantilever", 20, 0, kEveryRoute, {}, "", true, 20, 0.15, false,
       true},
      {"free-free beam", "eigen_routes/free_free_beam", 10, 3,
       {Route::EIGC, Route::EIGA, Route::EIGS, Route::EIGH_K},
       {Route::EIGL_BLOCK, Route::EIGL_ARPACK, Route::EIGH_INVERSE}, "10.0", true, 12, 0.2, true, false},
      {"skew space frame", "eigen_routes/skew_frame", 12, 0, kEveryRoute, {}, "", false},
  };
  for (const Structure& s : structures) {
    SCOPED_TRACE(s.name);
    std::vector<double> truth;
    std::vector<Shape> truthShapes;
    std::vector<int> columns = {0, 1, 2, 3, 4, 5};
    if (s.dense) {
      DenseModes d = denseBeam(s.elements, s.le, s.axial, s.clamped);
      truth.assign(d.lambda.begin(), d.lambda.begin() + s.modes);
      truthShapes.assign(d.shapes.begin(), d.shapes.begin() + s.modes);
      columns = s.axial ? std::vector<int>{0, 2} : std::vector<int>{2};
    } else {
      // The in-core solution is the reference that every other route must meet.
      const RouteRun ref = runRoute(s.model, routeCard(Route::EIGC, s.modes, s.shift));
      ASSERT_EQ(ref.status, 0);
      truth = ref.lambda;
      truthShapes = ref.shapes;
    }
    ASSERT_EQ(truth.size(), static_cast<std::size_t>(s.modes));
    const double firstElastic = truth[static_cast<std::size_t>(s.rigid)];
    for (Route route : s.routes) {
      SCOPED_TRACE(routeName(route));
      const RouteRun r = runRoute(s.model, routeCard(route, s.modes, s.shift));
      EXPECT_EQ(r.status, 0);
      ASSERT_EQ(r.lambda.size(), truth.size());
      ASSERT_EQ(r.shapes.size(), truth.size());
      for (int j = 0; j < s.modes; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        if (j < s.rigid) {
          EXPECT_LE(std::abs(r.lambda[jj]), 1e-9 * firstElastic) << "rigid mode " << j + 1;
          continue;
        }
        EXPECT_EQ(sameToPrintedDigits(r.lambda[jj], truth[jj]), "") << "mode " << j + 1;
        // Six printed digits of the mass-normalised shape, up to its sign.
        EXPECT_LE(shapeDifference(r.shapes[jj], truthShapes[jj], columns), 2e-5) << "mode " << j + 1;
      }
    }
    for (Route route : s.refused) {
      SCOPED_TRACE(routeName(route));
      const RouteRun r = runRoute(s.model, routeCard(route, s.modes, s.shift));
      EXPECT_EQ(r.status, 2);
      EXPECT_TRUE(r.lambda.empty());
    }
  }
}

// The inverse problem (EIGH IU 2, eigenvalues 1/omega^2 down to 2e-11 here) of the cantilever,
// every one of its 40 eigenvalues asked for, against the dense solve to the printed digits:
// with the absolute split of the tridiagonal matrix, modes 4 to 20 came out up to 20 % off.
TEST(EigenCompleteness, InverseProblemGivesEveryEigenvalueOfTheCantilever) {
  const DenseModes d = denseBeam(20, 0.15, false, true);
  ASSERT_EQ(d.lambda.size(), 40u);
  for (const char* iu : {"1.0", "2.0"}) {
    SCOPED_TRACE(std::string("IU ") + iu);
    const RouteRun r = runRoute("eigen_cantilever",
                                std::string("EIGH   0.0  0.0  0.0  0.0  0.0  0.0  0.0  ") + iu + "  1.0");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.lambda.size(), d.lambda.size());
    for (std::size_t j = 0; j < d.lambda.size(); ++j)
      EXPECT_EQ(sameToPrintedDigits(r.lambda[j], d.lambda[j]), "") << "mode " << j + 1;
    ASSERT_EQ(r.shapes.size(), d.shapes.size());
    for (std::size_t j = 0; j < d.shapes.size(); ++j)
      EXPECT_LE(shapeDifference(r.shapes[j], d.shapes[j], {2}), 2e-5) << "mode " << j + 1;
  }
}

// Stress stiffening of a pinned-pinned beam of 20 BEAS (L 3 m, EI 2.0E6, rho A 78.5) under a
// tension of 1.0E6 N: f1 = (pi / 2L^2) sqrt(EI / rho A) sqrt(1 + T L^2 / (pi^2 EI)) = 33.615 Hz,
// 27.858 Hz unstiffened. The geometric stiffness needs the static pass's element stresses, which
// only RETR with value 1 = 3 computes: without them the input is refused at the command check,
// never solved unstiffened under "- STRESS STIFFENING ACCOUNTED FOR".
TEST(EigenCompleteness, StressStiffeningNeedsTheStaticStresses) {
  const double stiffened = 33.615, pi = 3.14159265358979323846;
  const double closed = pi / (2.0 * 9.0) * std::sqrt(2.0e6 / 78.5) *
                        std::sqrt(1.0 + 1.0e6 * 9.0 / (pi * pi * 2.0e6));
  ASSERT_NEAR(closed, stiffened, 5e-4);
  const struct {
    const char* name;
    std::string commands;
    bool solved;
  } cases[] = {
      {"EIGC with RETR 3", "RETR    3\nEIGC    3\n", true},
      {"EIGA on the multifront solver with RETR 3", "RETR    3\nSOLM    2\nEIGA    3\n", true},
      {"EIGC without RETR", "EIGC    3\n", false},
      {"EIGC with RETR 2 (no stresses)", "RETR    2\nEIGC    3\n", false},
      {"EIGA without RETR", "SOLM    2\nEIGA    3\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRun r;
    runDeck(r, "linear_buckling/stress_stiffening",
            "HEAD Vibration of a pinned-pinned beam under tension\nCMAS    0    2    0    0    2\n"
            "ITOP    1\n" + c.commands + "IDTY    1\nDYMA    1\nZ\n");
    const auto& lis = r.lis;
    expectOrderlyEnd(r.folder, r.result, c.name);
    const auto lambda = tableEigenvalues(lis);
    if (c.solved) {
      EXPECT_EQ(r.result.status, 0);
      EXPECT_TRUE(anyLineContains(lis, "- STRESS STIFFENING ACCOUNTED FOR"));
      ASSERT_FALSE(lambda.empty());
      EXPECT_NEAR(std::sqrt(lambda[0]) / (2.0 * pi), closed, 1e-3 * closed);
    } else {
      EXPECT_EQ(r.result.status, 2);
      EXPECT_TRUE(anyLineContains(lis, " *** Input error ***  Stress stiffening (STIF in CMAS command)."));
      EXPECT_TRUE(anyLineContains(
          lis, "     solution: give the RETR command with value 1 = 3 (retracking with stresses)."));
      EXPECT_FALSE(anyLineContains(lis, "- STRESS STIFFENING ACCOUNTED FOR"));
      EXPECT_TRUE(lambda.empty());
    }
  }
}

// The block Lanczos gives every value its NFIG digits of its own size: on a fixed-free chain of
// 20 springs k = 2.0E9 and masses m = 1000 (tests/models/eigen_routes/spring_chain) the values
// are 4 k/m sin^2((2j - 1) pi / 82). Accepted against 10^-NFIG of the largest operator value,
// the fifth came out 3.5e-4 off with NFIG 5.
TEST(EigenCompleteness, BlockLanczosGivesEveryValueItsDigits) {
  const double pi = 3.14159265358979323846;
  const struct {
    const char* name;
    const char* card;
    int values;
    double relative;  // 10^-NFIG; 0: to the printed digits
  } cases[] = {
      {"5 values, NFIG 5", "EIGL    5", 5, 1e-5},
      {"5 values, block of 3", "EIGL    5    0    0    3", 5, 1e-5},
      {"8 values", "EIGL    8", 8, 1e-5},
      {"10 values, NFIG 9", "EIGL   10    0    0    0    9", 10, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRun r;
    runDeck(r, "eigen_routes/spring_chain",
            std::string("HEAD Spring chain\nCMAS    0    2\nITOP    1\n") + c.card +
                "\nIDTY    1\nDYMA    2\nZ\n");
    EXPECT_EQ(r.result.status, 0);
    const auto lambda = tableEigenvalues(r.lis);
    ASSERT_EQ(lambda.size(), static_cast<std::size_t>(c.values));
    for (int j = 1; j <= c.values; ++j) {
      const double s = std::sin((2 * j - 1) * pi / 82.0), closed = 4.0 * 2.0e9 / 1000.0 * s * s;
      const double value = lambda[static_cast<std::size_t>(j - 1)];
      if (c.relative > 0.0) {
        EXPECT_NEAR(value / closed, 1.0, c.relative) << "value " << j;
      } else {
        EXPECT_EQ(sameToPrintedDigits(value, closed), "") << "value " << j;
      }
    }
  }
}

// A SOLM in the top superelement type's own IDTY block with a supermatrix eigenvalue command
// is refused at the command check with its reason, as a global SOLM is, instead of stopping in
// the eigenvalue solution for want of matrix partitions.
TEST(EigenCompleteness, TopTypesOwnSolmWithEiglIsRefused) {
  DeckRun r;
  runDeck(r, "eigen_cantilever",
          "HEAD Free vibration\nCMAS    0    2\nITOP    1\nEIGL    3\nIDTY    1\nDYMA    1\n"
          "SOLM    1\nZ\n");
  const auto& lis = r.lis;
  EXPECT_EQ(r.result.status, 2);
  expectOrderlyEnd(r.folder, r.result, "SOLM in IDTY");
  EXPECT_TRUE(anyLineContains(lis, "     The multifront solver (SOLM) must be combined with"));
  EXPECT_TRUE(anyLineContains(lis, "     SOLM is given in the IDTY block of the top superelement type       1."));
  EXPECT_FALSE(anyLineContains(lis, "THE SUPERELEMENT HAS NO MATRIX PARTITIONS"));
  EXPECT_TRUE(tableEigenvalues(lis).empty());
}

// Subspace iteration stopped by its iteration limit (EIGS value 3, MNIT 3, for 20 modes of the
// cantilever) prints the pairs that met the residual test, says which are missing at the end
// of the print file and in the run log, and ends with status 2; each pair printed is a good
// one (the dense solve to the printed digits).
TEST(EigenCompleteness, SubspaceIterationShortOfItsPairsEndsWithTwo) {
  DeckRun r;
  runDeck(r, "eigen_cantilever",
          "HEAD Free vibration\nCMAS    0    2\nITOP    1\n"
          "EIGS  20.0  0.0  3.0  0.0  0.0  0.0  0.0  0.0  1.0                 0.0    1.0E-8\n"
          "IDTY    1\nDYMA    1\nZ\n");
  EXPECT_EQ(r.result.status, 2);
  EXPECT_TRUE(anyLineContains(r.folder.lines("KELDAT.MLG"), "PELMOX COMPLETED WITH ERRORS"));
  EXPECT_TRUE(anyLineContains(r.lis, "  *** WARNING Insufficient convergence."));
  const auto lambda = tableEigenvalues(r.lis);
  ASSERT_FALSE(lambda.empty());
  ASSERT_LT(lambda.size(), 20u);
  char missing[64];
  std::snprintf(missing, sizeof missing, "EIGENVALUES%6zu TO    20 (NOT CONVERGED)", lambda.size() + 1);
  EXPECT_TRUE(anyLineContains(r.lis, missing));
  EXPECT_TRUE(anyLineContains(r.folder.lines("KELDAT.MLG"), missing));
  const DenseModes d = denseBeam(20, 0.15, false, true);
  for (std::size_t j = 0; j < lambda.size(); ++j)
    EXPECT_EQ(sameToPrintedDigits(lambda[j], d.lambda[j]), "") << "mode " << j + 1;
}

// A top-level eigenvalue analysis says beside its table which superelement types below the top
// were reduced without component modes, so that their interior mass entered by static
// condensation only (the cantilever of tests/models/cms_cantilever/four_modes: types 1 and 2
// under the top type 3; tests/models/zero_internal_frame: types 1 to 4 under type 5, type 1
// all retained), and says nothing when every one keeps its modes or there is none.
TEST(CondensedMassNote, NamesTheTypesReducedWithoutComponentModes) {
  const std::string rcms = "EIGC   18\nRCMS    0    4\n";
  auto deck = [&](const std::string& type1, const std::string& type2) {
    return "HEAD Cantilever in three superelements\nCMAS    0    2\nITOP    3\nEIGC    4\n"
           "IDTY    1\nDYMA    1\n" + type1 + "IDTY    2\nDYMA    1\n" + type2 +
           "IDTY    3\nDYMA    1\nZ\n";
  };
  const std::string note =
      "  *** NOTE *** Superelement types reduced without component modes (no RCMS command):";
  const struct {
    const char* name;
    const char* model;
    std::string deck;
    std::string types;  // the types named, "" for no note
  } cases[] = {
      {"both components by their modes", "cms_cantilever/four_modes", deck(rcms, rcms), ""},
      {"neither", "cms_cantilever/four_modes", deck("", ""), "1 2"},
      {"type 2 without", "cms_cantilever/four_modes", deck(rcms, ""), "2"},
      {"a type without interior freedoms is condensed exactly", "zero_internal_frame",
       "HEAD Four beams under one top\nCMAS    0    2\nITOP    5\nEIGC    3\nIDTY    1\nDYMA    1\n"
       "IDTY    2\nDYMA    1\nIDTY    3\nDYMA    1\nIDTY    4\nDYMA    1\nIDTY    5\nDYMA    1\nZ\n",
       "2 3 4"},
      {"one superelement", "eigen_cantilever",
       "HEAD One piece\nCMAS    0    2\nITOP    1\nEIGC    3\nIDTY    1\nDYMA    1\nZ\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeckRun r;
    runDeck(r, c.model, c.deck);
    EXPECT_EQ(r.result.status, 0);
    EXPECT_FALSE(tableEigenvalues(r.lis).empty());
    std::size_t at = 0;
    while (at < r.lis.size() && r.lis[at].rfind(" " + note, 0) != 0) ++at;
    if (c.types.empty()) {
      EXPECT_EQ(at, r.lis.size());
      continue;
    }
    ASSERT_LT(at + 3, r.lis.size());
    EXPECT_EQ(printedFields(r.lis[at + 1]), printedFields(c.types));
    EXPECT_TRUE(r.lis[at + 3].find("an RCMS command in their IDTY blocks keeps their component "
                                   "modes.") != std::string::npos);
  }
}

}  // namespace
}  // namespace pelmox::e2e
