// Tests of the beam records of a superelement (ECBE81) and its typical element length (DIME80):
// a frame of two beams along x and one along y, with a spring and a matrix element between
// them; the records are read back from the group that triplet 1 of MGLADI describes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "load_fixture.hpp"
#include "loads/eccentric_beams.hpp"
#include "loads/reference_index.hpp"

namespace pelmox::testing {
namespace {

class EccentricBeams : public LoadFixture {
 protected:
  // Nodes 1 (0,0,0), 2 (1,0,0), 3 (3,0,0), 4 (3,2,0), six freedoms each unless FREEDOMS says.
  void model(std::vector<Int> freedoms = {6, 6, 6, 6}, Int beams = 3) {
    element(1, 5, 0);
    const Int p12 = mplcd(1);
    std::vector<Int> pointers{1};
    for (Int f : freedoms) pointers.push_back(pointers.back() + f);
    const Int p15 = IACD03(15, static_cast<Int>(pointers.size()));
    Int ip = p15;
    NCDW01(15, ip, static_cast<Int>(pointers.size()), pointers.data());
    put(12, p12 + 14, p15);
    std::vector<Int> counts(100, 0);
    counts[14] = beams;
    const Int p53 = IACD03(53, 100);
    ip = p53;
    NCDW01(53, ip, 100, counts.data());
    put(12, p12 + 52, p53);
    group(1, 6, {{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 3, 0, 0}, {4, 3, 2, 0}});  // GCOORD
    //             ext int type add n1 n2
    group(1, 7, {{11, 1, 15, 0, 1, 2, 0, 0},
                 {12, 2, 18, 0, 2, 0},           // spring
                 {13, 3, 70, 0, 1, 2, 3, 4},     // matrix element
                 {14, 4, 15, 0, 2, 3, 0, 0},
                 {15, 5, 15, 0, 3, 4, 0, 0}});  // GELMNT1
    group(1, 8, {gelr(1, 0), {2, 0, 0}, {3}, gelr(4, 4), gelr(5, 0)});  // GELREF1
    group(1, 10, {{1, 0, 0.01, 3e-5, 2e-5, 1e-5}});                     // GBEAMG
    group(1, 55, {{4, 0, 0, 0.5}});                                      // GECCEN
    group(1, 56, {{6, 0, 0, 1}});                                        // GUNIVEC
    group(1, 18, {{2, 210000, 0.3, 7850}});                              // MISOSEL
    Int ierr = 0;
    CREF80(1, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static std::vector<Real> gelr(Real element, Real eccentricity) {
    std::vector<Real> g(18, 0.0);
    g[0] = element, g[1] = 2, g[8] = 1, g[10] = eccentricity, g[11] = 6;
    return g;
  }
  std::vector<Int> iadec() { return words(67, word(12, mplcd(1) + 66), 3); }
};

// Three beams: records in element order, the spring and the matrix element passed over; the
// second beam's ends raised by its eccentricity (0,0,0.5), the z-points L above end 1.
TEST_F(EccentricBeams, RecordsOfEveryBeamInElementOrder) {
  model();
  Int ierr = 9;
  ECBE81(1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto t = iadec();
  ASSERT_EQ(t[2], 105);
  EXPECT_EQ(t[0], 2);
  const auto r = reals(t[0], t[1], 105);
  struct Expected {
    Real element, external, x1, x2, y1, y2, z1, zPoint;
  };
  const Expected cases[] = {{1, 11, 0, 1, 0, 0, 0, 1},
                            {4, 14, 1, 3, 0, 0, 0.5, 2.5},
                            {5, 15, 3, 3, 0, 2, 0, 2}};
  for (int k = 0; k < 3; ++k) {
    const Real* rec = r.data() + 35 * k;
    const Expected& e = cases[k];
    EXPECT_EQ(rec[0], e.element) << k;
    EXPECT_EQ(rec[1], 15) << k;
    EXPECT_EQ(rec[30], e.external) << k;
    EXPECT_EQ(rec[2], e.x1) << k;
    EXPECT_EQ(rec[3], e.x2) << k;
    EXPECT_EQ(rec[5], e.y1) << k;
    EXPECT_EQ(rec[6], e.y2) << k;
    EXPECT_EQ(rec[8], e.z1) << k;
    EXPECT_NEAR(rec[10], e.zPoint, 1e-14) << k;
    EXPECT_EQ(rec[16], 0.01) << k;
  }
  // The eccentric beam along x with z up: local eccentricity (0,0,0.5) at both ends, negated.
  EXPECT_NEAR(r[35 + 26], -0.5, 1e-15);
  EXPECT_NEAR(r[35 + 29], -0.5, 1e-15);
}

TEST_F(EccentricBeams, NoBeamsLeavesTheTripletEmpty) {
  model({6, 6, 6, 6}, 0);
  Int ierr = 9;
  ECBE81(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iadec(), (std::vector<Int>{0, 0, 0}));
}

// Bad node data stops at the beam, with the line on the print file.
TEST_F(EccentricBeams, RefusedNodeData) {
  model({6, 3, 6, 6});
  Int ierr = 0;
  ECBE81(1, ierr);
  EXPECT_EQ(ierr, -8);
  EXPECT_TRUE(anyEquals(printed(), " *** An ERROR occurred when reading data on T-file (.FEM) "
                                   "for 2-noded beam elements."));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ECBE81"));
}

// A beam that BSEC80 refuses (no GUNIVEC reference) is named by its numbers.
TEST_F(EccentricBeams, RefusedBeamIsNamed) {
  model();
  auto g = gelr(4, 4);
  g[11] = 0;
  group(1, 8, {gelr(1, 0), {2, 0, 0}, {3}, g, gelr(5, 0)});
  Int ierr = 0;
  ECBE81(1, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyEquals(printed(), "     The failing element was element number     14"));
  EXPECT_TRUE(anyEquals(printed(), "     (with internal element number               4)"));
  // The first beam's record was written before the failure.
  const auto t = iadec();
  EXPECT_EQ(reals(t[0], t[1], 1)[0], 1.0);
}

// DIME80: the longest of the first 100 usable elements; springs never count.
TEST_F(EccentricBeams, TypicalElementLength) {
  model();
  Real dleng = -1;
  Int ierr = 9;
  DIME80(1, dleng, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(dleng, 2.0);
  // 100 unit beams, then one of length 2 that is not looked at.
  std::vector<std::vector<Real>> elements;
  for (int k = 1; k <= 100; ++k) elements.push_back({Real(k), Real(k), 15, 0, 1, 2, 0, 0});
  elements.push_back({101, 101, 15, 0, 2, 3, 0, 0});
  group(1, 7, elements);
  put(11, 1, 101);
  DIME80(1, dleng, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(dleng, 1.0);
  // Only springs: warning 1, length 0.
  group(1, 7, {{12, 1, 18, 0, 2, 0}});
  DIME80(1, dleng, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(dleng, 0.0);
  EXPECT_TRUE(anyEquals(iwLines(), "     THERE ARE NO ELEMENTS THAT CAN BE USED TO FIND A "
                                   "TYPICAL ELEMENT LENGTH"));
  // A node without its GCOORD record.
  group(1, 7, {{12, 1, 15, 0, 2, 9, 0, 0}});
  DIME80(1, dleng, ierr);
  EXPECT_EQ(ierr, -5);
}

}  // namespace
}  // namespace pelmox::testing
