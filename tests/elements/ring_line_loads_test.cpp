// RingLineLoads: BELLAX side loads of the ring elements, on element 1 of ElementLoadFixture,
// against closed forms of the consistent loads 2 pi q int N_k r ds (c_rz = c_theta = pi at a
// harmonic above 0), the harmonic bookkeeping of the analysis (/AXMA/) and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "elements/axisymmetric_control.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/ring_line_loads.hpp"
#include "element_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kPi = std::numbers::pi;

class RingLineLoads : public ElementLoadFixture {
 protected:
  Int area = 0;
  void SetUp() override {
    ElementLoadFixture::SetUp();
    resetAxma();
    axma.NWAXSY = 10, axma.LD = 1, axma.IHARM = 1, axma.IZERO = 1;
    axma.NFF = 1, axma.NFL = 4, axma.NFS = 1;
  }
  void TearDown() override {
    resetAxma();
    ElementLoadFixture::TearDown();
  }
  // BELLAX of element 1: load case LC, side ISIDE, LD, IZERO, range FIRST-LAST-STEP, groups.
  static std::vector<Real> bellax(Int lc, Int side, Int ld, Int izero, Int first, Int last, Int step,
                                  std::vector<Real> groups) {
    std::vector<Real> r{Real(lc), 0, 0, 0, 1, 0, 0, Real(side), Real(ld), Real(izero),
                        Real(first), Real(last), Real(step), 0};
    r.insert(r.end(), groups.begin(), groups.end());
    return r;
  }
  // The routine of the element with NNOD nodes on RECORDS, load columns cleared first; the flag.
  Int run(Int nnod, const std::vector<Real>& R, const std::vector<Real>& Z,
          const std::vector<std::vector<Real>>& records, bool fresh = true) {
    if (fresh) {
      loads({{76, records}});
      Int file = 1;
      area = IAMD03(file, 3 * nnod * NLC);
      Int ip = area;
      MDAC02(1, ip, 3 * nnod * NLC, 0.0);
    }
    Int e = 9;
    const Int n = static_cast<Int>(records.size());
    switch (nnod) {
      case 3: AXCS33(1, 1, n, NLC, kIplcop, kIpload, R.data(), Z.data(), 1, area, e); break;
      case 4: AXLQ33(1, 1, n, NLC, kIplcop, kIpload, R.data(), Z.data(), 1, area, e); break;
      case 6: AXLS33(1, 1, n, NLC, kIplcop, kIpload, R.data(), Z.data(), 1, area, e); break;
      default: AXQQ33(1, 1, n, NLC, kIplcop, kIpload, R.data(), Z.data(), 1, area, e); break;
    }
    return e;
  }
  // Load column LC (u_r, u_z, u_theta per node).
  std::vector<Real> column(Int nnod, Int lc) {
    std::vector<Real> c(static_cast<std::size_t>(3 * nnod));
    Int ip = area + 3 * nnod * (lc - 1);
    MARD02(1, ip, 3 * nnod, c.data());
    return c;
  }
  // Expects column LC to hold WANT at the entries given (index, value), zero elsewhere.
  void expectColumn(Int nnod, Int lc, const std::vector<std::pair<int, Real>>& want, const std::string& what) {
    std::vector<Real> expected(static_cast<std::size_t>(3 * nnod), 0.0);
    for (auto [i, v] : want) expected[static_cast<std::size_t>(i)] = v;
    const std::vector<Real> got = column(nnod, lc);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-12 * 20) << what << " entry " << i;
  }
};

// AXLQ with side 1->2 along z = 0 from r 1 to r 3 (L 2); AXQQ whose side 3 (4 -> 1, mid 8) runs
// along z = 0 from r 1 to r 3.
const std::vector<Real> kLqR{1, 3, 3, 1}, kLqZ{0, 0, 1, 1};
const std::vector<Real> kQqR{3, 3, 1, 1, 3, 2, 1, 2}, kQqZ{0, 1, 1, 0, 0.5, 1, 0.5, 0};

// Uniform amplitudes against closed forms. Two-node side, q 1 radial: 2 pi q L (2 r1 + r2)/6 and
// 2 pi q L (r1 + 2 r2)/6. Three-node side r = 2 + xi: int N r dxi = 1/3, 1, 8/3 at a, b, m.
TEST_F(RingLineLoads, UniformSideLoadsGiveTheClosedForms) {
  const Real f1 = 2 * kPi * 2 * (2 + 3) / 6, f2 = 2 * kPi * 2 * (1 + 6) / 6;
  struct Case {
    const char* name;
    Int nfh, ld, nnod;
    std::vector<Real> record;
    std::vector<std::pair<int, Real>> want;
  };
  const Case cases[] = {
      {"AXLQ radial n 0", 0, 1, 4, bellax(1, 4, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0, 5, 5, 5, 5, 5, 5}),
       {{0, f1}, {3, f2}}},
      {"AXLQ ISIDE 0", 0, 1, 4, bellax(1, 0, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}), {{0, f1}, {3, f2}}},
      {"AXLQ ISIDE 7", 0, 1, 4, bellax(1, 7, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}), {{0, f1}, {3, f2}}},
      // The group of harmonic 2 (range 1-2, groups 0, 1, 2 with IZERO 1) at n = 2: pi.
      {"AXLQ radial n 2", 2, 1, 4,
       bellax(1, 4, 1, 1, 1, 2, 1, {7, 7, 7, 7, 7, 7, 9, 9, 9, 9, 9, 9, 1, 0, 0, 1, 0, 0}),
       {{0, f1 / 2}, {3, f2 / 2}}},
      // LD 2 at n = 0: only the circumferential amplitudes act, with 2 pi.
      {"AXLQ LD 2 n 0", 0, 2, 4, bellax(1, 4, 2, 1, 1, 1, 1, {3, 1, 3, 3, 1, 3}), {{2, f1}, {5, f2}}},
      // AXQQ side 3 runs from node 4 (r 1) to node 1 (r 3), mid 8; radial 1 and axial 2.
      {"AXQQ side 3", 0, 1, 8, bellax(1, 3, 1, 1, 1, 1, 1, {1, 0, 2, 1, 0, 2, 1, 0, 2}),
       {{9, 2 * kPi / 3}, {10, 4 * kPi / 3}, {0, 2 * kPi}, {1, 4 * kPi}, {21, 16 * kPi / 3}, {22, 32 * kPi / 3}}},
      // AXCS side 3 is 1 -> 2, AXLS side 3 is 1 -> 2 with mid 4 (here the same straight sides).
      {"AXCS side 3", 0, 1, 3, bellax(1, 3, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}), {{0, f1}, {3, f2}}},
      {"AXLS side 3", 0, 1, 6, bellax(1, 3, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0, 1, 0, 0}),
       {{0, 2 * kPi / 3}, {3, 2 * kPi}, {9, 16 * kPi / 3}}},
  };
  for (const Case& c : cases) {
    axma.NFH = c.nfh, axma.LD = c.ld;
    const std::vector<Real> R = c.nnod == 4 ? kLqR : c.nnod == 8 ? kQqR
                                : c.nnod == 3 ? std::vector<Real>{1, 3, 2}
                                              : std::vector<Real>{1, 3, 2, 2, 2.5, 1.5};
    const std::vector<Real> Z = c.nnod == 4 ? kLqZ : c.nnod == 8 ? kQqZ
                                : c.nnod == 3 ? std::vector<Real>{0, 0, 1}
                                              : std::vector<Real>{0, 0, 1, 0, 0.5, 0.5};
    ASSERT_EQ(run(c.nnod, R, Z, {c.record}), 0) << c.name;
    expectColumn(c.nnod, 1, c.want, c.name);
  }
}

// Items of one load case add up in its column; other columns stay untouched.
TEST_F(RingLineLoads, ItemsOfOneLoadCaseAddUp) {
  axma.NFH = 0;
  const Real f1 = 2 * kPi * 2 * 5 / 6, f2 = 2 * kPi * 2 * 7 / 6;
  ASSERT_EQ(run(4, kLqR, kLqZ,
                {bellax(2, 4, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}),
                 bellax(2, 4, 1, 1, 1, 1, 1, {0, 0, 1, 0, 0, 1})}),
            0);
  expectColumn(4, 2, {{0, f1}, {1, f1}, {3, f2}, {4, f2}}, "load case 2");
  expectColumn(4, 1, {}, "load case 1");
  expectColumn(4, 3, {}, "load case 3");
}

// Range 1-5 step 2 in an analysis of 1-4 step 1: warning 3 once, group 0 at n 1, group 1 at n 3,
// nothing at 2 and 4. An LD other than the analysis's: warning 1 in the first pass only, no load.
// With IZERO 0 the item adds nothing at harmonic 0.
TEST_F(RingLineLoads, HarmonicsOfTheItemAgainstTheAnalysis) {
  const std::vector<Real> rec = bellax(1, 4, 1, 0, 1, 5, 2, {1, 0, 0, 1, 0, 0, 3, 0, 0, 3, 0, 0, 5, 0, 0, 5, 0, 0});
  const Real f1 = kPi * 2 * 5 / 6;
  const Real perPass[5] = {0, f1, 0, 3 * f1, 0};
  for (Int n = 1; n <= 4; ++n) {
    axma.NFH = n, axma.IHARM = n;
    ASSERT_EQ(run(4, kLqR, kLqZ, {rec}), 0) << n;
    EXPECT_NEAR(column(4, 1)[0], perPass[n], 1e-12 * 20) << "harmonic " << n;
  }
  EXPECT_EQ(warningCounters.WARNCT[2], 1);
  resetWarningCounters();
  const std::vector<Real> other = bellax(1, 4, 2, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
  for (Int pass = 1; pass <= 2; ++pass) {
    axma.NFH = pass - 1, axma.IHARM = pass;
    ASSERT_EQ(run(4, kLqR, kLqZ, {other}), 0);
    expectColumn(4, 1, {}, "other LD");
  }
  EXPECT_EQ(warningCounters.WARNCT[0], 1);
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING  1  ISE=     1 IELT=        1"));
  axma.NFH = 0, axma.IHARM = 1;
  ASSERT_EQ(run(4, kLqR, kLqZ, {bellax(1, 4, 1, 0, 1, 1, 1, {1, 0, 0, 1, 0, 0})}), 0);
  expectColumn(4, 1, {}, "IZERO 0 at harmonic 0");
  axma.IZERO = 0;
  ASSERT_EQ(run(4, kLqR, kLqZ, {bellax(1, 4, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0})}), 0);
  EXPECT_EQ(warningCounters.WARNCT[1], 1) << "IZERO 1 in an analysis without harmonic 0";
}

TEST_F(RingLineLoads, HchkCountsHarmonicsTheAnalysisLacks) {
  struct Case {
    Int first, last, step, nff, nfl, nfs, count;
  };
  const Case cases[] = {
      {1, 5, 2, 1, 4, 1, 1}, {1, 4, 1, 1, 4, 1, 0}, {1, 5, 1, 2, 4, 2, 3},
      {3, 2, 1, 1, 4, 1, 0}, {1, 1, 1, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Int count = -1;
    HCHK33(c.first, c.last, c.step, c.nff, c.nfl, c.nfs, count);
    EXPECT_EQ(count, c.count) << c.first << "-" << c.last << "/" << c.step;
  }
}

// Refusals: a load case above NLC (FILI80 or the routine), a harmonic step of 0 in the item or
// in /AXMA/: the error return names the routine and the record is printed.
TEST_F(RingLineLoads, RefusalsPrintTheRecord) {
  struct Case {
    const char* name;
    std::vector<Real> record;
    Int nfs, flag;
  };
  const Case cases[] = {
      {"load case NLC + 1", bellax(4, 4, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}), 1, -2},
      {"item step 0", bellax(1, 4, 1, 1, 1, 3, 0, {1, 0, 0, 1, 0, 0}), 1, -6},
      {"analysis step 0", bellax(1, 4, 1, 1, 1, 1, 1, {1, 0, 0, 1, 0, 0}), 0, -6},
  };
  for (const Case& c : cases) {
    axma.NFS = c.nfs;
    EXPECT_EQ(run(4, kLqR, kLqZ, {c.record}), c.flag) << c.name;
    const std::vector<std::string> iw = iwLines();
    EXPECT_TRUE(anyContains(iw, "  *** ERROR RETURN FROM AXLQ33")) << c.name;
    EXPECT_TRUE(anyContains(iw, "INPU") || anyContains(iw, "BELLAX")) << c.name;
    expectColumn(4, 1, {}, c.name);
  }
}

}  // namespace
}  // namespace pelmox::testing
