// Tests of the beam record of a 2-node beam: ends moved by their eccentricities, z-point, local
// eccentricities (hand-computed for a beam along x), section and material words, and the
// refusals with their lines. The property records are found through the reference index.
#include <gtest/gtest.h>

#include <vector>

#include "load_fixture.hpp"
#include "loads/beam_section_data.hpp"
#include "loads/reference_index.hpp"

namespace pelmox::testing {
namespace {

class BeamSectionData : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    element(1, 1, 0);
    //           no  -   A     Ix    Iy    Iz    w7  -  -  -  w11  w12  w13 w14 w15 w16
    group(1, 10, {{1, 0, 0.01, 3e-5, 2e-5, 1e-5, 0.7, 0, 0, 0, 0.5, 0.25, 8, 9, 15, 16},
                  {2, 0, 0.0, 3e-5, 2e-5, 1e-5}});                          // GBEAMG
    group(1, 55, {{4, 0, 0.1, 0}, {5, 0, 0, 0.3}});                         // GECCEN
    group(1, 108, {{6, 0, 0, 0}});                                          // GECC
    group(1, 56, {{6, 0, 0, 1}, {7, 0, 0, 10}, {8, 0, 0, 0}, {9, 1, 0, 0}}); // GUNIVEC
    group(1, 18, {{2, 210000, 0.3, 7850, 0.5, 1.2e-5}, {3, 210000, -1.0, 7850}});  // MISOSEL
    Int ierr = 0;
    CREF80(1, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // GELREF1 data words of beam 1: material 2, geometry 1, eccentricity 4, unit vector 6, with
  // the changes CHANGES (word, value).
  static std::vector<Real> gelr(std::vector<std::pair<int, Real>> changes = {}) {
    std::vector<Real> g(18, 0.0);
    g[0] = 1, g[1] = 2, g[8] = 1, g[10] = 4, g[11] = 6;
    for (auto [k, v] : changes) g[static_cast<std::size_t>(k - 1)] = v;
    return g;
  }
  Int run(const std::vector<Real>& g, std::vector<Real>& ec) {
    const Real c1[3] = {0, 0, 0}, c2[3] = {2, 0, 0};
    ec.assign(35, -1.0);
    Int ierr = 9;
    BSEC80(1, 1, 101, g.data(), static_cast<Int>(g.size()), c1, c2, 1.0, 35, ec.data(), ierr);
    return ierr;
  }
};

// Beam (0,0,0)-(2,0,0), z along (0,0,1), eccentricity (0,0.1,0) at both ends: local axes are
// the global ones, so the local eccentricity is (0,0.1,0), negated.
TEST_F(BeamSectionData, RecordOfAnEccentricBeam) {
  std::vector<Real> ec;
  ASSERT_EQ(run(gelr(), ec), 0);
  EXPECT_EQ(std::vector<Real>(ec.begin() + 2, ec.begin() + 11),
            (std::vector<Real>{0, 2, 0, 0.1, 0.1, 0.1, 0, 0, 2}));
  const std::vector<Real> local(ec.begin() + 24, ec.begin() + 30);
  const std::vector<Real> expected = {0, -0.1, 0, 0, -0.1, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(local[k], expected[k], 1e-15) << k + 25;
  EXPECT_EQ(ec[0], 1);
  EXPECT_EQ(ec[1], 15);
  EXPECT_EQ(ec[11], 7850);
  EXPECT_EQ(ec[14], 210000);
  EXPECT_NEAR(ec[15], 210000 / 2.6, 1e-9);
  EXPECT_EQ(std::vector<Real>(ec.begin() + 16, ec.begin() + 24),
            (std::vector<Real>{0.01, 1e-5, 2e-5, 3e-5, 0.02, 0.04, 8, 9}));
  EXPECT_EQ(ec[31], 1);
  EXPECT_EQ(std::vector<Real>(ec.begin() + 32, ec.begin() + 35), (std::vector<Real>{0.7, 15, 16}));
  // A GUNIVEC ten times as long: the same local eccentricities, the z-point 10·L above end 1.
  ASSERT_EQ(run(gelr({{12, 7}}), ec), 0);
  EXPECT_EQ(ec[10], 20);
  EXPECT_NEAR(ec[25], -0.1, 1e-15);
  // Per-end eccentricities (option -1, references in words 13 and 14): only end 1 moves.
  ASSERT_EQ(run(gelr({{11, -1}, {13, 5}, {14, 0}}), ec), 0);
  EXPECT_EQ(std::vector<Real>(ec.begin() + 8, ec.begin() + 10), (std::vector<Real>{0.3, 0}));
  // No eccentricity: words 25-30 zero.
  ASSERT_EQ(run(gelr({{11, 0}}), ec), 0);
  for (int k = 24; k < 30; ++k) EXPECT_EQ(ec[k], 0.0) << k + 1;
}

// Each refusal with its flag and its line on the print file (none for -2 and -4).
TEST_F(BeamSectionData, RefusedBeamData) {
  struct Case {
    std::vector<std::pair<int, Real>> changes;
    Int expected;
    const char* line;
  };
  const Case cases[] = {
      {{{1, 2}}, -2, nullptr},
      {{{9, 0}}, -3, "     Reference to geometry data is missing (in GELREF1)."},
      {{{9, -1}, {13, 1}, {14, 2}}, -31,
       "     Different geometry numbers (in GELREF1) at the two beam ends are not allowed."},
      {{{9, 12}}, -5, "     Geometry data (GBEAMG) was not found."},
      {{{11, 6}}, -5, "     Eccentricity data (GECCEN) was not found."},
      {{{12, 0}}, -7, "     Reference to GUNIVEC is missing (in GELREF1)."},
      {{{12, 8}}, -72, "     All data in GUNIVEC are zero or close to zero."},
      {{{12, 9}}, -73,
       "     The vector (in GUNIVEC) defining the local z-axis coincides with the local x-axis."},
      {{{2, 0}}, -8, "     Reference to material data is missing (in GELREF1)."},
      {{{2, 3}}, -9, "     Poisson's ratio of the material (MISOSEL) must be above -1."},
      {{{9, 2}}, -32, "     A cross sectional area equal to zero was found."},
  };
  std::vector<Real> ec;
  for (const Case& c : cases) {
    EXPECT_EQ(run(gelr(c.changes), ec), c.expected) << c.expected;
    if (c.line) {
      EXPECT_TRUE(anyEquals(printed(), c.line)) << c.line;
    }
  }
  // The area of 0 is first a warning 13 on IW.
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING 13  ISE=     1 IELT=        1"));
  // Coincident ends: length 0.
  const Real c1[3] = {1, 1, 1};
  const auto g = gelr({{11, 0}});
  Int ierr = 0;
  BSEC80(1, 1, 101, g.data(), 18, c1, c1, 1.0, 35, ec.data(), ierr);
  EXPECT_EQ(ierr, -71);
  EXPECT_TRUE(anyEquals(printed(), "     The element length is zero or close to zero."));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM BSEC80"));
}

}  // namespace
}  // namespace pelmox::testing
