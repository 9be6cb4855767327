// Tests of the curved shell driver ESCT80 on a superelement of one 6-node SCTS element laid out
// in the control data (GCOORD group, MISOSEL and GELTH records, six freedoms a node). The trace
// print of the stored supermatrices (IPSW03 >= 10) works in the same work arrays as the driver:
// a traced run must store the very matrices of an untraced one and print both of them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/curved_shell_elements.hpp"
#include "elements/element_loop.hpp"
#include "elements/membrane_material.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001;

using Point = std::array<double, 3>;
// Corners first, then the midside nodes of sides 1-2, 2-3 and 3-1.
const std::vector<Point> kTriangle = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class CurvedShellDriver : public BeamKernel {
 protected:
  void SetUp() override {
    BeamKernel::SetUp();
    resetMatdat();
    resetElementControl();
  }
  void TearDown() override {
    safe.word(13) = 0;  // IPSW03
    resetElementControl();
    BeamKernel::TearDown();
  }
  // Superelement 1 with one basic element (element-table number 2), six freedoms a node;
  // material 1 (MISOSEL) and thickness record 1.
  void layout() {
    oneElementSuperelement(kTriangle, 6, kGcoordAt);
    propertyIndex.add({1, 1, 18, {1, 2.1e11, 0.3, 7850.0}});
    propertyIndex.add({6, 1, 9, {1, 0.05}});
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Runs ESCT80 for stiffness and consistent mass: header, nodes 1-6 padded to 8, 16 references.
  static Int run() {
    std::vector<double> gelm = {7, 1, 26, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    std::vector<double> ref(16, 0.0);
    ref[0] = 1, ref[1] = 1, ref[8] = 1;
    gelm.insert(gelm.end(), ref.begin(), ref.end());
    std::vector<Int> lctr = {-1, -1, 0, 0};
    Int ierr = 99;
    ESCT80(1, 1, lctr.data(), static_cast<Int>(lctr.size()), gelm.data(), static_cast<Int>(gelm.size()), 1, ierr);
    return ierr;
  }
};

TEST_F(CurvedShellDriver, TracedRunStoresAndPrintsTheSameMatrices) {
  layout();
  ASSERT_EQ(run(), 0);
  const auto K = storedMatrix(2, 6, 36, 36), M = storedMatrix(2, 8, 36, 36);
  ASSERT_EQ(K.size(), 1296u);
  ASSERT_EQ(M.size(), 1296u);
  const double scaleK = maxAbs(K), scaleM = maxAbs(M);
  ASSERT_GT(scaleM, 0.0);

  propertyIndex.clear();
  layout();
  const auto before = iwLines().size();
  safe.word(13) = 10;  // IPSW03
  ASSERT_EQ(run(), 0);
  safe.word(13) = 0;
  const auto Kt = storedMatrix(2, 6, 36, 36), Mt = storedMatrix(2, 8, 36, 36);
  ASSERT_EQ(Kt.size(), K.size());
  ASSERT_EQ(Mt.size(), M.size());
  for (std::size_t k = 0; k < K.size(); ++k) {
    ASSERT_NEAR(Kt[k], K[k], 1e-14 * scaleK) << "stiffness " << k;
    ASSERT_NEAR(Mt[k], M[k], 1e-14 * scaleM) << "mass " << k;
  }
  const auto all = iwLines();
  int printed = 0;
  for (std::size_t k = before; k < all.size(); ++k)
    if (all[k].find("CD ARRAY CONTAINING MDI") != std::string::npos) ++printed;
  EXPECT_EQ(printed, 2) << "the stiffness and the mass are printed";
}

}  // namespace
}  // namespace pelmox::testing
