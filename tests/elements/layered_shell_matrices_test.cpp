// LayeredShellMatrices: the sandwich (MCQS) and layered (LCQS) variants of the curved 8-node shell
// through the driver ESQU80, on a superelement of one element whose nodes lie on a cylinder of
// radius 2.5 (GCOORD group, six freedoms a node). Truth: an orthotropic MORSSEL layer turned by
// the element's MTRSEL angle of 90 degrees is the same layer with its two in-plane directions
// and its two transverse shears exchanged by hand; a layered shell of one plate layer without
// eccentricity is the single-layer shell of that material and thickness.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "curved_shell_layers.hpp"
#include "element_test_support.hpp"
#include "elements/curved_shell_elements.hpp"
#include "elements/element_loop.hpp"
#include "elements/membrane_material.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001;
constexpr Int kMtrselAt = 1001;
constexpr Real kT = 0.05;

class LayeredShellMatrices : public BeamKernel {
 protected:
  void SetUp() override {
    BeamKernel::SetUp();
    resetMatdat();
    resetElementControl();
  }
  void TearDown() override {
    resetElementControl();
    resetMatdat();
    BeamKernel::TearDown();
  }
  static void add(Int refty, Int refno, Int idtype, std::vector<Real> words) {
    PropertyRecord r;
    r.IREFTY = refty, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(words);
    propertyIndex.add(r);
  }
  // Superelement 1, element 1 (element-table number 2) on the nodes of the curved square.
  void layout() {
    const curved_shell_layers::Layer l = curved_shell_layers::cylinder(curved_shell_layers::square(kT), 2.5);
    std::vector<std::array<Real, 3>> nodes;
    for (int k = 0; k < 8; ++k)
      nodes.push_back({l.x[static_cast<std::size_t>(k)], l.y[static_cast<std::size_t>(k)], l.z[static_cast<std::size_t>(k)]});
    oneElementSuperelement(nodes, 6, kGcoordAt);
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Element 1's MTRSEL record: base angle ANGLE, no angles of its own for the blocks.
  void elementAngle(Real angle) {
    const std::vector<Real> record = {3, 1, angle, 0};
    Int ip = kMtrselAt;
    MAWT02(1, ip, static_cast<Int>(record.size()), record.data());
    put(57, 211, 1);
    put(57, 213, static_cast<Int>(record.size()));
    put(12, 64, 1);
    put(64, 1, kMtrselAt + 1);
    ASSERT_EQ(safe.IERR(), 0);
  }
  // ESQU80 for stiffness and consistent mass of element type ELTYP; the stored stiffness and
  // mass (48 x 48 each, empty when the driver failed).
  struct Matrices {
    Int ierr = 99;
    std::vector<Real> K, M;
  };
  static Matrices run(Real eltyp, const std::vector<std::pair<int, Real>>& references) {
    std::vector<Real> gelm = {1, 1, eltyp, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<Real> ref(18, 0.0);
    ref[0] = 1;
    for (const auto& [word, value] : references) ref[static_cast<std::size_t>(word - 13)] = value;
    gelm.insert(gelm.end(), ref.begin(), ref.end());
    const std::vector<Int> lctr = {-1, -1, 0, 0};
    Matrices m;
    ESQU80(1, 1, lctr.data(), static_cast<Int>(lctr.size()), gelm.data(), static_cast<Int>(gelm.size()), 1, m.ierr);
    if (m.ierr == 0) m.K = storedMatrix(2, 6, 48, 48), m.M = storedMatrix(2, 8, 48, 48);
    return m;
  }
};

// The largest difference of A and B relative to the largest entry of B.
Real relativeDifference(const std::vector<Real>& A, const std::vector<Real>& B) {
  Real d = 0.0;
  for (std::size_t k = 0; k < A.size(); ++k) d = std::max(d, std::fabs(A[k] - B[k]));
  return d / maxAbs(B);
}

// MORSSEL 5: reference direction X, density 7850, one orthotropic block (angle 0) whose layer
// matrix holds (x, y, xy, yz, xz) stiffnesses on its diagonal and the Poisson coupling xy.
std::vector<Real> morssel(Real wxx, Real wyy, Real wyz, Real wxz) {
  std::vector<Real> w(27, 0.0);
  w[0] = 5, w[1] = 1, w[4] = 7850, w[5] = 1;
  Real* b = w.data() + 6;
  b[0] = 100;
  b[2] = wxx, b[3] = 0.5e11, b[4] = wyy, b[7] = 0.45e11, b[11] = wyz, b[16] = wxz;
  b[19] = b[20] = 1.2e-5;
  return w;
}

TEST_F(LayeredShellMatrices, SandwichTurnedByItsElementAngleIsTheMaterialTurnedByHand) {
  struct Case {
    const char* name;
    std::vector<Real> material;
    Real angle;
  };
  const Case cases[] = {
      {"MTRSEL 90", morssel(2.2e11, 0.8e11, 0.25e11, 0.35e11), 90.0},
      {"turned by hand", morssel(0.8e11, 2.2e11, 0.35e11, 0.25e11), 0.0},
      {"not turned", morssel(2.2e11, 0.8e11, 0.25e11, 0.35e11), 0.0},
  };
  std::vector<Matrices> got;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    propertyIndex.clear();
    layout();
    add(1, 5, 25, c.material);
    add(6, 1, 9, {1, kT});
    elementAngle(c.angle);
    got.push_back(run(29, {{14, 5}, {21, 1}}));
    ASSERT_EQ(got.back().ierr, 0);
    ASSERT_EQ(got.back().K.size(), 48u * 48u);
  }
  EXPECT_LT(relativeDifference(got[0].K, got[1].K), 1e-12);
  EXPECT_LT(relativeDifference(got[0].M, got[1].M), 1e-12);
  // The turn matters: the unturned layer is another shell.
  EXPECT_GT(relativeDifference(got[2].K, got[1].K), 1e-2);
}

// GSLAYER 4 of one GSLPLATE layer (MISOSEL 1, GELTH 1, no eccentricity) against the SCQS of
// MISOSEL 1 and GELTH 1: the same stiffness and consistent mass.
TEST_F(LayeredShellMatrices, OneLayerIsTheSingleShell) {
  layout();
  add(1, 1, 18, {1, 2.1e11, 0.3, 7850, 0.0, 1.2e-5});
  add(6, 1, 9, {1, kT});
  add(10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
  add(14, 1, 105, {1, 1, 0, 0, 0, 1, 1, 0});
  add(13, 4, 104, {4, 1, 1});
  const Matrices single = run(28, {{14, 1}, {21, 1}});
  ASSERT_EQ(single.ierr, 0);
  ASSERT_EQ(single.K.size(), 48u * 48u);
  const Matrices layered = run(35, {{21, 4}, {24, 1}});
  ASSERT_EQ(layered.ierr, 0);
  ASSERT_EQ(layered.K.size(), 48u * 48u);
  EXPECT_LT(relativeDifference(layered.K, single.K), 1e-12);
  EXPECT_LT(relativeDifference(layered.M, single.M), 1e-12);
}

}  // namespace
}  // namespace pelmox::testing
