// Support of the SECB tests: the element of the suites (nodes on the X axis at 0, L/2, L, aid
// points one unit along +Y so that with ALFA 0 every axis is global, THY 0.2, THZ 0.1, E 210e9,
// nu 0.3), its stiffness, and the cantilever solve of one clamped element (LAPACK dgesv).
#pragma once
#include <array>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/solid_section_beam.hpp"

namespace pelmox::testing {

constexpr Real kSecbE = 210e9, kSecbNu = 0.3, kSecbG = kSecbE / 2.6;

struct SecbBeam {
  std::array<Real, 9> xg{}, aid{};
  std::array<Real, 3> alfa{};
  std::array<Real, 6> th{}, rex{};
};

// Straight prismatic element along X from 0 to L, ALFA 0, aid points along +Y.
inline SecbBeam secbStraight(Real L = 2.0, Real thy = 0.2, Real thz = 0.1) {
  SecbBeam b;
  for (int k = 0; k < 3; ++k) {
    b.xg[static_cast<std::size_t>(3 * k)] = 0.5 * L * k;
    b.aid[static_cast<std::size_t>(3 * k)] = 0.5 * L * k;
    b.aid[static_cast<std::size_t>(3 * k + 1)] = 1.0;
    b.th[static_cast<std::size_t>(2 * k)] = thy;
    b.th[static_cast<std::size_t>(2 * k + 1)] = thz;
  }
  return b;
}

// A curved, tapered, eccentric element with turned axes.
inline SecbBeam secbCurved() {
  SecbBeam b;
  b.xg = {0, 0, 0, 1.0, 0.3, 0.1, 2.0, 0.2, 0.4};
  b.aid = {0, 1, 0.2, 1.0, 1.4, 0.1, 2.1, 1.1, 0.5};
  b.alfa = {10, 20, 35};
  b.th = {0.2, 0.1, 0.16, 0.12, 0.12, 0.14};
  b.rex = {0.01, -0.02, 0.0, 0.01, 0.02, 0.0};
  return b;
}

inline Matrix secbStiffness(const SecbBeam& b, Int& ierr, Int neta = 2, Int nzeta = 2, Int nxi = 2, Int iout = 0) {
  Matrix K(324);
  SECB31(K.data(), b.xg.data(), b.aid.data(), b.alfa.data(), b.th.data(), b.rex.data(), kSecbE, kSecbNu, 1, iout, 0,
         ierr, nxi, neta, nzeta);
  return K;
}

// Node 3's six displacements of the element clamped at node 1 under the load F (18) at nodes 2, 3.
inline std::vector<Real> secbTipDisplacements(const Matrix& K, std::vector<Real> F) {
  std::vector<int> keep;
  for (int i = 6; i < 18; ++i) keep.push_back(i);
  std::vector<Real> b(F.begin() + 6, F.end());
  denseSolve(restrict(K, 18, keep), b, 12);
  return std::vector<Real>(b.begin() + 6, b.end());
}

}  // namespace pelmox::testing
