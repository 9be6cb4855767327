// TransientResponseRun: one truss spring (k = EA/L = 100 N/m, node 1 fixed, node 2 free in x with
// 1 kg, so ω = 10 rad/s; tests/models/transient_spring: load case 1 Fx = 1 N, load case 2 0 N,
// initial displacement 0.01 m at node 2 in set 1) under a load history. Truth:
// - the step load of 1 N from rest (x_s = 0.01): exactly x = x_s(1 − cos ωt); the trapezoidal
//   rule with step H gives x_n = x_s(1 − cos nφ), tan(φ/2) = ωH/2, its velocity and
//   acceleration keep ½v² + ½ω²(x − x_s)² = ½ω²x_s²;
// - the step load from x₀ and v₀: x = x_s + (x₀ − x_s) cos ωt + (v₀/ω) sin ωt;
// - free vibration from x₀ with ζ = 0.1 (MDAP α = 2, or MDAF 0.1):
//   x = x₀e^(−ζωt)(cos ω_d t + ζ/√(1 − ζ²) sin ω_d t).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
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

// The commands of a run: CMAS, ITOP, RETR, then BODY, then the load history (INCONO, LCOM list,
// TOUT list) over the load times 0 and 10.
std::string input(const std::string& body, const std::string& incono, const std::string& lcom,
                  const std::string& tout, const std::string& tail = "") {
  return "HEAD Load history on one mass on a truss spring\n"
         "CMAS    0    2\nITOP    1\nRETR    3    3\n" +
         body + "LOHI    1    " + incono + "    2    1    1    1\nLCOM    1        0.        1." +
         lcom + "\nTILO    1        0.        1.        0.       10.\n"
                "TOUT    1        0.        1." +
         tout + "\n" + tail + "Z\n";
}

const std::string kStepLoad = "        1.        1.";
const std::string kNoLoad = "        2.        2.";
const std::string kQuarters = "      0.25       0.5";
const std::string kHalves = "       0.5       1.0";
const std::string kDirect = "FRSP    4    0    0    0    0    0    0    1    0  0.25       1.0";
const std::string kModal = "EIGC    0\nFRSP    3    1    0    0    0    0    0    1\n";

struct HistoryRun {
  RunFolder folder;
  RunResult result;
  std::vector<std::string> lis, mnt;
};

// Runs INP on the model, T1.FEM changed from FROM to TO when FROM is not empty.
void run(HistoryRun& r, const std::string& inp, const std::string& from = "",
         const std::string& to = "") {
  r.folder.copyModel("transient_spring");
  r.folder.write("PELMOX.INP", inp);
  if (!from.empty()) {
    std::string fem = r.folder.text("T1.FEM");
    const std::size_t at = fem.find(from);
    ASSERT_NE(at, std::string::npos);
    fem.replace(at, from.size(), to);
    r.folder.write("T1.FEM", fem);
  }
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

// Node 2's value (1PE12.5 text) of the print lines of each result case: displacements, then
// velocities, then accelerations, each with two output times.
std::vector<std::string> node2Values(const std::vector<std::string>& lis) {
  std::vector<std::string> values;
  for (std::size_t at = lineWith(lis, 0, "        2    1.000E+00  0.000E+00"); at < lis.size();
       at = lineWith(lis, at + 1, "        2    1.000E+00  0.000E+00"))
    for (std::size_t k = at + 1; k < lis.size() && k <= at + 2; ++k)
      if (lis[k].find("LOAD HIST") != std::string::npos) {
        // LOAD HIST n TIME t value ...
        std::istringstream words(lis[k]);
        std::string w;
        for (int i = 0; i < 6 && words >> w; ++i) {
        }
        values.push_back(w);
      }
  return values;
}

TEST(TransientResponseRun, StepLoadFromRestByBothMethods) {
  // Trapezoidal H = 0.01: φ = 2·atan(0.05); modal: the exact 0.01(1 − cos 10t) and derivatives.
  const struct {
    const char* name;
    std::string body, heading;
    std::vector<std::string> values;
  } cases[] = {
      {"direct, trapezoidal", kDirect + "      0.01\n", "DIRECT INTEGRATION",
       {"1.79990E-02", "7.20330E-03", "6.00137E-02", "-9.60096E-02", "-7.99897E-01",
        "2.79670E-01"}},
      {"modal, exact", kModal, "MODAL SUPERPOSITION",
       {"1.80114E-02", "7.16338E-03", "5.98472E-02", "-9.58924E-02", "-8.01144E-01",
        "2.83662E-01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRun r;
    run(r, input(c.body, "0", kStepLoad, kQuarters));
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    expectOrderlyEnd(r.folder, r.result, c.name);
    EXPECT_TRUE(anyLineContains(r.lis, "- ARBITRARY FORCED RESPONSE CALCULATED BY " + c.heading));
    const std::vector<std::string> v = node2Values(r.lis);
    EXPECT_EQ(v, c.values);
    // Energy of the trapezoidal rule: ½v² + ½ω²(x − x_s)² stays ½ω²x_s² = 0.005.
    if (c.heading == "DIRECT INTEGRATION" && v.size() == 6u)
      for (std::size_t k = 0; k < 2; ++k) {
        const double x = std::atof(v[k].c_str()), vel = std::atof(v[k + 2].c_str());
        EXPECT_NEAR(0.5 * vel * vel + 50.0 * (x - 0.01) * (x - 0.01), 0.005, 1e-7) << k;
      }
  }
  // The discrete solution of the trapezoidal rule, to the print's five digits.
  const double phi = 2.0 * std::atan(0.05);
  for (const int n : {25, 50}) {
    const double x = 0.01 * (1.0 - std::cos(n * phi));
    EXPECT_NEAR(x, n == 25 ? 1.79990E-02 : 7.20330E-03, 5e-8) << n;
  }
}

TEST(TransientResponseRun, DampedFreeVibrationFromInitialDisplacement) {
  const double zeta = 0.1, wd = 10.0 * std::sqrt(1.0 - zeta * zeta);
  auto exact = [&](double t) {
    return 0.01 * std::exp(-zeta * 10.0 * t) *
           (std::cos(wd * t) + zeta / std::sqrt(1.0 - zeta * zeta) * std::sin(wd * t));
  };
  const struct {
    const char* name;
    std::string body;
    double tolerance;
  } cases[] = {
      {"modal, MDAF 0.1", kModal + "MDAF    1       0.1\n", 5e-9},
      {"direct, MDAP alpha 2", kDirect + "     0.001\nMDAP    0        2.        0.        0.\n",
       2e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRun r;
    run(r, input(c.body, "1", kNoLoad, kHalves));
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    const std::vector<std::string> v = node2Values(r.lis);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(std::atof(v[0].c_str()), exact(0.5), c.tolerance);  // 9.85507E-04
    EXPECT_NEAR(std::atof(v[1].c_str()), exact(1.0), c.tolerance);  // -3.36852E-03
  }
}

TEST(TransientResponseRun, VariableStepsFollowTheExactSolutionCloser) {
  // VAST: IDIRIT 10, RTOL 1e-5, ATOL 1e-7, from H = 0.01; the step load of 1 N from rest.
  HistoryRun r;
  run(r, input("FRSP    4    0    0    0    1    0    0    1    0  0.25       1.0      0.01\n"
               "VAST    0       10.    1.0E-5    1.0E-7\n",
               "0", kStepLoad, kQuarters));
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  const std::vector<std::string> v = node2Values(r.lis);
  ASSERT_EQ(v.size(), 6u);
  // Closer to 0.01(1 − cos 10t) than the constant step 0.01 (1.79990E-02, 7.20330E-03).
  const double constant[2] = {1.79990E-02, 7.20330E-03};
  for (std::size_t k = 0; k < 2; ++k) {
    const double t = 0.25 * static_cast<double>(k + 1), exact = 0.01 * (1.0 - std::cos(10.0 * t));
    EXPECT_LT(std::abs(std::atof(v[k].c_str()) - exact), std::abs(constant[k] - exact)) << t;
    EXPECT_NEAR(std::atof(v[k].c_str()), exact, 2e-5) << t;
  }
}

TEST(TransientResponseRun, FirstOutputAtTheFirstLoadTimeHoldsTheInitialState) {
  // x₀ = 0.01, no load, no damping: a₀ = −ω²x₀ = −1 by both methods.
  for (const std::string& body : {kDirect + "      0.01\n", kModal}) {
    SCOPED_TRACE(body);
    HistoryRun r;
    run(r, input(body, "1", kNoLoad, "        0.       0.5"));
    EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
    const std::vector<std::string> v = node2Values(r.lis);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], "1.00000E-02");
    EXPECT_EQ(v[2], "0.00000E+00");
    EXPECT_EQ(v[4], "-1.00000E+00");
  }
}

TEST(TransientResponseRun, StepLoadFromInitialDisplacementAndVelocity) {
  // The step of 1 N (x_s = F/k = 0.01) from x₀, v₀: exactly
  //   x = x_s + (x₀ − x_s) cos ωt + (v₀/ω) sin ωt,  v = −ω(x₀ − x_s) sin ωt + v₀ cos ωt,
  // and a = F/m − ω²x. The trapezoidal rule turns (x − x_s, v/ω) by φ = 2·atan(ωH/2) a step,
  // so the direct method with H = 0.01 gives the same formulas with ωt replaced by nφ; the
  // modal method integrates the single mode exactly. Both to the print's six digits.
  const std::string record =
      "BNINCO    1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          2.00000000E+00  1.00000000E+00  1.00000000E-02  0.00000000E+00\n";
  const std::string velocity =
      "BNINCO    1.00000000E+00  2.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          2.00000000E+00  1.00000000E+00  1.00000000E-01  0.00000000E+00\n";
  const struct {
    const char* name;
    std::string from, to;
    double x0, v0;
  } states[] = {
      {"the model's displacement record, x0 = x_s: the mass stays", "", "", 0.01, 0.0},
      {"a second record at the same node adds to the first", "IEND", record + "IEND", 0.02, 0.0},
      {"the record made a velocity", record, velocity, 0.0, 0.1},
      {"a velocity record beside the displacement record", "IEND", velocity + "IEND", 0.01, 0.1},
  };
  const struct {
    const char* name;
    std::string body;
    double phase;  // angle turned per second
  } methods[] = {
      {"direct, trapezoidal", kDirect + "      0.01\n", 2.0 * std::atan(0.05) / 0.01},
      {"modal, exact", kModal, 10.0},
  };
  for (const auto& s : states)
    for (const auto& m : methods) {
      SCOPED_TRACE(std::string(s.name) + ", " + m.name);
      HistoryRun r;
      run(r, input(m.body, "1", kStepLoad, kQuarters), s.from, s.to);
      EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
      const std::vector<std::string> v = node2Values(r.lis);
      ASSERT_EQ(v.size(), 6u);
      for (std::size_t k = 0; k < 2; ++k) {
        const double a = m.phase * 0.25 * static_cast<double>(k + 1);
        const double x = 0.01 + (s.x0 - 0.01) * std::cos(a) + s.v0 / 10.0 * std::sin(a);
        const double vel = -10.0 * (s.x0 - 0.01) * std::sin(a) + s.v0 * std::cos(a);
        EXPECT_NEAR(std::atof(v[k].c_str()), x, 6e-8) << k;
        EXPECT_NEAR(std::atof(v[k + 2].c_str()), vel, 6e-7) << k;
        EXPECT_NEAR(std::atof(v[k + 4].c_str()), 1.0 - 100.0 * x, 6e-6) << k;
      }
    }
}

TEST(TransientResponseRun, MassMissingOnAFreeFreedomEndsTheRun) {
  const std::string mass = "BNMASS    2.00000000E+00  3.00000000E+00  1.00000000E+00";
  const std::string none = "BNMASS    2.00000000E+00  3.00000000E+00  0.00000000E+00";
  const struct {
    const char* name;
    std::string tail;
    std::vector<std::string> lines;
  } cases[] = {
      {"diagonal mass", "",
       {" *** ERROR *** The diagonal mass matrix contains zero elements.",
        "               All degrees of freedom must have mass."}},
      {"consistent mass", "IDTY    1\nDYMA    1\n",
       {"      Error in factorisation of Mass matrix.",
        "      Note that all degrees of freedom must have mass."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRun r;
    run(r, input(kDirect + "      0.01\n", "0", kStepLoad, kQuarters, c.tail), mass, none);
    EXPECT_EQ(r.result.status, 2);
    for (const std::string& line : c.lines) EXPECT_TRUE(anyLineContains(r.lis, line)) << line;
    EXPECT_FALSE(anyLineContains(r.lis, "- ARBITRARY FORCED RESPONSE CALCULATED"));
  }
}

}  // namespace
}  // namespace pelmox::e2e
