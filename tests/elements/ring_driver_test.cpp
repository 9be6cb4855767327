// Tests of the ring element drivers AXCS80, AXLQ80, AXLS80 and AXQQ80 (suite
// RingElementMatrices) on a superelement of one basic element laid out in the control data
// (GCOORD group with x the radius and y the axial coordinate, MISOSEL, GELINT and GELSTRP
// records). Truth: the stored matrices are the kernels' for the same section, harmonic and
// integration count, and every refused record gives its code before anything is stored.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/ring_element_meshes.hpp"
#include "element_test_support.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/membrane_material.hpp"
#include "elements/ring_elements.hpp"
#include "elements/zorvu/ring_matrices.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001;
constexpr double kE = 2.1e5, kNu = 0.3, kRho = 7.85e-9;

class RingElementMatrices : public BeamKernel {
 protected:
  void SetUp() override {
    BeamKernel::SetUp();
    resetMatdat();
    resetAxma();
  }
  void TearDown() override {
    resetAxma();
    resetMatdat();
    BeamKernel::TearDown();
  }
  // Superelement 1 with one basic element (element-table number 2) on the section E; material 1,
  // integration record 1 (N points a direction), stress-point record 1 (words 3, 4).
  void layout(const RingElement& e, Int n = 2, Int word3 = 1, Int stations = 4) {
    superelement(1, 2, false);
    put(11, 1, 1);
    put(14, 1, 2);
    std::vector<double> g;
    for (std::size_t i = 0; i < e.R.size(); ++i) g.insert(g.end(), {4.0, double(i + 1), e.R[i], e.Z[i], 0.0});
    Int ip = kGcoordAt;
    MAWT02(1, ip, static_cast<Int>(g.size()), g.data());
    put(57, 16, 1);
    put(57, 17, kGcoordAt);
    put(57, 18, static_cast<Int>(g.size()));
    propertyIndex.clear();
    propertyIndex.add({1, 1, 18, {1, kE, kNu, kRho}});
    propertyIndex.add({3, 1, 53, {1, 1, double(n)}});
    propertyIndex.add({11, 1, 59, {1, 1, double(word3), double(stations)}});
    ASSERT_EQ(safe.IERR(), 0);
  }
  static std::vector<double> stored(Int w, Int n, Int nc) { return storedMatrix(2, w, n, nc); }
  // Runs the driver of type T with LCTR; GELM word 2 is ISEWORD, the nodes NODES (1.. by default).
  static Int run(const RingType& t, std::vector<Int> lctr, double iseWord = 1, std::vector<double> nodes = {},
                 bool integration = true) {
    std::vector<double> gelm = {7, iseWord, double(t.eltyp), 0};
    for (int i = 0; i < t.nnod; ++i) gelm.push_back(i < static_cast<int>(nodes.size()) ? nodes[i] : i + 1);
    const std::size_t ref = t.nnod <= 4 ? 8 : 12;  // the reference record from word 9 or 13
    gelm.resize(ref + 12, 0.0);
    gelm[ref] = 1, gelm[ref + 1] = 1, gelm[ref + 3] = integration ? 1 : 0, gelm[ref + 7] = 1;
    Int ierr = 99;
    const Int ng = static_cast<Int>(gelm.size()), nl = static_cast<Int>(lctr.size());
    switch (t.nnod) {
      case 3: AXCS80(1, 1, lctr.data(), nl, gelm.data(), ng, 1, ierr); break;
      case 4: AXLQ80(1, 1, lctr.data(), nl, gelm.data(), ng, 1, ierr); break;
      case 6: AXLS80(1, 1, 6, lctr.data(), nl, gelm.data(), ng, 1, ierr); break;
      default: AXQQ80(1, 1, lctr.data(), nl, gelm.data(), ng, 1, ierr); break;
    }
    return ierr;
  }
};

// The kernels' matrices of type T on E with NIPA points (mass: AXLS 7 points).
std::vector<double> kernel(const RingType& t, const RingElement& e, Int nipa, bool mass, Int lump) {
  const int n = 3 * t.nnod;
  std::vector<double> A(static_cast<std::size_t>(n * n));
  const auto D = ringElasticity(kE, kNu);
  const Real *R = e.R.data(), *Z = e.Z.data();
  Int ierr = 0;
  if (mass) {
    switch (t.nnod) {
      case 3: AXCS35(A.data(), R, Z, kRho, lump, 0, 0, ierr); break;
      case 4: AXLQ35(A.data(), R, Z, kRho, nipa, lump, 0, 0, ierr); break;
      case 6: AXLS35(A.data(), 6, R, Z, kRho, 7, lump, 0, 0, ierr); break;
      default: AXQQ35(A.data(), R, Z, kRho, nipa, lump, 0, 0, ierr); break;
    }
  } else {
    switch (t.nnod) {
      case 3: AXCS31(A.data(), 1, D.data(), R, Z, nipa, 0, 0, ierr); break;
      case 4: AXLQ31(A.data(), 1, D.data(), R, Z, nipa, 0, 0, ierr); break;
      case 6: AXLS31(A.data(), 1, 6, D.data(), R, Z, nipa, 0, 0, ierr); break;
      default: AXQQ31(A.data(), 1, D.data(), R, Z, nipa, 0, 0, ierr); break;
    }
  }
  EXPECT_EQ(ierr, 0);
  return A;
}

TEST_F(RingElementMatrices, StoredMatricesAreTheKernelsOfTheHarmonic) {
  // Harmonic 2: stiffness in word 6; consistent (LCTR(2) -1) or diagonal (-2) mass in word 8.
  // The integration record asks for 2 a direction (4 points), 3 points for the triangles.
  axma.NFH = 2, axma.LD = 1;
  for (const auto& t : ringTypes()) {
    SCOPED_TRACE(t.name);
    const auto e = ringMesh(t, 1)[0];
    const int n = 3 * t.nnod;
    const Int points = t.nnod == 3 || t.nnod == 6 ? 3 : 2, nipa = t.nnod == 3 || t.nnod == 6 ? 3 : 4;
    for (Int mass : {-1, -2}) {
      layout(e, points);
      ASSERT_EQ(run(t, {-1, mass, 0, 0}), 0);
      const auto K = stored(6, n, n), want = kernel(t, e, nipa, false, 0);
      ASSERT_EQ(K.size(), want.size());
      for (std::size_t k = 0; k < K.size(); ++k) EXPECT_NEAR(K[k], want[k], 1e-12 * maxAbs(want)) << k;
      const auto M = stored(8, n, mass == -1 ? n : 1), wantM = kernel(t, e, nipa, true, mass == -1 ? 0 : 1);
      ASSERT_EQ(M.size(), static_cast<std::size_t>(mass == -1 ? n * n : n));
      for (int k = 0; k < static_cast<int>(M.size()); ++k)
        EXPECT_NEAR(M[k], mass == -1 ? wantM[k] : wantM[k + n * k], 1e-12 * maxAbs(wantM)) << k;
      EXPECT_EQ(axma.NSTPC, 4);  // the stress-point record's station count
    }
  }
}

TEST_F(RingElementMatrices, RefusedRecordsAndNodes) {
  const RingType& axlq = ringTypes()[1];
  const auto e = ringMesh(axlq, 1)[0];
  struct Case {
    const char* what;
    Int n, word3, stations;
    double iseWord;
    std::vector<double> nodes;
    std::vector<Int> lctr;
    Int flag;
  };
  const std::vector<Case> cases = {
      {"3 a direction", 3, 1, 4, 1, {}, {-1, 0, 0, 0}, 0},
      {"4 a direction", 4, 1, 4, 1, {}, {-1, 0, 0, 0}, -5},
      {"count 0", 0, 1, 4, 1, {}, {-1, 0, 0, 0}, -4},
      {"GELSTRP word 3 = 10", 2, 10, 4, 1, {}, {-1, 0, 0, 0}, -5},
      {"9 stations", 2, 1, 9, 1, {}, {-1, 0, 0, 0}, -5},
      {"element number 2", 2, 1, 4, 2, {}, {-1, 0, 0, 0}, -2},
      {"node 0", 2, 1, 4, 1, {1, 0, 3, 4}, {-1, 0, 0, 0}, -2},
      {"node 5 of 4", 2, 1, 4, 1, {1, 2, 3, 5}, {-1, 0, 0, 0}, -2},
      {"loads asked, no load records", 2, 1, 4, 1, {}, {-1, 0, 0, -1}, 0},
  };
  for (const auto& c : cases) {
    layout(e, c.n, c.word3, c.stations);
    EXPECT_EQ(run(axlq, c.lctr, c.iseWord, c.nodes), c.flag) << c.what;
    if (c.flag == 0) {
      const auto K = stored(6, 12, 12), want = kernel(axlq, e, c.n * c.n, false, 0);
      for (std::size_t k = 0; k < K.size(); ++k) EXPECT_NEAR(K[k], want[k], 1e-12 * maxAbs(want)) << c.what;
    }
  }
  // Without an integration record AXLQ integrates with 4 points.
  layout(e);
  ASSERT_EQ(run(axlq, {-1, 0, 0, 0}, 1, {}, false), 0);
  const auto K = stored(6, 12, 12), want = kernel(axlq, e, 4, false, 0);
  for (std::size_t k = 0; k < K.size(); ++k) EXPECT_NEAR(K[k], want[k], 1e-12 * maxAbs(want));
  EXPECT_TRUE(anyContains(iwLines(), "   *** ERROR RETURN FROM AXLQ80"));
  EXPECT_TRUE(anyContains(iwLines(), "    ERROR FLAG =   -5"));
}

}  // namespace
}  // namespace pelmox::testing
