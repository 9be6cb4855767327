// Test-side driver of the added-mass computation: lays out a wetted hull as superelement 1
// (GCOORD, element node lists, IASIDE, external numbers, the HYDM card) on the load fixture,
// then runs the computation's steps as the reduction step would: templates, A, B, C and L,
// the element loop, the block-symmetric completion, the free terms on A's diagonal, the area and
// volume print, C halved, the dry nodes dropped by the packing matrix, and in place of the
// supermatrix factorisations a dense LAPACK solve: Kf = C·X + (C·X)' with B·X = A,
// AM = RHO·L·Kf^-1·L', cases combined, the global masses printed.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "load_fixture.hpp"
#include "loads/added_mass.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "panel_mesh.hpp"

namespace pelmox::testing {

struct HydmCard {
  Real wlev = 0, rho = 1;
  Int xFlag = 0;
  Real x0 = 0;
  Int yFlag = 0;
  Real y0 = 0;
  Real tolerance = 0;
};

// Dense column-major matrix.
struct Dense {
  Int rows = 0, cols = 0;
  std::vector<Real> v;
  Real& operator()(Int i, Int j) { return v[static_cast<std::size_t>(j * rows + i)]; }
  Real operator()(Int i, Int j) const { return v[static_cast<std::size_t>(j * rows + i)]; }
};

struct AddedMassResult {
  Int flag = 0;          // the first negative flag of a step
  Int nig = 0, ncase = 1, nigw = 0;
  Dense A, B, C, L;      // as assembled (A with 2*pi added, C not halved)
  Dense am;              // added mass of the wetted nodes, cases combined (3·NIGW square)
  Dense amCases;         // the same before the cases are combined (3·NIGW·NCASE square)
  std::array<Real, 3> globalMass{};  // MX, MY, MZ: sums of the node blocks' diagonals
};

class AddedMassDriver : public LoadFixture {
 protected:
  void TearDown() override {
    hydmCardReader = nullptr;
    LoadFixture::TearDown();
  }

  // Superelement 1 from MESH, IASIDE of every element SIDE, with card CARD.
  void layOut(const PanelMesh& mesh, const HydmCard& card, Int side = 1) {
    const Int nse = static_cast<Int>(mesh.panels.size());
    const Int nig = static_cast<Int>(mesh.nodes.size());
    element(1, nse, 0);
    const Int p12 = mplcd(1);
    put(13, word(12, p12 + 12), nig);
    std::vector<std::vector<Real>> gcoord;
    for (Int n = 0; n < nig; ++n) {
      const auto& x = mesh.nodes[static_cast<std::size_t>(n)];
      gcoord.push_back({static_cast<Real>(n + 1), x[0], x[1], x[2]});
    }
    group(1, 6, gcoord);
    std::vector<Int> starts{1}, nodes, sides(static_cast<std::size_t>(nse), side), ext;
    for (Int e = 0; e < nse; ++e) {
      const auto& p = mesh.panels[static_cast<std::size_t>(e)];
      nodes.insert(nodes.end(), p.begin(), p.end());
      starts.push_back(static_cast<Int>(nodes.size()) + 1);
      ext.push_back(1000 + e + 1);
    }
    auto area = [&](Int ia, Int slot, const std::vector<Int>& w) {
      const Int ip = IACD03(ia, static_cast<Int>(w.size()));
      Int at = ip;
      NCDW01(ia, at, static_cast<Int>(w.size()), w.data());
      put(12, p12 + slot - 1, ip);
    };
    area(16, 16, starts);
    area(17, 17, nodes);
    area(65, 65, sides);
    area(76, 76, ext);
    ASSERT_EQ(safe.IERR(), 0);
    put(58, 36, 3);  // the packing matrices' file
    card_ = card;
    hydmCardReader = [this](Int, std::array<Real, 12>& c) {
      c[0] = 1, c[1] = card_.wlev, c[2] = card_.rho, c[3] = static_cast<Real>(card_.xFlag);
      c[4] = card_.x0, c[5] = static_cast<Real>(card_.yFlag), c[6] = card_.y0;
      c[7] = card_.tolerance;
      return Int{0};
    };
  }

  // The supermatrix (41, IP) as a dense NR x NC matrix.
  static Dense dense(Int ip, Int nr, Int nc) {
    Dense d{nr, nc, std::vector<Real>(static_cast<std::size_t>(nr * nc))};
    std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int ierr = 0;
    TRAM82(d.v.data(), 41, ip, 1, 1, nr, nc, wsub, -1, ierr);
    EXPECT_GE(ierr, 0);
    return d;
  }

  static Int newMatrix(Int rowTemplate, Int colTemplate) {
    const Int ip = MPAR03(41, rowTemplate, 41, colTemplate, 41, 42, 5, 1);
    Int file = 3;
    ALSM03(41, ip, file);
    EXPECT_EQ(safe.IERR(), 0);
    return ip;
  }

  // Runs the computation on the laid-out hull.
  AddedMassResult run() {
    AddedMassResult r;
    openblas_set_num_threads(1);  // small dense solves: threads only wait on each other
    const Int p12 = mplcd(1);
    const Int nig = word(13, word(12, p12 + 12)), nse = word(11, 1);
    const Int ixy[2] = {card_.xFlag != 0 ? 1 : 0, card_.yFlag != 0 ? 1 : 0};
    const Real rxy[2] = {card_.x0, card_.y0};
    const Int ncase = Int{1} << (ixy[0] + ixy[1]);
    r.nig = nig, r.ncase = ncase;
    Int t3 = 0, t1 = 0, nrp3 = 0, nrp1 = 0, f = 0;
    HMAL80(3 * nig, ncase, 41, t3, nrp3, f);
    if (f < 0) return r.flag = f, r;
    HMAL80(nig, ncase, 41, t1, nrp1, f);
    if (f < 0) return r.flag = f, r;
    const Int ia = newMatrix(t1, t1), ib = newMatrix(t1, t1), ic = newMatrix(t1, t1),
              il = newMatrix(t3, t1);
    const Int p16 = word(12, p12 + 15);
    for (Int e = 1; e <= nse; ++e) {
      const Int m = word(16, p16 + e) - word(16, p16 + e - 1);
      if (m == 3) {
        HMTR80(1, e, 41, ia, ib, ixy, rxy, f);
        if (f < 0) return r.flag = f, r;
        SETCTR(1, e, 41, ic, il, ixy, nig, f);
      } else {
        HMQU80(1, e, 41, ia, ib, ixy, rxy, f);
        if (f < 0) return r.flag = f, r;
        SETCQU(1, e, 41, ic, il, ixy, nig, f);
      }
      if (f < 0) return r.flag = f, r;
    }
    if (ncase > 1) {
      HTRA80(ia, ib, ncase, f);
      if (f < 0) return r.flag = f, r;
    }
    const Int n = nig * ncase;
    r.A = dense(ia, n, n);
    r.B = dense(ib, n, n);
    r.C = dense(ic, n, n);
    r.L = dense(il, 3 * n, n);
    // The free terms: 4*pi less the hull's interior solid angle at each node (2*pi only for
    // a smooth hull; on panels the difference is of first order in the panel size).
    std::vector<Real> free(static_cast<std::size_t>(n));
    hullFreeTerms(1, ixy, rxy, card_.wlev, free.data(), f);
    if (f < 0) return r.flag = f, r;
    for (Int i = 0; i < n; ++i) r.A(i, i) += free[static_cast<std::size_t>(i)];
    HYAV80(1, ic, il, ixy, rxy, nig, f);
    if (f < 0) return r.flag = f, r;
    // The wetted nodes and their packing matrix.
    Int ipa = 0, ipb = 0, nigw = 0;
    HPAK80(1, ncase, ipa, ipb, nigw, f);
    if (f < 0) return r.flag = f, r;
    r.nigw = nigw;
    const Int nw = nigw * ncase;
    const Dense pa = dense(ipa, n, nw);
    std::vector<Int> wet(static_cast<std::size_t>(nw), -1);
    for (Int w = 0; w < nw; ++w)
      for (Int i = 0; i < n; ++i)
        if (pa(i, w) == 1.0) wet[static_cast<std::size_t>(w)] = i;
    auto pick = [&](const Dense& d, bool freedoms) {
      const Int rs = freedoms ? 3 : 1;
      Dense p{rs * nw, nw, std::vector<Real>(static_cast<std::size_t>(rs * nw * nw))};
      for (Int j = 0; j < nw; ++j)
        for (Int i = 0; i < nw; ++i)
          for (Int d3 = 0; d3 < rs; ++d3) p(rs * i + d3, j) = d(rs * wet[i] + d3, wet[j]);
      return p;
    };
    Dense A = pick(r.A, false), B = pick(r.B, false), C = pick(r.C, false),
          L = pick(r.L, true);
    for (Real& c : C.v) c *= 0.5;
    // A wetted node on the symmetry plane is its own mirror image: its two case copies are one
    // point, so their rows of A and of B are equal and B is singular. The symmetric and the
    // antisymmetric solutions are the sum and the difference of the case blocks; the coupling
    // w·(e1 - e2)(e1 - e2)' of the two copies leaves the sum untouched and in the difference
    // gives the plane node what antisymmetric flow has there: no normal derivative (in B) and
    // no potential (a stiff Kf below).
    std::vector<std::array<Int, 2>> onPlane;
    if (ncase == 2) {
      const Int axis = ixy[0] != 0 ? 0 : 1, nwc = nw / 2;
      for (Int w = 0; w < nwc; ++w) {
        if (std::abs(coordinate(wet[static_cast<std::size_t>(w)] + 1, axis) - rxy[axis]) <=
            kPlaneTolerance)
          onPlane.push_back({w, nwc + w});
      }
    }
    auto couple = [&](Dense& d, Real w) {
      for (const auto& [i, j] : onPlane) d(i, i) += w, d(j, j) += w, d(i, j) -= w, d(j, i) -= w;
    };
    Real scaleB = 0.0;
    for (Int i = 0; i < nw; ++i) scaleB = std::max(scaleB, std::abs(B(i, i)));
    couple(B, scaleB);
    // X = B^-1 A; Kf = C X + (C X)'.
    const int nn = static_cast<int>(nw);
    std::vector<int> ipiv(static_cast<std::size_t>(nn));
    int info = 0;
    dgesv_(&nn, &nn, B.v.data(), &nn, ipiv.data(), A.v.data(), &nn, &info);
    EXPECT_EQ(info, 0);
    Dense kf{nw, nw, std::vector<Real>(static_cast<std::size_t>(nw * nw))};
    const double one = 1.0, zero = 0.0;
    dgemm_("N", "N", &nn, &nn, &nn, &one, C.v.data(), &nn, A.v.data(), &nn, &zero, kf.v.data(),
           &nn, 1, 1);
    Dense sym = kf;
    for (Int i = 0; i < nw; ++i)
      for (Int j = 0; j < nw; ++j) sym(i, j) = kf(i, j) + kf(j, i);
    Real scaleK = 0.0;
    for (Int i = 0; i < nw; ++i) scaleK = std::max(scaleK, std::abs(sym(i, i)));
    couple(sym, 1e6 * scaleK);
    // Y = Kf^-1 L'; AM = RHO L Y.
    const int n3 = 3 * nn;
    Dense y{nw, 3 * nw, std::vector<Real>(static_cast<std::size_t>(3 * nw * nw))};
    for (Int i = 0; i < 3 * nw; ++i)
      for (Int j = 0; j < nw; ++j) y(j, i) = L(i, j);
    dgesv_(&nn, &n3, sym.v.data(), &nn, ipiv.data(), y.v.data(), &nn, &info);
    EXPECT_EQ(info, 0);
    Dense am{3 * nw, 3 * nw, std::vector<Real>(static_cast<std::size_t>(9 * nw * nw))};
    dgemm_("N", "N", &n3, &n3, &nn, &card_.rho, L.v.data(), &n3, y.v.data(), &nn, &zero,
           am.v.data(), &n3, 1, 1);
    r.amCases = am;
    // Cases combined: the diagonal case block plus KSYM times the off-diagonal one.
    const Int nb = 3 * r.nigw;
    const Int ksym = card_.xFlag != 0 ? card_.xFlag : card_.yFlag;
    r.am = Dense{nb, nb, std::vector<Real>(static_cast<std::size_t>(nb * nb))};
    for (Int i = 0; i < nb; ++i)
      for (Int j = 0; j < nb; ++j)
        r.am(i, j) = am(i, j) + (ncase > 1 ? static_cast<Real>(ksym) * am(i, nb + j) : 0.0);
    for (Int i = 0; i < r.nigw; ++i)
      for (Int j = 0; j < r.nigw; ++j)
        for (Int d3 = 0; d3 < 3; ++d3) r.globalMass[d3] += r.am(3 * i + d3, 3 * j + d3);
    // The global masses printed from the added mass of all cases and the combined one.
    Int tAll = 0, tOne = 0, nrp = 0;
    HMAL80(nb, ncase, 41, tAll, nrp, f);
    HMAL80(nb, 1, 41, tOne, nrp, f);
    const Int ipam = newMatrix(tAll, tAll), ipfin = ncase > 1 ? newMatrix(tOne, tOne) : ipam;
    std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    TRAM82(am.v.data(), 41, ipam, 1, 1, 3 * nw, 3 * nw, wsub, 1, f);
    EXPECT_GE(f, 0);
    if (ncase > 1) TRAM82(r.am.v.data(), 41, ipfin, 1, 1, nb, nb, wsub, 1, f);
    EXPECT_GE(f, 0);
    HYGM80(1, ipam, ipfin, r.nigw, ncase, ksym, f);
    if (f < 0) return r.flag = f, r;
    return r;
  }

  // Coordinate AXIS (0 x, 1 y, 2 z) of NODE.
  Real coordinate(Int node, int axis) {
    std::array<Real, 5> rec{};
    const Int g = entry(1, 6)[1];
    Int ip = g + 5 * (node - 1);
    MARD02(1, ip, 5, rec.data());
    return rec[static_cast<std::size_t>(2 + axis)];
  }
  Real z(Int node) { return coordinate(node, 2); }

  // A node this near the symmetry plane lies on it (the vertex match of the panel integrals).
  static constexpr Real kPlaneTolerance = 1.0E-4;

  HydmCard card_;
};

}  // namespace pelmox::testing
