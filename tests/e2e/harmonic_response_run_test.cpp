// HarmonicResponseRun: chains of truss springs (k = EA/L = 100 N/m, node 1 fixed, 1 kg in x at
// each free node, Fx = 1 N at the last; tests/models/harmonic_spring with one mass,
// tests/models/harmonic_chain with two) under a harmonic load, by the direct frequency-response
// method and by modal superposition. Truth is the closed form x = F/(k − mω² + icω) for one mass
// (C = 2M: MDAP α = 2, ζ = 0.1, at 0.5, 1.0, 1.5 (the peak, near f_n = 1.59155 Hz) and 2.0 Hz,
// phase past 90°) and a 2 x 2 complex solve for two. The printed responses come from the results
// file, which holds them in single precision: they are compared to 6 digits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

std::size_t lineWith(const std::vector<std::string>& lines, std::size_t from,
                     const std::string& needle) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return i;
  return lines.size();
}

TEST(HarmonicResponseRun, DirectMethodGivesTheClosedFormOfTheDampedSpring) {
  ModelRun r;
  runModel(r, "harmonic_spring");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "harmonic spring");
  EXPECT_TRUE(anyLineContains(
      r.lis, "- HARMONIC RESPONSE CALCULATED BY DIRECT FREQUENCY RESPONSE METHOD"));
  EXPECT_TRUE(anyLineContains(r.mnt, " FORCED RESPONSE CALCULATED"));
  // Node 2's DX, real and imaginary, of each frequency: F/(k − mω² + icω) rounded to 1PE12.5.
  const std::size_t node2 = lineWith(r.lis, 0, "        2    1.000E+00  0.000E+00");
  ASSERT_LT(node2 + 8, r.lis.size());
  const std::vector<std::string> dx = {"1.10414E-02", "-7.69718E-04", "1.58401E-02",
                                       "-3.28896E-03", "2.32708E-02", "-3.92573E-02",
                                       "-1.45306E-02", "-6.30581E-03"};
  for (std::size_t k = 0; k < dx.size(); ++k) {
    const std::string& line = r.lis[node2 + 1 + k];
    const std::string part = k % 2 == 0 ? "R E A L   PART" : "IMAGINARY PART";
    EXPECT_NE(line.find(part + std::string(k % 2 == 0 && dx[k][0] != '-' ? 4 : 3, ' ') + dx[k]),
              std::string::npos)
        << "result case " << k / 2 + 1 << ": " << line;
  }
}

using Complex = std::complex<double>;

// The print line that starts node N's block (its number and x coordinate N − 1).
std::string nodeLine(int n) {
  return "        " + std::to_string(n) + "    " + std::to_string(n - 1) + ".000E+00  0.000E+00";
}

// Node N's DX of every result case as printed (real and imaginary parts).
std::vector<Complex> nodeDx(const std::vector<std::string>& lis, int n) {
  std::vector<Complex> values;
  const std::size_t at = lineWith(lis, 0, nodeLine(n));
  auto first = [](const std::string& line) {
    return std::atof(line.substr(line.find("PART") + 4).c_str());
  };
  for (std::size_t k = at + 1; k + 1 < lis.size(); k += 2) {
    if (lis[k].find("R E A L   PART") == std::string::npos ||
        lis[k + 1].find("IMAGINARY PART") == std::string::npos)
      break;
    values.emplace_back(first(lis[k]), first(lis[k + 1]));
  }
  return values;
}

// Runs the model MODEL (copied unless it is there) with the commands INP.
void runWith(ModelRun& r, const std::string& model, const std::string& inp) {
  if (!r.folder.has("T1.FEM")) r.folder.copyModel(model);
  r.folder.write("PELMOX.INP", "HEAD Harmonic response of a chain of truss springs\n"
                               "CMAS    0    2\nITOP    1\nRETR    3    3\n" + inp + "Z\n");
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

// The FRQL card of one frequency F (in hertz, or -n for the n-th eigenfrequency), load case 1.
std::string frql(const std::string& f) {
  return "FRQL" + std::string(16 - f.size(), ' ') + f +
         "        0.        0.        1.        0.        1.\n";
}

// Two masses: x = H⁻¹(0, 1)ᵀ, H = K − ω²M + iω(αM + βK), K = [[2k, −k], [−k, k]], M = I.
std::array<Complex, 2> chainTruth(double hertz, double alpha, double beta) {
  const double w = 2.0 * std::numbers::pi * hertz;
  const Complex a(200.0 - w * w, w * (alpha + 200.0 * beta)), b(-100.0, -w * 100.0 * beta),
      d(100.0 - w * w, w * (alpha + 100.0 * beta));
  const Complex det = a * d - b * b;
  return {-b / det, a / det};
}

// A printed value against the truth to the print's six digits.
void expectPrinted(Complex printed, Complex truth, const std::string& what) {
  EXPECT_NEAR(printed.real(), truth.real(), 6e-6 * std::abs(truth)) << what;
  EXPECT_NEAR(printed.imag(), truth.imag(), 6e-6 * std::abs(truth)) << what;
}

// One mass, modal with MDAF ζ = 0.1: at ω = ω₁ = 10 rad/s (frequency -1) the response lags the
// load by 90°, |x| = F/(cω) = 0.05; at 1 Hz it equals the direct method's value.
TEST(HarmonicResponseRun, ModalMethodExcitesTheSpringAtItsEigenfrequency) {
  ModelRun r;
  runWith(r, "harmonic_spring", "EIGC    0\nFRSP    1\nMDAF    1       0.1\n" + frql("-1.0") +
                                    frql("1.0"));
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  expectOrderlyEnd(r.folder, r.result, "modal spring");
  EXPECT_TRUE(anyLineContains(r.lis, "- HARMONIC RESPONSE CALCULATED BY MODAL SUPERPOSITION"));
  EXPECT_TRUE(anyLineContains(r.mnt, " FORCED RESPONSE CALCULATED"));
  const std::size_t node2 = lineWith(r.lis, 0, nodeLine(2));
  ASSERT_LT(node2 + 4, r.lis.size());
  const std::vector<std::string> dx = {"0.00000E+00", "-5.00000E-02", "1.58401E-02",
                                       "-3.28896E-03"};
  for (std::size_t k = 0; k < dx.size(); ++k)
    EXPECT_NE(r.lis[node2 + 1 + k].find((dx[k][0] == '-' ? "   " : "    ") + dx[k]),
              std::string::npos)
        << "result case " << k / 2 + 1 << ": " << r.lis[node2 + 1 + k];
  EXPECT_TRUE(anyLineContains(r.lis, "FREQ.      1.592 HZ."));
}

// Two masses with C = 0.5M + 0.002K at 1.5 Hz: both methods (all modes) give the 2 x 2 solve.
TEST(HarmonicResponseRun, BothMethodsSolveTheDampedChain) {
  const std::string damping = "MDAP    0        0.5       0.     0.002\n" + frql("1.5");
  const struct {
    const char* name;
    std::string commands, heading;
  } cases[] = {
      {"direct", "FRSP    2\n", "DIRECT FREQUENCY RESPONSE METHOD"},
      {"modal", "EIGC    0\nFRSP    1\n", "MODAL SUPERPOSITION"},
  };
  const std::array<Complex, 2> truth = chainTruth(1.5, 0.5, 0.002);
  // −1.13098E-02 −7.93214E-04i and −1.25365E-02 −1.60487E-03i.
  EXPECT_NEAR(truth[0].real(), -1.13098E-02, 5e-8);
  EXPECT_NEAR(truth[1].imag(), -1.60487E-03, 5e-9);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    runWith(r, "harmonic_chain", c.commands + damping);
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    expectOrderlyEnd(r.folder, r.result, c.name);
    EXPECT_TRUE(anyLineContains(r.lis, "- HARMONIC RESPONSE CALCULATED BY " + c.heading));
    for (int n : {2, 3}) {
      const std::vector<Complex> x = nodeDx(r.lis, n);
      ASSERT_EQ(x.size(), 1u) << "node " << n;
      expectPrinted(x[0], truth[static_cast<std::size_t>(n - 2)], "node " + std::to_string(n));
    }
  }
}

// No damping: at f₁ = √(100(3 − √5)/2)/2π = 0.98363164 Hz H(ω) is singular and the run ends
// with the singular H-matrix lines; at 1.0 Hz it runs and gives the real 2 x 2 solve.
TEST(HarmonicResponseRun, UndampedChainAtItsFirstEigenfrequencyIsSingular) {
  const double f1 = std::sqrt(100.0 * (3.0 - std::sqrt(5.0)) / 2.0) / (2.0 * std::numbers::pi);
  EXPECT_NEAR(f1, 0.98363164, 5e-9);
  ModelRun r;
  runWith(r, "harmonic_chain", "FRSP    2\n" + frql("0.98363164"));
  EXPECT_EQ(r.result.status, 2);
  expectOrderlyEnd(r.folder, r.result, "singular");
  const std::vector<std::string> lines = {
      "  *** ERROR from triangularisation",
      "      The error is due to a singular H-matrix,",
      "      - Damping is not given and the load frequency is",
      "        close to a free vibration frequency.",
      "      The error occurred for frequency no.     1 =  9.83632E-01 Hertz"};
  const std::size_t first = lineWith(r.lis, 0, lines[0]);
  ASSERT_LT(first + 9, r.lis.size());
  EXPECT_EQ(r.lis[first + 1], lines[1]);
  EXPECT_EQ(r.lis[first + 7], lines[2]);
  EXPECT_EQ(r.lis[first + 8], lines[3]);
  EXPECT_EQ(r.lis[first + 9], lines[4]);

  ModelRun ok;
  runWith(ok, "harmonic_chain", "FRSP    2\n" + frql("1.0"));
  EXPECT_EQ(ok.result.status, 0) << ok.result.stdErr;
  const std::array<Complex, 2> truth = chainTruth(1.0, 0.0, 0.0);
  for (int n : {2, 3}) {
    const std::vector<Complex> x = nodeDx(ok.lis, n);
    ASSERT_EQ(x.size(), 1u) << "node " << n;
    expectPrinted(x[0], truth[static_cast<std::size_t>(n - 2)], "node " + std::to_string(n));
  }
}

// Input that cannot be run ends with its message on the print file and status 2.
TEST(HarmonicResponseRun, BadInputEndsTheRunWithItsMessage) {
  const struct {
    const char* name;
    std::string commands, line;
    bool loads;
  } cases[] = {
      {"negative frequency, direct", "FRSP    2\n" + frql("-1.0"),
       "      Frequencies are negative in FRQL command.", true},
      {"damping referred to modes, direct",
       "FRSP    2\nMDAP    1        0.1        2.     0.1\n" + frql("1.0"),
       "      Frequencies are specified in the MDAP command.", true},
      {"mode beyond the eigenvalues", "EIGC    0\nFRSP    1\n" + frql("-3.0"),
       "  *** INPUT ERROR *** in FRQL command.", true},
      {"no loads", "FRSP    2\n" + frql("1.0"), "  Loads are not given", false},
      {"first load case of the series missing",
       "FRSP    2\nFRQL             1.0        0.        0.       10.        0.        1.\n",
       "      The first load case of the series =    10 does not exist on the top level;", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    r.folder.copyModel("harmonic_chain");
    if (!c.loads) {
      std::string fem = r.folder.text("T1.FEM");
      fem = fem.substr(0, fem.find("BNLOAD")) + "IEND\n";
      r.folder.write("T1.FEM", fem);
    }
    runWith(r, "harmonic_chain", c.commands);
    EXPECT_EQ(r.result.status, 2);
    expectOrderlyEnd(r.folder, r.result, c.name);
    EXPECT_TRUE(anyLineContains(r.lis, c.line));
  }
}

}  // namespace
}  // namespace pelmox::e2e
