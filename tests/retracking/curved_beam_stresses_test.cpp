// CurvedBeamStresses: SSSE78 on a straight SECB beam along X (nodes at x = 0, 1, 2; section 0.2
// x 0.1; GUNIVEC (0, 0, 1)) with hand-written displacements: a uniform axial strain gives E·ε at
// both stress points (closed form), the points lie at x = 1 -+ 1/sqrt(3) (the quadratic shape
// functions by hand), twelve result cases run as ten and two with the tensors of the second
// batch handed on, and missing or bad references stop the element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "retracking/curved_beam_stresses.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

class CurvedBeamStresses : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 6);
    index.add({9, 1, 16, {1, 0.1, 0.2, 0.0}});
    index.add({8, 1, 56, {1, 0.0, 0.0, 1.0, 0, 0, 0, 0}});
    index.add({9, 2, 56, {2, 0.0, 0.0, 1.0, 0, 0, 0, 0}});
    secb();
  }
  // GELM of SECB element 1 (user number 101): material 5, section 1, no eccentricity, axes 1.
  void secb() {
    gelm.assign(20, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = 22;
    gelm[4] = 1, gelm[5] = 2, gelm[6] = 3;
    gelm[9] = 5, gelm[16] = 1, gelm[19] = 1;
  }
  Int runSecb(Int iprint, Int istor, Int istif = 0) {
    Int ierr = 9;
    SSSE78(1, 1, iprint, istor, ipmpac, gelm.data(), static_cast<Int>(gelm.size()), istif, ipmres,
           5, sigt.data(), ierr);
    return ierr;
  }
  std::array<Real, 72> sigt{};
};

TEST_F(CurvedBeamStresses, AxialStrainGivesHookesStressAtBothPoints) {
  const Real eps = 1.0e-4;
  stretchedThreeNodeBeam(1, eps);
  ASSERT_EQ(runSecb(2, 1), 0);
  ASSERT_EQ(prec74Capture.records.size(), 2u);
  const auto& points = prec74Capture.records[0];
  EXPECT_EQ(points.name, "RDPOINTS");
  ASSERT_EQ(points.words.size(), 17u);
  EXPECT_EQ(points.words[3], 23.0);
  EXPECT_EQ(points.words[4], 23.0);
  EXPECT_EQ(points.words[6], 10102.0);
  // Point list: (1, x, y, z) of each point at xi = -+1/sqrt(3).
  EXPECT_NEAR(points.words[10], 1.0 - 1.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(points.words[14], 1.0 + 1.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(points.words[10], 0.42265, 1e-5);
  EXPECT_NEAR(points.words[14], 1.57735, 1e-5);
  const auto& rv = prec74Capture.records[1];
  EXPECT_EQ(rv.name, "RVSTRESS");
  ASSERT_EQ(rv.words.size(), 19u);
  const std::vector<Real> s = stresses(1);
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t q = 0; q < 7; ++q)
      EXPECT_NEAR(s[7 * p + q], q == 0 ? kE * eps : 0.0, 1e-12 * kE * eps) << "point " << p + 1 << " value " << q + 1;
  const auto lines = printLines();
  std::size_t headings = 0, points1 = 0;
  for (const auto& l : lines) {
    headings += l.find(" ELEMENT LOADCASE POINT         X") != std::string::npos;
    points1 += l.find("  101       1       1     4.226E-01 0.000E+00 0.000E+00 2.100E+07") != std::string::npos &&
               l.find(" SECB") != std::string::npos;
  }
  EXPECT_EQ(headings, 1u);
  EXPECT_EQ(points1, 1u);
}

// Twelve cases: the kernel runs for 1-10 and 11-12, every case is stored in order, and the
// tensors handed on are those of the first case of the last batch (case 11: 11·E·ε axial,
// nothing else) at all eight section points.
TEST_F(CurvedBeamStresses, TwelveCasesRunAsTenAndTwo) {
  const Real eps = 1.0e-5;
  stretchedThreeNodeBeam(12, eps);
  ASSERT_EQ(runSecb(2, 1, 1), 0);
  ASSERT_EQ(prec74Capture.records.size(), 13u);
  for (std::size_t c = 1; c <= 12; ++c) {
    EXPECT_EQ(prec74Capture.records[c].references.at(0), Int(c));
    EXPECT_NEAR(stresses(c)[0], Real(c) * kE * eps, 1e-12 * kE * eps * Real(c)) << "case " << c;
  }
  for (std::size_t j = 0; j < 8; ++j)
    for (std::size_t q = 0; q < 9; ++q)
      EXPECT_NEAR(sigt[9 * j + q], q == 0 ? 11 * kE * eps : 0.0, 1e-12 * kE * eps * 11) << "tensor " << j + 1 << " word " << q + 1;
  std::size_t headings = 0;
  for (const auto& l : printLines()) headings += l.find(" ELEMENT LOADCASE POINT") != std::string::npos;
  EXPECT_EQ(headings, 2u);
}

TEST_F(CurvedBeamStresses, MissingOrBadReferencesStopTheElement) {
  struct Case {
    const char* what;
    std::size_t word;
    Real value;
    Int flag;
  };
  const Case cases[] = {
      {"section reference 0", 16, 0.0, -4},       {"orientation reference 0", 19, 0.0, -4},
      {"orientation reference -2", 19, -2.0, -4}, {"eccentricity reference -3", 18, -3.0, -4},
      {"material reference 0", 9, 0.0, -4},       {"section record of another type", 16, 2.0, -4},
      {"another element", 1, 2.0, -2},
  };
  stretchedThreeNodeBeam(1, 1e-4);
  for (const Case& c : cases) {
    secb();
    gelm[c.word] = c.value;
    resetPrec74Capture();
    EXPECT_EQ(runSecb(0, 1), c.flag) << c.what;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
  }
  bool block = false;
  for (const auto& l : iwLines()) block = block || l == " *** ERROR RETURN FROM SSSE78";
  EXPECT_TRUE(block);
}

}  // namespace
}  // namespace pelmox::testing
