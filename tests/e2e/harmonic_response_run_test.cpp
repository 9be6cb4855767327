// HarmonicResponseRun: one truss spring (k = EA/L = 100 N/m, node 1 fixed, node 2 free in x
// with 1 kg, Fx = 1 N there; tests/models/harmonic_spring) under a harmonic load, by the direct
// frequency-response method. Truth is the closed form x = F/(k − mω² + icω) with C = 2M
// (MDAP α = 2, ζ = 0.1) at 0.5, 1.0, 1.5 (the peak, near f_n = 1.59155 Hz) and 2.0 Hz (phase
// past 90°).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelmox::e2e
