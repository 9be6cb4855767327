// Modal load factors MOLF80 on small structures whose control data are written here as the data
// generation leaves them: per node its freedoms' direction codes, one freedom group per node,
// prescribed freedoms first in the structure's order. Truths: for the complete set of
// mass-normalised modes Phi Phi' = M^-1, so sum_i Gamma(i, d)^2 = b_d' M b_d (the total mass of
// the freedoms of direction d when M is diagonal); otherwise Gamma = Phi' M B formed densely.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "solution/modal_load_factors.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

struct Node {
  std::vector<Int> codes;
  bool prescribed = false;
};

class ModalLoadFactors : public testing::EigenSupermatrixFixture {
 protected:
  static constexpr Int kMplcd = 1, kMpar = 1, kSlots = 170;
  Int nsf = 0, nif = 0;
  std::vector<Int> rowCode;  // direction code of each internal freedom, in B's row order

  void SetUp() override {
    testing::SupermatrixFixture::SetUp();
    openSystem({100000000, 100000000, 100000000, 100000000}, 80);
    safe.MAXSUB() = 4;
  }
  static void put(Int ia, Int ip, const std::vector<Int>& w) {
    Int at = IACD03(ia, 0);
    if (at <= ip + static_cast<Int>(w.size())) IACD03(ia, ip + static_cast<Int>(w.size()) - at + 1);
    at = ip;
    NCDW01(ia, at, static_cast<Int>(w.size()), w.data());
  }
  // The control data of structure 1 with NODES (prescribed nodes' freedoms first in the order),
  // the mass at IPM and RETAINED retained freedoms.
  void structure(const std::vector<Node>& nodes, Int ipm, Int retained = 0) {
    nsf = nif = 0;
    rowCode.clear();
    for (const Node& n : nodes) (n.prescribed ? nsf : nif) += static_cast<Int>(n.codes.size());
    std::vector<Int> p15, p21, p22, p23, p55;
    Int s = 1, nextPrescribed = 1, nextInternal = nsf + 1;
    std::vector<Int> groupStart;
    for (std::size_t g = 0; g < nodes.size(); ++g) {
      const Int n = static_cast<Int>(nodes[g].codes.size());
      p15.push_back(s);
      s += n;
      for (Int c : nodes[g].codes) p55.push_back(c);
      Int& next = nodes[g].prescribed ? nextPrescribed : nextInternal;
      groupStart.push_back(next);
      next += n;
      p22.push_back(static_cast<Int>(g) + 1);
      p23.push_back(static_cast<Int>(g) + 1);
    }
    p15.push_back(s);
    p22.push_back(static_cast<Int>(nodes.size()) + 1);
    // Groups numbered by node; their first positions must rise for the size by difference, so
    // the prescribed nodes are given first.
    for (std::size_t g = 0; g < nodes.size(); ++g) p21.push_back(groupStart[g]);
    p21.push_back(nsf + nif + 1);
    for (std::size_t g = 0; g < nodes.size(); ++g)
      if (!nodes[g].prescribed)
        for (Int c : nodes[g].codes) rowCode.push_back(c);
    put(15, 1, p15), put(21, 1, p21), put(22, 1, p22), put(23, 1, p23), put(55, 1, p55);
    std::vector<Int> entry(14, 0);
    entry[0] = 1, entry[12] = kMplcd, entry[13] = kSlots;
    put(11, 1, entry);
    std::vector<Int> slots(kSlots, 0);
    slots[12] = kMpar, slots[14] = slots[20] = slots[21] = slots[22] = slots[54] = 1;
    slots[121] = ipm;
    put(12, kMplcd, slots);
    std::vector<Int> mpar(36, 0);
    mpar[0] = static_cast<Int>(nodes.size()), mpar[12] = nsf, mpar[14] = retained;
    put(13, kMpar, mpar);
    std::vector<Int> files(10, 0);
    files[3] = 3;
    put(58, 1, files);
  }
  Int gamma() { return ICDR00(12, kMplcd + 160); }
};

// Lumped masses on DX of a chain, all five modes: the DX factors square-sum to the total mass,
// the other directions get nothing.
TEST_F(ModalLoadFactors, CompleteModesGiveTheTotalMass) {
  const Int n = 5;
  const std::vector<Real> masses = {1.5, 2.0, 0.5, 3.0, 1.0};
  std::vector<Real> k(n * n, 0.0), m(n * n, 0.0);
  for (Int i = 0; i < n; ++i) {
    k[i + i * n] = 2.0;
    if (i + 1 < n) k[i + 1 + i * n] = k[i + (i + 1) * n] = -1.0;
    m[i + i * n] = masses[i];
  }
  std::vector<Real> w, phi;
  testing::referencePencil(n, k, m, w, phi);
  const Int ipm = store(4, n, n, 4, m), ipfi = store(5, n, n, 4, phi);
  structure({{{1}}, {{1}}, {{1}}, {{1}}, {{1}}}, ipm);
  Int ierr = 9;
  MOLF80(1, ipfi, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(gamma(), 0);
  const auto g = dense(gamma(), n, 6);
  Real sum = 0.0, total = 0.0;
  for (Int i = 0; i < n; ++i) sum += g[i] * g[i];
  for (Real x : masses) total += x;
  EXPECT_NEAR(sum, total, 1e-12 * total);
  for (Int d = 1; d < 6; ++d)
    for (Int i = 0; i < n; ++i) EXPECT_EQ(g[i + d * n], 0.0) << "direction " << d + 1;
}

// A node with all six freedoms, a node with translations only and a node whose two freedoms are
// prescribed: Gamma is Phi' M summed by direction over the internal rows (dense truth), the
// translations-only node adds nothing to RX..RZ and the prescribed node nothing at all.
TEST_F(ModalLoadFactors, SumsByDirectionOverInternalFreedoms) {
  const std::vector<Node> nodes = {{{1, 3}, true}, {{1, 2, 3, 4, 5, 6}}, {{1, 2, 3}}};
  const Int rows = 9, modes = 3;
  const auto m = testing::randomSpd(rows, 21, 1.0);
  const auto phi = testing::randomValues(static_cast<std::size_t>(rows * modes), 22);
  const Int ipm = store(4, rows, rows, 4, m), ipfi = store(5, rows, modes, 4, phi);
  structure(nodes, ipm);
  Int ierr = 9;
  MOLF80(1, ipfi, ierr);
  ASSERT_EQ(ierr, 0);
  const auto g = dense(gamma(), modes, 6);
  for (Int i = 0; i < modes; ++i) {
    std::vector<Real> expected(6, 0.0);
    for (Int r = 0; r < rows; ++r) {
      Real pm = 0.0;
      for (Int c = 0; c < rows; ++c) pm += phi[c + i * rows] * m[c + r * rows];
      expected[rowCode[r] - 1] += pm;
    }
    for (Int d = 0; d < 6; ++d)
      EXPECT_NEAR(g[i + d * modes], expected[d], 1e-12) << "mode " << i + 1 << " direction " << d + 1;
  }
  // Rotations come from the six-freedom node only: its rows 4..6 (after the prescribed two).
  for (Int i = 0; i < modes; ++i) {
    Real rx = 0.0;
    for (Int c = 0; c < rows; ++c) rx += phi[c + i * rows] * m[c + 3 * rows];
    EXPECT_NEAR(g[i + 3 * modes], rx, 1e-12) << "mode " << i + 1;
  }
}

// Structures the factors are refused for: retained freedoms (-4) and a direction code outside
// 1..6 (-2, nothing written outside B); slot 161 keeps its old value.
TEST_F(ModalLoadFactors, RefusedStructures) {
  const struct {
    const char* name;
    std::vector<Node> nodes;
    Int retained, flag;
  } cases[] = {
      {"retained freedoms", {{{1, 2}}}, 2, -4},
      {"direction code 7", {{{1, 7}}}, 0, -2},
      {"direction code 0", {{{0, 1}}}, 0, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Int ipm = store(4, 2, 2, 4, {2.0, 0.0, 0.0, 2.0});
    const Int ipfi = store(5, 2, 1, 4, {1.0, 0.5});
    structure(c.nodes, ipm, c.retained);
    Int ierr = 0;
    MOLF80(1, ipfi, ierr);
    EXPECT_EQ(ierr, c.flag);
    EXPECT_EQ(gamma(), 0);
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM MOLF80"));
  }
}

}  // namespace
}  // namespace pelmox
