// Whole runs with the RIGD command. The free superelement is three BEAS beams of 1 m along X
// (nodes 1-4, E 2.0E11, A 1.0E-2, Iy = Iz = 1.0E-5, IT 2.0E-5), all four nodes retained, under a
// level-2 top that clamps node 1 (tests/models/rigid_body/free_beam): its reduced 24 x 24
// stiffness has the six rigid-body modes, so K times every rigid field vanishes. The structure
// check runs on the clamped two-beam cantilever of static_cantilever (E 2.1E11, A 1.0E-2,
// Iz 8.3333333E-6, IT 1.406E-5): node 2, next to the clamp, resists the rigid fields with the
// stiffness of beam 1 alone, which gives the reactions by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "e2e/cantilever_grid.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string twoLevelInput(const std::string& commands) {
  return "HEAD Free three-beam superelement\nITOP    2\nRETR    3    3\n" + commands + "Z\n";
}

// A RIGD card of VALUES: the name, the first value in five columns, the others in ten, eight a
// card, continued on cards with a blank name.
std::string rigdCard(const std::vector<double>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); i += 8) {
    out += i == 0 ? "RIGD " : "     ";
    for (std::size_t k = i; k < values.size() && k < i + 8; ++k) {
      char f[32];
      std::snprintf(f, sizeof f, k == i ? "%5.1f" : "%10.4f", values[k]);
      out += f;
    }
    out += "\n";
  }
  return out;
}

// The values of a report row: the nine 10-character fields from column COL of the line buffer
// (three groups of three, a blank between the groups); a blank field is NaN. A line of the
// print file carries the carriage-control blank before the buffer's column 1.
std::array<double, 9> fields(const std::string& line, std::size_t col) {
  std::array<double, 9> v{};
  for (int f = 0; f < 9; ++f) {
    const std::size_t c = col + 10 * std::size_t(f) + std::size_t(f / 3);
    const std::string t = c < line.size() ? line.substr(c, 10) : "";
    v[std::size_t(f)] = t.find_first_not_of(' ') == std::string::npos ? std::nan("") : std::stod(t);
  }
  return v;
}

// The six rows of the sums table (XDISP ... ANGZ), from the print lines LIS.
std::vector<std::array<double, 9>> sumsTable(const std::vector<std::string>& lis) {
  std::vector<std::array<double, 9>> rows;
  bool in = false;
  for (const std::string& l : lis) {
    if (l.find(" SUM OF REACTION FORCES DUE TO RIGID BODY MOTION.") != std::string::npos) in = true;
    if (!in || l.size() < 8) continue;
    const std::string label = l.substr(3, 5);
    if (label == "XDISP" || label == "YDISP" || label == "ZDISP" || label == "ANGX " || label == "ANGY " ||
        label == "ANGZ ") {
      rows.push_back(fields(l, 26));
      if (rows.size() == 6) break;
    }
  }
  return rows;
}

// The node lines of the node table: (label, node, nine fields).
struct NodeLine {
  std::string motion;
  int node;
  std::array<double, 9> v;
};
std::vector<NodeLine> nodeLines(const std::vector<std::string>& lis) {
  std::vector<NodeLine> out;
  bool in = false;
  for (const std::string& l : lis) {
    if (l.find(" REACTION FORCES IN NODES DUE TO RIGID BODY MOTION.") != std::string::npos) in = true;
    if (l.find(" SUM OF REACTION FORCES") != std::string::npos) in = false;
    if (!in || l.size() < 40) continue;
    const std::string label = l.substr(2, 5);
    if (label != "XDISP" && label != "YDISP" && label != "ZDISP" && label != "ANGX " && label != "ANGY " &&
        label != "ANGZ ")
      continue;
    out.push_back({label, std::stoi(l.substr(7, 6)), fields(l, 32)});
  }
  return out;
}

// The symmetric matrix of the "SUBMATRIX i j" blocks (6 x 6 node blocks) of a K?.DAT file.
std::vector<double> denseFromText(const std::vector<std::string>& lines, int n) {
  std::vector<double> K(std::size_t(n * n), 0.0);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    int i = 0, j = 0;
    if (std::sscanf(lines[k].c_str(), " SUBMATRIX %d %d", &i, &j) != 2) continue;
    std::size_t at = k + 1;
    for (int r = 0; r < 6; ++r) {
      while (at < lines.size() && lines[at].find('E') == std::string::npos) ++at;
      std::istringstream s(lines[at++]);
      for (int c = 0; c < 6; ++c) {
        double v = 0;
        s >> v;
        const int R = 6 * (i - 1) + r, C = 6 * (j - 1) + c;
        K[std::size_t(R + n * C)] = v;
        K[std::size_t(C + n * R)] = v;
      }
    }
  }
  return K;
}

struct CheckRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
  void go() {
    result = runPelmox(folder, {}, {}, 120);
    lis = folder.lines("PELMOX.LIS");
    mnt = folder.lines("FOR007");
  }
};

TEST(RigidBodyCheckRun, FreeSuperelementMovesRigidlyUnderAllSixFields) {
  CheckRun r;
  r.folder.copyModel("rigid_body/free_beam");
  r.folder.write("PELMOX.INP", twoLevelInput("IDTY    1\nRIGD    1\nMOUT    0    1    1\n"));
  r.go();
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.mnt, " RIGID BODY MOTION CHECK PERFORMED FOR EL. TYPE:"));
  EXPECT_TRUE(anyLineContains(r.lis, "  PRINT   =   1"));
  EXPECT_TRUE(anyLineContains(r.lis, "  XDISP   =   1.00000E+00   YDISP   =   1.00000E+00   ZDISP   =   1.00000E+00"));
  EXPECT_TRUE(anyLineContains(r.lis, "  ANGX    =   2.50000E+00   ANGY    =   2.50000E+00   ANGZ    =   2.50000E+00"));
  EXPECT_TRUE(anyLineContains(r.lis, "  FORCLIM =   1.00000E-04   MOMLIM  =   1.00000E-04"));
  EXPECT_TRUE(anyLineContains(r.lis, " REACTION FORCES IN NODES DUE TO RIGID BODY MOTION."));
  EXPECT_TRUE(nodeLines(r.lis).empty()) << "no node resists a rigid motion";
  // Sums below 1e-6 of the largest stiffness term (EA/L = 2.0E9) times the field.
  const auto sums = sumsTable(r.lis);
  ASSERT_EQ(sums.size(), 6u);
  for (const auto& row : sums)
    for (double v : row) EXPECT_LE(std::fabs(v), 1e-6 * 2.0e9);
  // An independent truth: the reduced stiffness written by MOUT has six zero eigenvalues.
  const int n = 24;
  std::vector<double> K = denseFromText(r.folder.lines("K1.DAT"), n);
  std::vector<double> w(n), work(3 * n);
  EXPECT_NEAR(K[0], 2.0e9, 1e-3);
  int info = 0, lwork = 3 * n;
  dsyev_("N", "U", &n, K.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  const double top = w.back();
  for (int k = 0; k < 6; ++k) EXPECT_LT(std::fabs(w[std::size_t(k)]), 1e-8 * top) << k;
  EXPECT_GT(w[6], 1e-8 * top);
}

TEST(RigidBodyCheckRun, AGroundSpringIsReportedAtItsNode) {
  // A spring of 1.0 along X ties node 3 to the ground: K gets 1.0 more on that diagonal term.
  CheckRun r;
  r.folder.copyModel("rigid_body/free_beam");
  std::string t1;
  for (const std::string& l : r.folder.lines("T1.FEM"))
    if (l != "IEND") t1 += l + "\n";
  t1 += tFileCard("GELMNT1", {4, 4, 18, 0, 3});
  t1 += tFileCard("GELREF1", {4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::vector<double> spring = {2, 6, 1.0};
  spring.resize(23, 0.0);
  t1 += tFileCard("MGSPRNG", spring) + "IEND\n";
  r.folder.write("T1.FEM", t1);
  r.folder.write("PELMOX.INP", twoLevelInput("IDTY    1\nRIGD    1\n"));
  r.go();
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  const auto nodes = nodeLines(r.lis);
  ASSERT_EQ(nodes.size(), 6u) << "node 3 alone, one line per motion";
  EXPECT_EQ(nodes[0].motion, "XDISP");
  EXPECT_EQ(nodes[0].node, 3);
  EXPECT_NEAR(nodes[0].v[0], 1.0, 0.01);
  for (std::size_t m = 1; m < 6; ++m) EXPECT_LE(std::fabs(nodes[m].v[0]), 1e-6) << nodes[m].motion;
  const auto sums = sumsTable(r.lis);
  ASSERT_EQ(sums.size(), 6u);
  EXPECT_NEAR(sums[0][0], 1.0, 0.01);
}

TEST(RigidBodyCheckRun, TheStructureIsCheckedByNodeBlocks) {
  CheckRun r;
  r.folder.copyModel("static_cantilever");
  r.folder.write("PELMOX.INP", "HEAD Cantilever\nITOP    1\nRETR    3    3\nIDTY    1\nRIGD    1\nZ\n");
  r.go();
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  // Beam 1 (L = 1) alone holds node 2: EA/L, 12EI/L^3 with -6EI/L^2 about Z, GJ/L times 2.5 deg.
  const double E = 2.1e11, G = E / 2.6, A = 1.0e-2, I = 8.3333333e-6, J = 1.406e-5;
  const double ang = 2.5 * kPi / 180.0;
  const auto nodes = nodeLines(r.lis);
  ASSERT_EQ(nodes.size(), 6u) << "node 2 alone";
  EXPECT_EQ(nodes[0].node, 2);
  auto near = [](double got, double want) { EXPECT_NEAR(got, want, 0.006 * std::fabs(want)) << want; };
  near(nodes[0].v[0], E * A);
  near(nodes[1].v[1], 12 * E * I);
  near(nodes[1].v[5], -6 * E * I);
  near(nodes[1].v[8], -6 * E * I - 12 * E * I);  // about the centre at the origin, node at x = 1
  near(nodes[3].v[3], G * J * ang);
  const auto sums = sumsTable(r.lis);
  ASSERT_EQ(sums.size(), 6u);
  near(sums[0][0], E * A);
  near(sums[3][3], G * J * ang);
}

TEST(RigidBodyCheckRun, ParametersAndCentreAreTheCommandsOwn) {
  // PRINT 0: the parameter block then the sums; XDISP 2, ANGZ 1 degree, centre (1, 2, 3),
  // FORCLIM 0.5; zeros keep their defaults. A rigid rotation about any centre leaves the free
  // superelement without reactions.
  CheckRun r;
  r.folder.copyModel("rigid_body/free_beam");
  r.folder.write("PELMOX.INP",
                 twoLevelInput("IDTY    1\n" + rigdCard({0, 2, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 0.5})));
  r.go();
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, "  PRINT   =   0"));
  EXPECT_TRUE(anyLineContains(r.lis, "  XDISP   =   2.00000E+00   YDISP   =   1.00000E+00   ZDISP   =   1.00000E+00"));
  EXPECT_TRUE(anyLineContains(r.lis, "  ANGX    =   2.50000E+00   ANGY    =   2.50000E+00   ANGZ    =   1.00000E+00"));
  EXPECT_TRUE(anyLineContains(r.lis, "  XRCENT  =   1.00000E+00   YRCENT  =   2.00000E+00   ZRCENT  =   3.00000E+00"));
  EXPECT_TRUE(anyLineContains(r.lis, "  FORCLIM =   5.00000E-01   MOMLIM  =   1.00000E-04"));
  EXPECT_FALSE(anyLineContains(r.lis, " REACTION FORCES IN NODES DUE TO RIGID BODY MOTION."));
  const auto sums = sumsTable(r.lis);
  ASSERT_EQ(sums.size(), 6u);
  for (const auto& row : sums)
    for (double v : row) EXPECT_LE(std::fabs(v), 1e-6 * 2.0e9);
}

TEST(RigidBodyCheckRun, TranslationsOnlyAreCheckedOnTranslations) {
  // A U-shaped frame (nodes at the corners of the unit square in XY, beams 1-2, 2-3, 3-4) that
  // retains the translations of its nodes only: the rotations are condensed away.
  CheckRun r;
  std::string t1 = tFileCard("IDENT", {1, 1, 1, 0});
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int n = 1; n <= 4; ++n) t1 += tFileCard("GNODE", {double(n), double(n), 6, 123456});
  for (int n = 1; n <= 4; ++n) t1 += tFileCard("GCOORD", {double(n), xy[n - 1][0], xy[n - 1][1], 0});
  for (int e = 1; e <= 3; ++e) t1 += tFileCard("GELMNT1", {double(e), double(e), 15, 0, double(e), double(e + 1), 0, 0});
  for (int e = 1; e <= 3; ++e) t1 += tFileCard("GELREF1", {double(e), 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  for (int n = 1; n <= 4; ++n) t1 += tFileCard("BNBCD", {double(n), 6, 4, 4, 4, 0, 0, 0});
  t1 += tFileCard("MISOSEL", {1, 2.0e11, 0.3, 7.85e3});
  t1 += tFileCard("GBEAMG", {1, 0, 1.0e-2, 2.0e-5, 1.0e-5, 1.0e-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  t1 += tFileCard("GUNIVEC", {1, 0, 0, 1});
  t1 += tFileCard("BNLOAD", {1, 0, 0, 0, 4, 3, 0, 0, 1000}) + "IEND\n";
  std::string t2 = tFileCard("IDENT", {2, 2, 1, 0});
  for (int n = 1; n <= 4; ++n) t2 += tFileCard("GNODE", {double(n), double(n), 3, 123});
  for (int n = 1; n <= 4; ++n) t2 += tFileCard("GCOORD", {double(n), xy[n - 1][0], xy[n - 1][1], 0});
  t2 += tFileCard("GELMNT2", {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 1, 2, 3, 4});
  for (int n : {1, 2}) t2 += tFileCard("BNBCD", {double(n), 3, 1, 1, 1});
  t2 += tFileCard("BNBCD", {3, 3, 0, 0, 1});
  t2 += tFileCard("BSELL", {1, 1, 0, 0, 1, 1.0}) + "IEND\n";
  r.folder.write("T1.FEM", t1);
  r.folder.write("T2.FEM", t2);
  r.folder.write("PELMOX.INP", twoLevelInput("IDTY    1\nRIGD    2\n"));
  r.go();
  ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.lis, " NO ROTATIONAL DEGREES OF FREEDOM: ONLY THE TRANSLATIONAL REACTIONS WERE CHECKED."));
  const auto sums = sumsTable(r.lis);
  ASSERT_EQ(sums.size(), 6u);
  for (const auto& row : sums) {
    for (int f = 0; f < 3; ++f) EXPECT_LE(std::fabs(row[std::size_t(f)]), 1e-6 * 2.0e9);
    for (int f = 3; f < 6; ++f) EXPECT_TRUE(std::isnan(row[std::size_t(f)])) << "moment field " << f + 1 << " stays blank";
    for (int f = 6; f < 9; ++f) EXPECT_LE(std::fabs(row[std::size_t(f)]), 1e-6 * 2.0e9);
  }
}

TEST(RigidBodyCheckRun, ChecksThatCannotBeMadeEndTheRunWithStatusTwo) {
  struct Case {
    const char* what;
    std::string commands;
    const char* line;
  } cases[] = {
      {"a type not in the model", "IDTY    9\nRIGD    1\n", "     with SELTY =     9 in IDTY command."},
      // Values 8, 9, 15 and 16 are no check parameters and a third card none either: the
      // reader refuses the card before any lookup meets it.
      {"more than sixteen values", "IDTY    1\n" + rigdCard(std::vector<double>(17, 1.0)),
       " *** ERROR *** A value of RIGD stands in columns 71-80, which the command does not read."},
  };
  for (const Case& c : cases) {
    CheckRun r;
    r.folder.copyModel("rigid_body/free_beam");
    r.folder.write("PELMOX.INP", twoLevelInput(c.commands));
    r.go();
    EXPECT_EQ(r.result.status, 2) << c.what;
    EXPECT_TRUE(anyLineContains(r.lis, c.line) || anyLineContains(r.mnt, c.line)) << c.what;
    EXPECT_FALSE(anyLineContains(r.lis, " SUM OF REACTION FORCES DUE TO RIGID BODY MOTION.")) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::e2e
