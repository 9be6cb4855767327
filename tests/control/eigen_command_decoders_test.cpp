// Decoders of the eigenvalue commands: defaults and conversions of IEIG80 as one table of
// cards, the EIGA completion of IIRL80 and the FRSP/VAST values of IDTI80 without a VAST card.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "control/eigen_command_decoders.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {
namespace {

// A card of VALUES (value k in word k + 1, the count in word 1).
std::vector<Real> card(std::vector<Real> values) {
  values.insert(values.begin(), static_cast<Real>(values.size()));
  return values;
}

TEST(EigenCommandDecoders, EigenvalueCommandsByTable) {
  struct Case {
    const char* name;
    Int op;
    std::vector<Real> values;
    Int ierr, all, enr, skip, mnit, nblock, nfig, iops;
    Real eps;
  };
  const Case cases[] = {
      {"EIGH all by default", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {"EIGH modes -3..-10", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, -3, -10}, 0, 0, 8, -2, 0, 0, 0, 0, 0},
      {"EIGH modes -1..-5", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -5}, 0, 0, 5, 0, 0, 0, 0, 0, 0},
      {"EIGH lower above upper", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}, -7, 0, 0, 0, 0, 0, 0, 0, 0},
      {"EIGH count and skip", 1, {6, 2}, 0, 0, 6, 2, 0, 0, 0, 0, 0},
      {"EIGL all zero", 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, 10, 0, 50, 2, 5, 1, 0},
      {"EIGL 40 eigenvalues", 3, {40}, 0, 0, 40, 0, 80, 2, 5, 1, 0},
      {"EIGS tolerance default", 2, {5, 0, 0, 0, 0, 0, 1}, 0, 0, 5, 0, 0, 0, 0, 1, 1.0e-5},
      {"EIGS tolerance given", 2, {5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 1e-8}, 0, 0, 5, 0, 20, 0, 0,
       0, 1e-8},
      {"EIGC all with skip", 4, {0, -2, 1, 0, 0, 0, 0, 2, 3}, 0, 1, 0, -2, 0, 0, 0, 0, 0},
      {"unknown command", 5, {4}, -7, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = card(c.values);
    EigenCommandValues v;
    Int ierr = 0;
    IEIG80(data.data(), static_cast<Int>(data.size()), c.op, v, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(v.IALL, c.all);
    EXPECT_EQ(v.ENR, c.enr);
    EXPECT_EQ(v.ISKIP, c.skip);
    EXPECT_EQ(v.MNIT, c.mnit);
    EXPECT_EQ(v.NBLOCK, c.nblock);
    EXPECT_EQ(v.NFIG, c.nfig);
    EXPECT_EQ(v.IOPS, c.iops);
    EXPECT_DOUBLE_EQ(v.EPS, c.eps);
  }
  // A frequency range in hertz becomes eigenvalues (2 pi f)^2; EIGC's IU and print option.
  const auto range = card({0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, 2.0});
  EigenCommandValues v;
  Int ierr = 0;
  IEIG80(range.data(), static_cast<Int>(range.size()), 1, v, ierr);
  EXPECT_NEAR(v.ES1, 4.0 * std::numbers::pi * std::numbers::pi, 1e-12);
  EXPECT_NEAR(v.ES2, 16.0 * std::numbers::pi * std::numbers::pi, 1e-12);
  const auto eigc = card({4, 0, 0, 0, 0, 0, 0, 2, 1});
  IEIG80(eigc.data(), static_cast<Int>(eigc.size()), 4, v, ierr);
  EXPECT_EQ(v.IU, 2);
  EXPECT_EQ(v.PRINT, 1);
  EXPECT_EQ(v.ENR, 4);
}

TEST(EigenCommandDecoders, LanczosAndTimeIntegrationDefaults) {
  resetSafeParameters();
  // EIGA stored with 12 words is refused and not rewritten.
  std::vector<Real> eiga(13, 0.0);
  const Int short12[3] = {1, 1, 12};
  Int nev = 0, itmax = 0, nlvec = 0, ierr = 0;
  Real eps = 0.0;
  IIRL80(eiga.data(), short12, 0, nev, itmax, nlvec, eps, ierr);
  EXPECT_EQ(ierr, -3);
  // FRSP with ICNT 0: the integration defaults, and no VAST card is read.
  std::vector<Real> frsp = card({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Real beta = 0, theta = 0, h = 0, rtol = 0, atol = 0, hmin = 0, hmax = 0;
  Int icnt = 0, idirit = 0;
  IDTI80(frsp.data(), static_cast<Int>(frsp.size()), beta, theta, h, icnt, idirit, rtol, atol,
         hmin, hmax, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(icnt, 0);
  EXPECT_DOUBLE_EQ(beta, 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(theta, 1.420815);
  EXPECT_DOUBLE_EQ(h, 0.1);
}

}  // namespace
}  // namespace pelmox
