// Curved-shell geometric stiffness (see the header): EKG = sum over points of
// w * sum_n Gn^T S Gn, Gn the derivatives of displacement component n along the local axes.
#include "elements/zorvu/curved_shell_geometric_stiffness.hpp"

#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Sums, over the in-plane and thickness points of one curved shell element, the stress-weighted
// products of displacement gradients into EKG. Both public routines wrap one common routine, which
// first builds the axes of every node, then turns the shape-function derivatives at each point
// into gradients along that point's own axes and passes them on to be added as 5 x 5 node blocks.
// The node axes must be complete before the first point, because the Jacobian and the rotation
// terms read those of all nodes.
constexpr Int kMaxNodes = 8;
using V3 = std::array<Real, 3>;

// Gauss-Legendre points and weights through the thickness, orders 1..4.
constexpr Real kZe[4][4] = {{0.0},
                            {-0.5773502691896257, 0.5773502691896257},
                            {-0.7745966692414834, 0.0, 0.7745966692414834},
                            {-0.8611363115940526, -0.33998104358485626, 0.33998104358485626,
                             0.8611363115940526}};
// Row NZE - 1 belongs to order NZE and adds up to 2, the length of the range -1 to 1. The unused
// tail of a shorter row is zero.
constexpr Real kH3[4][4] = {{2.0},
                            {1.0, 1.0},
                            {0.5555555555555556, 0.8888888888888888, 0.5555555555555556},
                            {0.34785484513745385, 0.6521451548625461, 0.6521451548625461,
                             0.34785484513745385}};

// The node counts from 0 but the axis from 1. T is nnod x 9 by columns, as RCOS30 writes it: with
// nnod 8, node 2 and axis 2 the components are words 10, 34 and 58.
V3 axisOf(const Real* T, Int nnod, Int node, Int axis) {
  return {T[node + nnod * (axis - 1)], T[node + nnod * (3 + axis - 1)],
          T[node + nnod * (6 + axis - 1)]};
}
Real q(const V3& x, const Real* S, const V3& y) {
  Real s = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s += x[r] * S[r + 3 * c] * y[c];
  return s;
}

// EKG (blocks I <= J) += w * the terms of g and h; rotations only when rotOnly.
void addTerms(Real* EKG, Int nnod, const Real* T, const V3* g, const V3* h, const Real* S, Real w,
              bool rotOnly) {
  const Int nd = 5 * nnod;
  for (Int I = 0; I < nnod; ++I) {
    const V3 v1I = axisOf(T, nnod, I, 1), v2I = axisOf(T, nnod, I, 2);
    for (Int J = I; J < nnod; ++J) {
      const V3 v1J = axisOf(T, nnod, J, 1), v2J = axisOf(T, nnod, J, 2);
      auto at = [&](Int a, Int b) -> Real& { return EKG[(5 * I + a) + nd * (5 * J + b)]; };
      if (!rotOnly) {
        // th and ht are separate because g and h are different gradients, even when S is
        // symmetric. The first rotation moves the end of the normal along -v2 and the second along
        // +v1, which gives the signs below.
        const Real tt = w * q(g[I], S, g[J]), th = w * q(g[I], S, h[J]), ht = w * q(h[I], S, g[J]);
        for (int n = 0; n < 3; ++n) {
          at(n, n) += tt;
          at(n, 3) -= v2J[n] * th;
          at(n, 4) += v1J[n] * th;
          at(3, n) -= v2I[n] * ht;
          at(4, n) += v1I[n] * ht;
        }
      }
      const Real d = w * q(h[I], S, h[J]);
      Real a1 = 0, a2 = 0, a3 = 0, a4 = 0;
      for (int n = 0; n < 3; ++n) {
        a1 += v2I[n] * v2J[n], a2 += v2I[n] * v1J[n], a3 += v1I[n] * v2J[n], a4 += v1I[n] * v1J[n];
      }
      at(3, 3) += a1 * d;
      at(3, 4) -= a2 * d;
      at(4, 3) -= a3 * d;
      at(4, 4) += a4 * d;
    }
  }
}

void geometric(bool triangle, Real* EKG, const Real* SIG, const Real* XG, const Real* YG,
               const Real* ZG, const Real* TH, Int IEL, Int ICODIR, Int& INT, Int NZE, Int IWR,
               Int IPSW, Int& IERR) {
  const std::string name = triangle ? "SCTS36" : "SCQS36";
  const Int nnod = triangle ? 6 : 8, nd = 5 * nnod;
  IERR = 0;
  for (Int k = 0; k < nd * nd; ++k) EKG[k] = 0.0;
  if (IPSW >= (triangle ? 1 : 2))
    writeUnitLine(IWR, " ENTERING " + name + " FOR ELEMENT " + intField(IEL, 8) + " :");
  Int warning = 0;
  // Each return goes through here, so that a negative IERR is reported and kept, while success
  // hands back the axis warning, if there was one.
  auto finish = [&] {
    if (IERR < 0) {
      writeBlankLines(IWR, 1);
      writeUnitLine(IWR, " *** ERROR RETURN FROM " + name + " ***");
      writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
      writeUnitLine(IWR, "     ELEMENT " + intField(IEL, 8) + "   IN ERROR");
      writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT " + intField(IEL, 8));
    } else {
      IERR = warning;
      if (IPSW >= (triangle ? 1 : 3))
        writeUnitLine(IWR, " LEAVING " + name + " FOR ELEMENT " + intField(IEL, 8));
    }
  };
  // Rule codes and thickness orders outside the tables would integrate nothing or read past them.
  if (NZE < 1 || NZE > 4 || (triangle && !triangleRuleUsable(INT))) {
    writeUnitLine(IWR, " *** ERROR *** " + name + ": NZE =" + intField(NZE, 4) +
                           (triangle ? ", INT =" + intField(INT, 4) : std::string()) +
                           " OUTSIDE THE INTEGRATION TABLES");
    IERR = -2;
    return finish();
  }
  Real T[9 * kMaxNodes];
  for (Int k = 1; k <= nnod; ++k) {
    Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes];
    if (triangle) {
      SH6T30(d1, d2, n, kTriangleNodeL1[k - 1], kTriangleNodeL2[k - 1]);
    } else {
      SH8Q30(d1, d2, n, kQuadNodeXi[k - 1], kQuadNodeEt[k - 1], kQuadNodeXi.data(), kQuadNodeEt.data());
    }
    RCOS30(XG, YG, ZG, d1, d2, n, T, IEL, k, nnod, ICODIR, IWR, IPSW, IERR);
    if (IERR < 0) return finish();
  }
  std::array<Real, 16> s1{}, s2{}, wt{};
  Int npts = 0;
  if (triangle) {
    Int flag = 0;
    // TRIP30 replaces the rule code in INT by the number of points, so npts can be read only
    // afterwards. The caller sees the change too: code 2 comes back as 3, which would select
    // another rule if passed in again.
    TRIP30(INT, s1.data(), s2.data(), wt.data(), flag);
    npts = INT;
  } else {
    const Real g = 0.5773502691896257;
    // The second coordinate runs fastest: (-g,-g), (-g,g), (g,-g), (g,g). The stresses in SIG have
    // to follow this order.
    for (Real a : {-g, g})
      for (Real b : {-g, g}) s1[npts] = a, s2[npts] = b, wt[npts] = 1.0, ++npts;
  }
  const Int nz = NZE == 1 ? 1 : NZE;
  for (Int m = 0; m < npts; ++m) {
    Real d1[kMaxNodes], d2[kMaxNodes], n[kMaxNodes];
    if (triangle) {
      SH6T30(d1, d2, n, s1[m], s2[m]);
      // Replaces the n just set by SH6T30, so it has to come second. The triangle's thickness
      // terms then use these linear functions, while d1 and d2 stay quadratic.
      SH6P30(s1[m], s2[m], n);
    } else {
      SH8Q30(d1, d2, n, s1[m], s2[m], kQuadNodeXi.data(), kQuadNodeEt.data());
    }
    for (Int k = 0; k < nz; ++k) {
      const Real ze = kZe[NZE - 1][k];
      // Nine words per point with thickness innermost: for nz = 2, m = 1, k = 0 the tensor starts
      // at word 18.
      const Real* S = SIG + 9 * (nz * m + k);
      Real J[9], G[9], detj = 0.0;
      Int e = 0;
      JACO30(J, G, detj, d1, d2, n, XG, YG, ZG, TH, T, ze, IEL, nnod, IWR, IPSW, e);
      if (e < 0) {
        IERR = e;
        return finish();
      }
      Real axes[9];
      Int w3 = 0;
      curvedShellPointAxes(J, ICODIR, axes, w3);
      if (w3 != 0) warning = w3;
      Real R[9];  // R(l, j) = d xi_j / d x'_l
      for (int l = 0; l < 3; ++l)
        for (int j = 0; j < 3; ++j)
          R[l + 3 * j] = axes[3 * l] * G[3 * j] + axes[3 * l + 1] * G[3 * j + 1] +
                         axes[3 * l + 2] * G[3 * j + 2];
      V3 g[kMaxNodes], h0[kMaxNodes], h1[kMaxNodes];
      for (Int i = 0; i < nnod; ++i)
        for (int l = 0; l < 3; ++l) {
          // The shape functions do not vary through the thickness, so g needs only the first two
          // columns of R. The rotation part ze * TH/2 * n is differentiated as a product: h0 comes
          // from the slope of ze, h1 from that of n.
          g[i][l] = R[l] * d1[i] + R[l + 3] * d2[i];
          h0[i][l] = R[l + 6] * n[i] * TH[i] / 2;
          h1[i][l] = TH[i] / 2 * g[i][l];
        }
      // One layer is integrated through the thickness in closed form: 1 gives 2, ze squared gives
      // 2/3, and terms linear in ze vanish. The h1 part therefore adds to the rotations alone.
      if (NZE == 1) {
        addTerms(EKG, nnod, T, g, h0, S, 2.0 * wt[m] * detj, false);
        addTerms(EKG, nnod, T, g, h1, S, 2.0 / 3.0 * wt[m] * detj, true);
      } else {
        V3 h[kMaxNodes];
        for (Int i = 0; i < nnod; ++i)
          for (int l = 0; l < 3; ++l) h[i][l] = h0[i][l] + ze * h1[i][l];
        addTerms(EKG, nnod, T, g, h, S, wt[m] * kH3[NZE - 1][k] * detj, false);
      }
    }
  }
  finish();
}

}  // namespace

void SCQS36(Real* EKG, const Real* SIG, const Real* XG, const Real* YG, const Real* ZG,
            const Real* TH, Int IEL, Int ICODIR, Int NZE, Int IWR, Int IPSW, Int& IERR) {
  // The quadrilateral has a fixed 2 x 2 rule, so this only fills the INT argument.
  Int unused = 0;
  geometric(false, EKG, SIG, XG, YG, ZG, TH, IEL, ICODIR, unused, NZE, IWR, IPSW, IERR);
}

void SCTS36(Real* EKG, const Real* SIG, const Real* XG, const Real* YG, const Real* ZG,
            const Real* TH, Int IEL, Int ICODIR, Int& INT, Int NZE, Int LIN, Int IWR, Int IPSW,
            Int& IERR) {
  if (IPSW >= 2) writeUnitLine(IWR, " LIN =" + intField(LIN, 4));
  geometric(true, EKG, SIG, XG, YG, ZG, TH, IEL, ICODIR, INT, NZE, IWR, IPSW, IERR);
}

}  // namespace pelmox
