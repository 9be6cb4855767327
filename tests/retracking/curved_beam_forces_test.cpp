// CurvedBeamForces: FBTS78 on a straight BTSS beam along X (nodes at x = 0, 1, 2; A 0.02; E
// 2.1E11; GUNIVEC (0, 0, 1)) with hand-written displacements. A uniform stretch ε gives the
// axial force E·A·ε at every point (closed form); the type word chooses the ends, the inner
// points (x = 1 -+ 1/sqrt(3)) or both; RDPOINTS follows the last RVFORCES and only when records
// are stored; a failing kernel or a too wide column partition stores nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "retracking/curved_beam_forces.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kArea = 0.02;

class CurvedBeamForces : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    index.add({1, 1, 18, {1, kE, kNu, 7850, 0, 1.2e-5}});
    index.add({12, 5, 10, {5, 0, kArea, 1e-5, 2e-5, 3e-5, 0, 0, 0, 0, 0.015, 0.016, 0, 0}});
    index.add({8, 3, 56, {3, 0, 0, 1}});
    line(1.0);
  }
  // Nodes at x = 0, H, 2H (H 0: all three at one point).
  void line(Real h) { nodes({{0, 0, 0}, {h, 0, 0}, {2 * h, 0, 0}}, 6); }
  // GELM of BTSS element 1 (user number 7) with type word TYPEWORD.
  void btss(Int typeWord) {
    gelm.assign(20, 0.0);
    gelm[0] = 7, gelm[1] = 1, gelm[2] = 23, gelm[3] = Real(typeWord);
    gelm[4] = 1, gelm[5] = 2, gelm[6] = 3;
    gelm[9] = 1, gelm[16] = 5, gelm[19] = 3;
  }
  Int runBtss(Int iprint, Int istor) {
    Int ierr = 9;
    FBTS78(1, 1, iprint, istor, ipmpac, gelm.data(), static_cast<Int>(gelm.size()), 2, ipmres, 5, ierr);
    return ierr;
  }
};

TEST_F(CurvedBeamForces, TypeWordChoosesThePoints) {
  const Real eps = 1.0e-4, N = kE * kArea * eps, a = 1.0 / std::sqrt(3.0);
  struct Case {
    Int typeWord;
    std::vector<Real> x;  // the points' x in record order
  };
  const Case cases[] = {{2, {0.0, 2.0}}, {3, {0.0, 1 - a, 1 + a, 2.0}}, {1, {1 - a, 1 + a}}, {0, {1 - a, 1 + a}}};
  stretchedThreeNodeBeam(2, eps);
  for (const Case& c : cases) {
    SCOPED_TRACE("type word " + std::to_string(c.typeWord));
    btss(c.typeWord);
    resetPrec74Capture();
    ASSERT_EQ(runBtss(2, 1), 0);
    const std::size_t nsp = c.x.size();
    ASSERT_EQ(prec74Capture.records.size(), 3u);
    for (std::size_t k = 0; k < 2; ++k) {
      const auto& r = prec74Capture.records[k];
      EXPECT_EQ(r.name, "RVFORCES");
      ASSERT_EQ(r.words.size(), 5 + 6 * nsp);
      for (std::size_t p = 0; p < nsp; ++p)
        for (std::size_t q = 0; q < 6; ++q)
          EXPECT_NEAR(r.words[5 + 6 * p + q], q == 0 ? Real(k + 1) * N : 0.0, 1e-9 * N) << "case " << k + 1 << " point " << p + 1 << " value " << q + 1;
    }
    const auto& points = prec74Capture.records[2];
    EXPECT_EQ(points.name, "RDPOINTS");
    ASSERT_EQ(points.words.size(), 13 * nsp + 9);
    EXPECT_EQ(points.words[6], Real(nsp + 10100));
    for (std::size_t p = 0; p < nsp; ++p) {
      EXPECT_NEAR(points.words[9 + 4 * p + 1], c.x[p], 1e-12) << "point " << p + 1;
      // The local x axis of every point is global X (first row of its matrix).
      EXPECT_NEAR(points.words[9 + 4 * nsp + 9 * p], 1.0, 1e-12) << "point " << p + 1;
    }
  }
  std::size_t lines = 0;
  for (const auto& l : printLines()) lines += l.find(" BTSS") != std::string::npos;
  EXPECT_EQ(lines, 2u * (2 + 4 + 2 + 2));
}

// Nothing stored: no RDPOINTS either; an element of another type is passed over.
TEST_F(CurvedBeamForces, WithoutStorageOrOfAnotherTypeNothingIsWritten) {
  stretchedThreeNodeBeam(1, 1e-4);
  btss(3);
  EXPECT_EQ(runBtss(2, 0), 0);
  EXPECT_TRUE(prec74Capture.records.empty());
  gelm[2] = 22;
  EXPECT_EQ(runBtss(2, 1), 0);
  EXPECT_TRUE(prec74Capture.records.empty());
}

TEST_F(CurvedBeamForces, FailuresStoreNothing) {
  btss(3);
  stretchedThreeNodeBeam(1, 1e-4);
  resetPrec74Capture();
  line(0.0);  // all three nodes at one point: the kernel's geometry fails
  EXPECT_EQ(runBtss(2, 1), -2) << "coincident nodes";
  EXPECT_TRUE(prec74Capture.records.empty());
  line(1.0);
  gelm[1] = 2;
  EXPECT_EQ(runBtss(2, 1), -4) << "another element";
  gelm[1] = 1;
  stretchedThreeNodeBeam(301, 1e-6);
  EXPECT_EQ(runBtss(2, 1), -6) << "301 result cases in one partition";
  EXPECT_TRUE(prec74Capture.records.empty());
  bool block = false;
  for (const auto& l : iwLines()) block = block || l == " *** ERROR RETURN FROM FBTS78";
  EXPECT_TRUE(block);
}

}  // namespace
}  // namespace pelmox::testing
