// The fixture of the retracking's element stress suites (solids and membranes): superelement 1
// holding one element (ISE 1) with its node table, freedom table, MISOSEL material 5, element
// list, result cases and MACD, the reference bricks of the solids and the closed forms their
// tests compare with.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "common/property_index.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "prec74_capture.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/element_nodal_forces.hpp"
#include "retracking/hexahedron_stresses.hpp"
#include "retracking/internal_coordinates.hpp"
#include "retracking/prism_stresses.hpp"
#include "retracking/tetrahedron_stresses.hpp"
#include "retracking/stress_point_choices.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {

using Mat3 = std::array<std::array<Real, 3>, 3>;
inline constexpr Real kE = 2.1e11, kNu = 0.3, kAlpha = 1.2e-5;
inline constexpr Real kG = 0.5773502691896257;

// Corners of the reference brick in the 8-node order (zeta = -1 from xi = eta = +1 in the
// positive sense, then the same above) and the 20-node order (corners and midsides round the
// bottom from (-1, -1), the four middle nodes, then the top).
inline const std::array<std::array<Real, 3>, 8> kLhexRef = {{{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
                                                      {1, -1, -1}, {1, 1, 1}, {-1, 1, 1},
                                                      {-1, -1, 1}, {1, -1, 1}}};
inline const std::array<std::array<Real, 3>, 20> kIhexRef = {
    {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1},
     {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 1}, {0, -1, 1},
     {1, -1, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {-1, 1, 1}, {-1, 0, 1}}};

// A distorted element: the reference point mapped by a general trilinear map.
inline std::array<Real, 3> distort(const std::array<Real, 3>& r) {
  const Real x = r[0], y = r[1], z = r[2];
  return {2.0 + 1.1 * x + 0.2 * y + 0.1 * z + 0.08 * x * y + 0.05 * x * y * z,
          -1.0 + 0.1 * x + 0.9 * y - 0.15 * z - 0.06 * y * z,
          0.5 + 0.05 * x + 0.1 * y + 0.7 * z + 0.04 * x * z};
}

// σ = D·sym(A), order xx, yy, zz, xy, xz, yz (isotropic E, ν).
inline std::array<Real, 6> hooke(const Mat3& A) {
  const Real lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
  const Real tr = A[0][0] + A[1][1] + A[2][2];
  return {lambda * tr + 2 * mu * A[0][0], lambda * tr + 2 * mu * A[1][1],
          lambda * tr + 2 * mu * A[2][2], mu * (A[0][1] + A[1][0]), mu * (A[0][2] + A[2][0]),
          mu * (A[1][2] + A[2][1])};
}

// Invariants of a stress state given as xx, yy, zz, xy, xz, yz.
inline std::array<Real, 3> invariants(const Real* s) {
  const Real i1 = s[0] + s[1] + s[2];
  const Real i2 = s[0] * s[1] + s[1] * s[2] + s[0] * s[2] - s[3] * s[3] - s[4] * s[4] - s[5] * s[5];
  const Real i3 = s[0] * (s[1] * s[2] - s[5] * s[5]) - s[3] * (s[3] * s[2] - s[5] * s[4]) +
                  s[4] * (s[3] * s[5] - s[1] * s[4]);
  return {i1, i2, i3};
}

// Superelement 1 holding one solid element (ISE 1) whose nodes 1..NNOD carry 3 freedoms each
// (NFREE per node when asked), with MISOSEL material 5 and the element list, result cases and
// MACD of the retracking.
class SolidFixture : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 12;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
    resetPrec74Capture();
    createElementType(1, 7, 1);
    ip57 = setControlArray(1, 57, std::vector<Int>(600, 0));
    index.add({1, 5, 18, {5, kE, kNu, 7850.0, kAlpha}});
    ipmpac = IACD03(66, 1);
    ipmres = IACD03(80, 8) - 1;
  }
  void TearDown() override {
    endPrec74Capture();
    resetRecordLayer();
    resetInterimRegistry();
    ElementTypeFixture::TearDown();
  }
  // Node table (5 words a node on file 2) and the freedom table (NFREE freedoms a node).
  void nodes(const std::vector<std::array<Real, 3>>& xyz, Int nfree = 3) {
    std::vector<Real> w;
    std::vector<Int> first = {1};
    for (std::size_t k = 0; k < xyz.size(); ++k) {
      w.insert(w.end(), {4.0, Real(k + 1), xyz[k][0], xyz[k][1], xyz[k][2]});
      first.push_back(first.back() + nfree);
    }
    Int ip = 1;
    MAWT02(2, ip, static_cast<Int>(w.size()), w.data());
    putWord(57, ip57 + 15, 2);
    putWord(57, ip57 + 16, 1);
    putWord(57, ip57 + 17, static_cast<Int>(w.size()));
    setControlArray(1, 15, first);
  }
  // GELM of an element of type ELTYP with NNOD nodes: user number 101, the material and the
  // GELSTRP reference at their words.
  void element(Int eltyp, Int nnod, Int istrpo = 0) {
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(eltyp);
    for (Int i = 0; i < nnod; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    // GELM words (0-based) of the material and the GELSTRP reference of each type.
    const std::size_t material = eltyp == 21 ? 13 : eltyp == 31 ? 17 : eltyp == 32 ? 13 : eltyp == 30 ? 21 : eltyp == 33 ? 9 : 25;
    gelm[material] = 5;
    gelm[material + 6] = Real(istrpo);
  }
  // MACD of element 1: V, initial stresses (word 14), initial strains (word 15); result cases.
  void macd(Int v, Int sig0, Int eps0, const std::vector<Int>& res) {
    std::vector<Int> w(16, -1);
    w[0] = 2, w[4] = v, w[6] = 0, w[13] = sig0, w[14] = eps0;
    macdAt = IACD03(retrackArray::MACD, 16);
    Int ip = macdAt;
    NCDW01(retrackArray::MACD, ip, 16, w.data());
    putWord(66, ipmpac, macdAt);
    for (std::size_t k = 0; k < res.size(); ++k) putWord(80, ipmres + 1 + Int(k), res[k]);
  }
  // MACD of a 3-node beam along X (nodes at x = 0, 1, 2, six freedoms each) with NC result
  // cases in one partition: case c stretches the beam by (c + 1)·EPS.
  void stretchedThreeNodeBeam(Int nc, Real eps) {
    std::vector<Real> v;
    std::vector<Int> res;
    for (Int c = 0; c < nc; ++c) {
      for (Real x : {0.0, 1.0, 2.0}) {
        std::vector<Real> node(6, 0.0);
        node[0] = Real(c + 1) * eps * x;
        v.insert(v.end(), node.begin(), node.end());
      }
      res.push_back(c + 1);
    }
    macd(writeSupermatrix(5, {1, 19}, {1, nc + 1}, v), 0, 0, res);
  }
  Int run(Int iprint = 2, Int istor = 1, Int iloop = 5) {
    Int ierr = 0;
    const Int n = static_cast<Int>(gelm.size());
    if (gelm[2] == 33.0)
      SVTE78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    else if (gelm[2] == 21.0)
      SVLH78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    else if (gelm[2] == 31.0)
      SVTI78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    else if (gelm[2] == 32.0)
      SVTP78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    else if (gelm[2] == 30.0)
      SVPI78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    else
      SVHI78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, iloop, ierr);
    return ierr;
  }
  // Column-major values of u = A·x (+ c) at the points XYZ, 3 per node (NFREE rows a node).
  static std::vector<Real> field(const std::vector<std::array<Real, 3>>& xyz, const Mat3& A,
                                 Int nfree = 3) {
    std::vector<Real> v;
    for (const auto& p : xyz) {
      for (int i = 0; i < 3; ++i)
        v.push_back(A[i][0] * p[0] + A[i][1] * p[1] + A[i][2] * p[2] + 0.001 * (i + 1));
      for (Int k = 3; k < nfree; ++k) v.push_back(0.37);  // rotations: never read
    }
    return v;
  }
  static std::vector<std::array<Real, 3>> geometry(Int eltyp) {
    std::vector<std::array<Real, 3>> xyz;
    if (eltyp == 21)
      for (const auto& r : kLhexRef) xyz.push_back(distort(r));
    else
      for (const auto& r : kIhexRef) xyz.push_back(distort(r));
    return xyz;
  }
  // Selects matrix-data file 4 as the results file read and written, with the pointer table
  // of "RDIELCOR" for 200 references.
  static void selectResultsFile() {
    Int in = 4, out = 4, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_TRUE(st == 0 || st == 7341) << "SRES73 " << st;
    const Int sizes[2] = {200, 0};
    PTAB73("RDIELCOR", sizes, 1, st);
    ASSERT_GE(st, 0) << "PTAB73";
  }
  // The results file with an RVSTRESS table of 20 x 20 records, written by the record layer
  // itself (no capture of PREC74).
  static void rvstressTable() {
    endPrec74Capture();
    selectResultsFile();
    const Int sizes[2] = {20, 20};
    Int st = 0;
    PTAB73("RVSTRESS", sizes, 2, st);
    ASSERT_GE(st, 0) << "PTAB73";
  }
  // The stress values of the RVSTRESS record K (its words after the 5 header words).
  std::vector<Real> stresses(std::size_t k) {
    const auto& w = prec74Capture.records.at(k).words;
    return std::vector<Real>(w.begin() + 5, w.end());
  }
  PropertyIndex index;
  std::vector<Real> gelm;
  Int ip57 = 0, ipmpac = 0, ipmres = 0, macdAt = 0;
};

}  // namespace pelmox::testing
