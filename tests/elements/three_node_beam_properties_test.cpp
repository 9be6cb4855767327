// Tests of BTIN80, the property input of the 3-node beam: the gathered arrays from the
// records, the replaced shear areas with their warning, and the refused and missing records.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.hpp"
#include "elements/three_node_beam_properties.hpp"

namespace pelmox::testing {
namespace {

void record(Int type, Int ref, Int idtype, std::vector<double> words) {
  PropertyRecord r;
  r.IREFTY = type;
  r.IREFNO = ref;
  r.IDTYPE = idtype;
  r.words = std::move(words);
  propertyIndex.add(r);
}

// GELM of a 3-node beam (words 10 material, 17 section, 19 eccentricity, 20 axes, lists from 21).
std::vector<double> gelm(double mat, double sec, double ecc, double axes, std::vector<double> lists = {}) {
  std::vector<double> g(30, 0.0);
  g[0] = 501;
  g[1] = 4;
  g[9] = mat;
  g[16] = sec;
  g[18] = ecc;
  g[19] = axes;
  for (std::size_t k = 0; k < lists.size(); ++k) g[20 + k] = lists[k];
  return g;
}

struct Out {
  std::vector<double> arr = std::vector<double>(100);
  double epm[4] = {}, epc[9] = {}, ecc[9] = {}, xp[9] = {};
  Int run(const std::vector<double>& g, Int narr = 100) {
    Int ierr = 9;
    BTIN80(1, g.data(), static_cast<Int>(g.size()), 3, arr.data(), narr, epm, 4, epc, 9, ecc, xp, ierr);
    return ierr;
  }
};

void threeNodeRecords() {
  record(1, 1, 18, {1, 2.1e11, 0.3, 7850, 0, 1.2e-5});
  record(1, 2, 24, {2, 1, 0, 0, 7850});
  record(12, 5, 10, {5, 0, 0.02, 1e-5, 2e-5, 3e-5, 1e-7, 0, 0, 0, 0.015, 0.016, 0.1, 0.2});
  record(12, 6, 10, {6, 0, 0.02, 1e-5, 2e-5, 3e-5, 1e-7, 0, 0, 0, 0.0, 0.0, 0.1, 0.2});
  record(7, 2, 55, {2, 0.1, 0.2, 0.3});
  record(8, 3, 56, {3, 0, 0, 1});
}

TEST_F(BeamKernel, ThreeNodeBeamPropertiesGathered) {
  threeNodeRecords();
  Out o;
  ASSERT_EQ(o.run(gelm(1, 5, 0, 3)), 0);
  EXPECT_EQ(o.epm[0], 2.1e11);
  EXPECT_NEAR(o.epm[1], 2.1e11 / 2.6, 1e-3);
  EXPECT_EQ(o.epm[2], 7850);
  EXPECT_EQ(o.epm[3], 1.2e-5);
  const double epc[9] = {0.02, 1e-5, 2e-5, 3e-5, 1e-7, 0.015, 0.016, 0.1, 0.2};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(o.epc[k], epc[k]) << k;
  for (double v : o.ecc) EXPECT_EQ(v, 0.0);  // eccentricity reference 0: zeros
  EXPECT_EQ(o.xp[2], 1.0);
  EXPECT_EQ(o.xp[8], 1.0);
  // Per node (-1): sections 5, 5, 5 and eccentricities 0, 2, 2.
  ASSERT_EQ(o.run(gelm(1, -1, -1, 3, {5, 5, 5, 0, 2, 2})), 0);
  EXPECT_EQ(o.ecc[0], 0.0);
  EXPECT_EQ(o.ecc[3], 0.1);
  EXPECT_EQ(o.ecc[8], 0.3);
  // Zero shear areas: both 100 times the area, one warning 11.
  ASSERT_EQ(o.run(gelm(1, 6, 0, 3)), 0);
  EXPECT_EQ(o.epc[5], 2.0);
  EXPECT_EQ(o.epc[6], 2.0);
  EXPECT_EQ(warningCounters.WARNCT[10], 1);
}

// Per-node eccentricity and axis lists: each node gets the words of the record it names, also
// when a neighbour named the same record, none, or another one in between.
TEST_F(BeamKernel, ThreeNodeBeamPropertiesPerNodeLists) {
  threeNodeRecords();
  record(7, 4, 55, {4, -0.4, -0.5, -0.6});
  record(8, 7, 56, {7, 1, 0, 0});
  const double e2[3] = {0.1, 0.2, 0.3}, e4[3] = {-0.4, -0.5, -0.6}, none[3] = {0, 0, 0};
  const double a3[3] = {0, 0, 1}, a7[3] = {1, 0, 0};
  struct Case {
    std::vector<double> eccRefs, axisRefs;
    const double *ecc[3], *axes[3];
  } cases[] = {
      {{2, 2, 2}, {3, 3, 3}, {e2, e2, e2}, {a3, a3, a3}},
      {{2, 0, 2}, {3, 7, 3}, {e2, none, e2}, {a3, a7, a3}},
      {{2, 4, 2}, {7, 3, 3}, {e2, e4, e2}, {a7, a3, a3}},
      {{0, 4, 4}, {3, 3, 7}, {none, e4, e4}, {a3, a3, a7}},
  };
  for (const auto& c : cases) {
    std::vector<double> lists = c.eccRefs;
    lists.insert(lists.end(), c.axisRefs.begin(), c.axisRefs.end());
    Out o;
    ASSERT_EQ(o.run(gelm(1, 5, -1, -1, lists)), 0);
    for (int n = 0; n < 3; ++n)
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(o.ecc[3 * n + k], c.ecc[n][k]) << "eccentricity node " << n << " list " << ::testing::PrintToString(c.eccRefs);
        EXPECT_EQ(o.xp[3 * n + k], c.axes[n][k]) << "axes node " << n << " list " << ::testing::PrintToString(c.axisRefs);
      }
  }
  // A node naming a missing record after two that shared one is still refused.
  Out o;
  EXPECT_EQ(o.run(gelm(1, 5, -1, 3, {2, 2, 8})), -4);
  EXPECT_TRUE(anyContains(printLines(), "Eccentricities were not found for 3 noded beam BTSS."));
}

TEST_F(BeamKernel, ThreeNodeBeamPropertiesRefused) {
  threeNodeRecords();
  Out o;
  EXPECT_EQ(o.run(gelm(1, 5, 0, 3), 15), -5);
  EXPECT_EQ(o.run(gelm(1, -1, 0, 3, {5, 5, 6})), -7);
  EXPECT_TRUE(anyContains(printLines(), "Varying cross sectional data is not allowed for 3 noded beam BTSS."));
  EXPECT_TRUE(anyContains(printLines(), "*** ERROR in Input Interface File for element     501"));
  EXPECT_EQ(o.run(gelm(2, 5, 0, 3)), -7);
  EXPECT_TRUE(anyContains(printLines(), "Only allowed material is isotropic (MISOSEL) for 3 noded beam BTSS."));
  struct Case {
    std::vector<double> g;
    const char* line;
  } cases[] = {
      {gelm(0, 5, 0, 3), "Material data was not found for 3 noded beam BTSS."},
      {gelm(1, 9, 0, 3), "Geometry data (GBEAMG) was not found for 3 noded beam BTSS."},
      {gelm(1, 5, 8, 3), "Eccentricities were not found for 3 noded beam BTSS."},
      {gelm(1, 5, 0, 0), "Def. of local axes (GUNIVEC) was not found for 3 noded beam BTSS."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(o.run(c.g), -4) << c.line;
    EXPECT_TRUE(anyContains(printLines(), c.line)) << c.line;
  }
  EXPECT_TRUE(anyContains(iwLines(), "*** ERROR RETURN FROM BTIN80"));
}

}  // namespace
}  // namespace pelmox::testing
