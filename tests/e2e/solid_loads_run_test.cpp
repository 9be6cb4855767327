// Whole runs of solid models under face pressure, temperature and gravity: the unit cube as one
// LHEX, six TETR, two TPRI, one IHEX, two IPRI, and an LHEX cube beside a cube of six ITET,
// each with load case 1 a pressure p = 1E6 on its top faces (BEUSLO), 2 a uniform temperature
// of 100 (BEISTE, alpha 1.2E-5) and 3 gravity (BGRAV -9.81, rho 7800); E 2.1E11, nu 0.3; rollers
// on x = 0, y = 0 and z = 0. Linear fields are exact in every element: the top moves by -p/E,
// the side x = 1 by nu p/E; the heated cube expands freely by alpha T without reactions, and
// held on its sides it rises by alpha T (1 + nu) / (1 - nu). NAFEMS LE10, the thick elliptic
// plate under 1 MPa on its upper face in 96 IHEX: sigma_yy at D within 3 % of -5.38 MPa. Bad
// load records end the run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kP = 1.0e6, kE = 2.1e11, kNu = 0.3, kAlphaT = 1.2e-3;

struct SolidLoadRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
};

// Runs model solid_loads/MODEL (FOLDER in place of solid_loads/ when given) with the text
// FROM replaced by TO in T1.FEM.
void run(SolidLoadRun& r, const std::string& model, const std::string& from = {},
         const std::string& to = {}, const std::string& folder = "solid_loads/") {
  r.folder.copyModel(folder + model);
  if (!from.empty()) {
    std::string t = r.folder.text("T1.FEM");
    const std::size_t at = t.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    t.replace(at, from.size(), to);
    r.folder.write("T1.FEM", t);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

// The number of the node printed at (X, Y, Z) in the displacement table; 0 when none.
int nodeAt(const std::vector<std::string>& lis, double x, double y, double z) {
  for (const std::string& l : lis) {
    const auto f = printedFields(l);
    if (f.size() != 4 || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
    try {
      if (std::stod(f[1]) == x && std::stod(f[2]) == y && std::stod(f[3]) == z) return std::stoi(f[0]);
    } catch (...) {
    }
  }
  return 0;
}

// DX, DY, DZ of the node at X, Y, Z in load case LC, within the print's five decimals.
void expectMove(const SolidLoadRun& r, const std::string& model, double x, double y, double z,
                int lc, std::vector<double> want) {
  const int node = nodeAt(r.lis, x, y, z);
  ASSERT_GT(node, 0) << model << " no node at " << x << ", " << y << ", " << z;
  const auto row = displacementRow(r.lis, node, lc);
  ASSERT_TRUE(row.has_value()) << model << " node " << node;
  double scale = 0;
  for (double w : want) scale = std::max(scale, std::abs(w));
  for (std::size_t q = 0; q < 3; ++q)
    EXPECT_NEAR((*row)[q], want[q], 6e-6 * scale) << model << " node " << node << " case " << lc << " component " << q;
}

TEST(SolidLoadsRun, EveryMeshOfTheCubeGivesTheExactLinearFields) {
  const double dzp = -kP / kE, dxp = kNu * kP / kE;
  struct Mesh {
    const char* model;
    double xmax;
  };
  for (const Mesh m : {Mesh{"lhex", 1}, Mesh{"tetr", 1}, Mesh{"tpri", 1}, Mesh{"ihex", 1},
                       Mesh{"ipri", 1}, Mesh{"mixed", 2}}) {
    SolidLoadRun r;
    run(r, m.model);
    ASSERT_EQ(r.result.status, 0) << m.model << r.result.stdErr;
    const double X = m.xmax;
    // Pressure: the top at -p/E, the far side at nu p/E per unit length.
    expectMove(r, m.model, X, 1, 1, 1, {X * dxp, dxp, dzp});
    expectMove(r, m.model, 0, 0, 1, 1, {0, 0, dzp});
    expectMove(r, m.model, X, 0, 0, 1, {X * dxp, 0, 0});
    // Heat: free expansion alpha T x.
    expectMove(r, m.model, X, 1, 1, 2, {X * kAlphaT, kAlphaT, kAlphaT});
    expectMove(r, m.model, X, 0, 1, 2, {X * kAlphaT, 0, kAlphaT});
    // Load sums: the pressure's resultant and the weight rho g V.
    const auto s1 = printedLoadSums(r.lis, 1), s3 = printedLoadSums(r.lis, 3);
    ASSERT_EQ(s1.size(), 9u) << m.model;
    ASSERT_EQ(s3.size(), 9u) << m.model;
    EXPECT_EQ(s1[2], m.xmax == 1 ? "-1.0000E+06" : "-2.0000E+06") << m.model;
    EXPECT_EQ(s3[2], m.xmax == 1 ? "-7.6518E+04" : "-1.5304E+05") << m.model;
    // No reactions from the free expansion: below 1e-6 E alpha T.
    for (int node : {1, 2, 3, 4, 5, 6, 8}) {
      const auto rr = reactionRow(r.lis, node, 2);
      if (!rr) continue;
      for (double v : *rr) EXPECT_LT(std::abs(v), 1e-6 * kE * kAlphaT) << m.model << " node " << node;
    }
  }
}

TEST(SolidLoadsRun, HeatedCubeHeldOnItsSidesRises) {
  // x and y held at every node, z at the bottom: eps_z = alpha T (1 + nu) / (1 - nu).
  SolidLoadRun r;
  run(r, "lhex_confined");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const double dz = kAlphaT * (1 + kNu) / (1 - kNu);
  for (int node = 5; node <= 8; ++node) {
    const auto row = displacementRow(r.lis, node, 2);
    ASSERT_TRUE(row.has_value()) << node;
    EXPECT_NEAR((*row)[2], dz, 6e-6 * dz) << node;
  }
  EXPECT_TRUE(anyLineContains(r.lis, "0.00000E+00  0.00000E+00  2.22857E-03"));
}

TEST(SolidLoadsRun, NafemsLe10ThickEllipticPlate) {
  // The quarter plate between (x/2)^2 + y^2 = 1 and (x/3.25)^2 + (y/2.75)^2 = 1, z from -0.3
  // to 0.3, 6 x 4 x 4 IHEX, E 210E3, nu 0.3 (MPa, m); symmetry on x = 0 and y = 0, the outer
  // face held in x and y and its mid-line in z. D (2, 0, 0.3) is the corner (-1, -1, +1) of
  // element 4: its eight printed Gauss-point stresses (xi fastest) extrapolated trilinearly.
  SolidLoadRun r;
  run(r, "solid_le10", {}, {}, "");
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  std::vector<double> syy;
  for (const std::string& l : r.lis) {
    const auto f = printedFields(l);
    if (f.size() == 13 && f[0] == "4" && f[1] == "1" && f[12] == "IHEX") syy.push_back(std::stod(f[7]));
  }
  ASSERT_EQ(syy.size(), 8u);
  const double r3 = std::sqrt(3.0), at[3] = {-r3, -r3, r3};
  double d = 0.0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const double g[3] = {i ? 1.0 : -1.0, j ? 1.0 : -1.0, k ? 1.0 : -1.0};
        d += (1 + g[0] * at[0]) * (1 + g[1] * at[1]) * (1 + g[2] * at[2]) / 8 *
             syy[static_cast<std::size_t>(i + 2 * (j + 2 * k))];
      }
  EXPECT_NEAR(d, -5.38, 0.03 * 5.38);
  // The load: 1 MPa on the quarter annulus, pi (3.25 2.75 - 2) / 4.
  const auto s = printedLoadSums(r.lis, 1);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_NEAR(std::stod(s[2]), -std::acos(-1.0) * (3.25 * 2.75 - 2.0) / 4, 1e-4 * 5.45);
}

TEST(SolidLoadsRun, BadLoadRecordsEndTheRun) {
  struct Case {
    const char* what;
    const char* model;
    std::string from, to;
    const char* routine;
  };
  const std::string bello2 =
      "BELLO2    1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  6.00000000E+00  0.00000000E+00  7.00000000E+00\n"
      "          0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+03\n"
      "          0.00000000E+00  0.00000000E+00  1.00000000E+03\nMISOSEL";
  const Case cases[] = {
      {"LHEX side code 2", "lhex", "0.00000000E+00  1.00000000E+05", "0.00000000E+00  2.00000000E+00",
       " *** ERROR RETURN FROM LSLH80"},
      {"TETR line 7", "tetr", "MISOSEL", bello2, " *** ERROR RETURN FROM LLTE80"},
  };
  for (const Case& c : cases) {
    SolidLoadRun r;
    run(r, c.model, c.from, c.to);
    EXPECT_EQ(r.result.status, 2) << c.what;
    EXPECT_TRUE(anyLineContains(r.mnt, c.routine)) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::e2e
