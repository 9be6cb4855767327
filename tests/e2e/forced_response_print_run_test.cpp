// ForcedResponsePrintRun: the forced-response prints of the top level (FRSP value 7, PRISOL),
// the nodal time-history tables of a SONO list and the interpretation of FRSP and MDAP, on the
// truss chains k = 100 N/m with 1 kg masses (tests/models/harmonic_spring, transient_spring,
// harmonic_chain). Truth: the closed form x = F/(k − mω² + icω) of one mass (C = 2M), a 2×2
// complex solve of two masses (C = 0.5M + 0.002K), and the trapezoidal rule's discrete solution
// x_n = x_s(1 − cos nφ), tan(φ/2) = ωH/2, of the step load on one mass.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

std::size_t lineWith(const std::vector<std::string>& lines, std::size_t from, const std::string& needle) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return i;
  return lines.size();
}

// V as a print cell: 1P,D12.5 (LETTER 'D') or 1PE12.5 ('E').
std::string cell(double v, char letter) {
  char s[32];
  std::snprintf(s, sizeof s, "%12.5E", v);
  std::string t = s;
  t[t.find('E')] = letter;
  return t;
}

struct PrintRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
};

void run(PrintRun& r, const std::string& model, const std::string& input) {
  r.folder.copyModel(model);
  r.folder.write("PELMOX.INP", input);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

TEST(ForcedResponsePrintRun, HarmonicResponseOfOneMassPrintedAsRealAndImaginaryVectors) {
  PrintRun r;
  run(r, "harmonic_spring",
      "HEAD Harmonic response of one mass on a truss spring, C = 2M\nCMAS    0    2\nITOP    1\n"
      "RETR    3    3\nFRSP    2    0    0    0    0    0    1\nMDAP    0        2.        0.        0.\n"
      "FRQL             0.5       0.5       1.0        1.        0.        1.\nZ\n");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "harmonic print");
  EXPECT_TRUE(anyLineContains(r.lis, "*  F O R C E D   R E S P O N S E  *"));
  // The interpretation of MDAP.
  EXPECT_TRUE(anyLineContains(r.lis, "        Proportional damping specified by "));
  EXPECT_TRUE(anyLineContains(r.lis, "        the proportionality constant for the mass matrix"));
  EXPECT_TRUE(anyLineContains(r.lis, "           ALF1  =  2.0000000E+00"));
  // Node 2's DX of each vector: F/(k − mω² + 2iω) with F = 1 N.
  const std::vector<std::string> printed = {"1.10414D-02", "-7.69718D-04", "1.58401D-02", "-3.28896D-03"};
  std::size_t at = 0;
  for (std::size_t d = 1; d <= 4; ++d) {
    SCOPED_TRACE("DDVECTOR " + std::to_string(d));
    at = lineWith(r.lis, at, " DDVECTOR  NO. =       " + std::to_string(d));
    ASSERT_LT(at + 4, r.lis.size());
    EXPECT_NE(r.lis[at + 2].find(d <= 2 ? " FREQUENCY     =      0.500" : " FREQUENCY     =      1.000"),
              std::string::npos);
    EXPECT_NE(r.lis[at + 4].find(d % 2 == 1 ? " R E A L  PART" : " I M A G I N A R Y  PART"), std::string::npos);
    const double w = 2.0 * kPi * (d <= 2 ? 0.5 : 1.0);
    const Complex x = 1.0 / Complex(100.0 - w * w, 2.0 * w);
    const std::string want = cell(d % 2 == 1 ? x.real() : x.imag(), 'D');
    EXPECT_EQ(want.substr(want.find_first_not_of(' ')), printed[d - 1]);
    const std::size_t node = lineWith(r.lis, at, "                 2  I");
    ASSERT_LT(node, r.lis.size());
    EXPECT_NE(r.lis[node].find("                 2  I " + want + " I"), std::string::npos) << r.lis[node];
  }
}

TEST(ForcedResponsePrintRun, TwoMassesByTheDirectMethodMatchTheComplexSolve) {
  PrintRun r;
  r.folder.copyModel("harmonic_chain");
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  // (K − ω²M + iωC) x = F, K = [[200, −100], [−100, 100]], M = I, C = 0.5M + 0.002K, F = (0, 1).
  const double w = 2.0 * kPi * 1.5;
  const Complex a11(200.0 - w * w, w * (0.5 + 0.4)), a12(0.0, w * -0.2), a22(100.0 - w * w, w * (0.5 + 0.2));
  const Complex det = a11 * a22 - (-100.0 + a12) * (-100.0 + a12);
  const Complex x2 = -(-100.0 + a12) / det, x3 = a11 / det;
  const std::size_t re = lineWith(r.lis, 0, " R E A L  PART"), im = lineWith(r.lis, re, " I M A G I N A R Y  PART");
  ASSERT_LT(im, r.lis.size());
  const struct {
    std::size_t from;
    const char* node;
    double value;
    const char* printed;
  } cells[] = {{re, "2", x2.real(), "-1.13098D-02"}, {re, "3", x3.real(), "-1.25365D-02"},
               {im, "2", x2.imag(), "-7.93214D-04"}, {im, "3", x3.imag(), "-1.60487D-03"}};
  for (const auto& c : cells) {
    EXPECT_EQ(cell(c.value, 'D'), c.printed);
    const std::size_t at = lineWith(r.lis, c.from, std::string("                 ") + c.node + "  I");
    ASSERT_LT(at, r.lis.size());
    EXPECT_NE(r.lis[at].find(c.printed), std::string::npos) << r.lis[at];
  }
}

TEST(ForcedResponsePrintRun, TimeDomainResponseAndTheNodalTimeHistories) {
  PrintRun r;
  run(r, "transient_spring",
      "HEAD Step load on one mass on a truss spring, trapezoidal rule\nCMAS    0    2\nITOP    1\n"
      "RETR    3    3\nFRSP    4    0    0    0    0    0    1    1    0  0.25       1.0      0.01\n"
      "LOHI    1    0    2    1    1    1    0    1\nLCOM    1        0.        1.        1.        1.\n"
      "TILO    1        0.        1.        0.       10.\nTOUT    1        0.        1.      0.25       0.5\n"
      "SONO    1    0    1    2\nZ\n");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "time-domain print");
  // The interpretation of FRSP's direct time integration.
  EXPECT_TRUE(anyLineContains(r.lis, "        Parameters for direct time integration :"));
  EXPECT_TRUE(anyLineContains(r.lis, "           BETA  =  2.5000000E-01"));
  EXPECT_TRUE(anyLineContains(r.lis, "           ICNT  =     0    Constant time step length = H is used."));
  // x, v, a at 0.25 s (n = 25): the trapezoidal rule's discrete solution, the velocity its
  // energy ½v² + ½ω²(x − x_s)² = ½ω²x_s² gives, and the acceleration (F − kx)/m.
  const double phi = 2.0 * std::atan(0.05), x = 0.01 * (1.0 - std::cos(25 * phi));
  EXPECT_EQ(cell(x, 'E'), " 1.79990E-02");
  EXPECT_EQ(cell(0.1 * std::sin(25 * phi), 'E'), " 6.00137E-02");
  EXPECT_EQ(cell(1.0 - 100.0 * x, 'E'), "-7.99897E-01");
  // The WNOD67 tables of node 2: its three freedoms, TY and TZ fixed, no rotations.
  EXPECT_TRUE(anyLineContains(r.lis, "*        A R B I T R A R Y        *"));
  const struct {
    const char* title;
    const char* value;
  } tables[] = {{"D I S P L A C E M E N T S", " 1.79990E-02"},
                {"   V E L O C I T I E S   ", " 6.00137E-02"},
                {"A C C E L E R A T I O N S", "-7.99897E-01"}};
  std::size_t at = 0;
  for (const auto& t : tables) {
    SCOPED_TRACE(t.title);
    at = lineWith(r.lis, at, "  LOHI  ID     1");
    ASSERT_LT(at + 11, r.lis.size());
    EXPECT_NE(r.lis[at + 1].find("  NODE  NO.    2"), std::string::npos);
    EXPECT_NE(r.lis[at + 6].find(t.title), std::string::npos);
    const std::string row = std::string(" I      0.250  I  ") + t.value + "  I   0.00000E+00  I   0.00000E+00  I" +
                            std::string(16, ' ') + "I" + std::string(16, ' ') + "I" + std::string(16, ' ') + "I";
    EXPECT_NE(r.lis[at + 11].find(row), std::string::npos) << r.lis[at + 11];
    ++at;
  }
  // The response print: DDVECTORs 1-2 displacements, 3-4 velocities, 5-6 accelerations, by time.
  const int order[6] = {1, 3, 5, 2, 4, 6};
  at = 0;
  for (const int d : order) {
    at = lineWith(r.lis, at, " DDVECTOR NO.      " + std::to_string(d));
    ASSERT_LT(at + 2, r.lis.size()) << d;
    EXPECT_NE(r.lis[at + 2].find(d % 2 == 1 ? " TIME      =      0.250" : " TIME      =      0.500"), std::string::npos);
  }
}

TEST(ForcedResponsePrintRun, PrisolZeroPrintsNoResponseAndCorrectionAsksNothingOfADirectMethod) {
  PrintRun r;
  run(r, "harmonic_spring",
      "HEAD Harmonic response of one mass, SCORR with the direct method\nCMAS    0    2\nITOP    1\n"
      "RETR    3    3\nFRSP    2    0    1\nMDAP    0        2.        0.        0.\n"
      "FRQL             0.5       0.5       2.0        1.        0.        1.\nZ\n");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "no print");
  EXPECT_FALSE(anyLineContains(r.lis, "*  F O R C E D   R E S P O N S E  *"));
  EXPECT_FALSE(anyLineContains(r.lis, "STATIC BACK SUBSTITUTION PERFORMED"));
  EXPECT_TRUE(anyLineContains(r.lis, "        SCORR =     1  Static back substitution shall be applied."));
}

TEST(ForcedResponsePrintRun, TwoMassesByModalSuperpositionWithStaticCorrection) {
  // One mode of two at 1.5 Hz; the direct response is −1.13098E-02 −7.93214E-04 (node 2),
  // −1.25365E-02 −1.60487E-03 (node 3).
  const struct {
    int scorr;
    const char* line;
    std::vector<std::string> node2, node3;  // real, imaginary
  } cases[] = {
      {0, nullptr, {}, {"-1.41294D-02", "-1.51603D-03"}},
      {1, "- STATIC BACK SUBSTITUTION PERFORMED -", {"-1.04407D-02", "-9.36959D-04"}, {"-1.30737D-02", "-1.51603D-03"}},
      {2, "- SOLUTION FOR MODE ACCELERATION PERFORMED -", {"-1.03074D-02", "-2.17890D-03"},
       {"-1.28581D-02", "-3.52554D-03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scorr);
    PrintRun r;
    run(r, "harmonic_chain",
        "HEAD Two masses by modal superposition\nCMAS    0    2\nITOP    1\nRETR    3    3\nEIGC    0\n"
        "FRSP    1    1    " + std::to_string(c.scorr) + "    0    0    0    1\n"
        "MDAP    0       0.5        0.     0.002\n"
        "FRQL             1.5       1.0       1.5        1.        0.        1.\nZ\n");
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    if (c.line != nullptr) {
      EXPECT_TRUE(anyLineContains(r.lis, c.line));
    }
    const std::size_t re = lineWith(r.lis, 0, " R E A L  PART"), im = lineWith(r.lis, re, " I M A G I N A R Y  PART");
    ASSERT_LT(im, r.lis.size());
    for (std::size_t part = 0; part < 2; ++part) {
      const std::size_t from = part == 0 ? re : im;
      if (!c.node2.empty()) {
        const std::size_t at = lineWith(r.lis, from, "                 2  I");
        ASSERT_LT(at, r.lis.size());
        EXPECT_NE(r.lis[at].find(c.node2[part]), std::string::npos) << r.lis[at];
      }
      const std::size_t at = lineWith(r.lis, from, "                 3  I");
      ASSERT_LT(at, r.lis.size());
      EXPECT_NE(r.lis[at].find(c.node3[part]), std::string::npos) << r.lis[at];
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
