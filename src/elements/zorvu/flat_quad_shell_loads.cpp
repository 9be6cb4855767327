// FQUS32, FQUS33 and FQUS34 of the flat quadrilateral shell (see the header). The bending parts
// run on the 12-term plate polynomial of quad_plate_bending.hpp on the nodes scaled by
// SI = 2/sqrt(A) about their centre; Q = 1/SI takes scaled lengths back to true ones.
#include "elements/zorvu/flat_quad_shell_loads.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/drilling_quad.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/quad_plate_bending.hpp"
#include "elements/zorvu/quad_plate_stresses.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// One-based places of u and v in the 24 element freedoms, six to a node, hence the "- 1" wherever
// they are used: the third entry, 7, is index 6, u of node 2.
constexpr int kLquaPlaces[8] = {1, 2, 7, 8, 13, 14, 19, 20};
// As above with rz added as each node's third term (6, 12, 18, 24), the order in which the DFQA
// kernels take and return their 12 terms.
constexpr int kDfqaPlaces[12] = {1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 24};
// The w, rx and ry of each node, in the order of the plate kernels' 12 freedoms. Together with
// kDfqaPlaces it covers all 24 places without overlap.
constexpr int kBendingPlaces[12] = {3, 4, 5, 9, 10, 11, 15, 16, 17, 21, 22, 23};
// 1/sqrt(3), the abscissa of the two-point Gauss rule. Both weights are 1, so the surface load
// loop carries no weight factor.
constexpr Real kGauss2 = 0.5773502691896257;

void separator(Int IWR, char c) { traceLine(IWR, std::string(100, c)); }

// The true area of the local quadrilateral, SI = 2/sqrt(A) and the nodes AXY (2 x 4) scaled by
// SI about the centre ((X2 + X3 + X4)/4, (Y3 + Y4)/4). False, nothing set, when A <= 0.
bool scaledNodes(const Real* X, const Real* Y, Real& AREA, Real& SI, Real* AXY) {
  // Half the cross product of the diagonals, shortened by X1 = Y1 = Y2 = 0, so it holds only in
  // the local axes with node 1 at the origin and node 2 on the x axis. A 2 by 1 rectangle gives
  // (2*1 + 2*1)/2 = 2.
  AREA = ((X[1] - X[3]) * Y[2] + X[2] * Y[3]) / 2;
  // Written as a negation so that a NaN area is refused as well.
  if (!(AREA > 0.0)) return false;
  // Makes the scaled area A*SI*SI equal to 4 for any element, that of the normalised square.
  SI = 2.0 / std::sqrt(AREA);
  const Real xc = (X[1] + X[2] + X[3]) / 4, yc = (Y[2] + Y[3]) / 4;
  for (int k = 0; k < 4; ++k) {
    AXY[2 * k] = (X[k] - xc) * SI;
    AXY[2 * k + 1] = (Y[k] - yc) * SI;
  }
  return true;
}

// The bilinear functions of the normalised square at (XI, ETA).
void bilinear(Real XI, Real ETA, Real* N) {
  N[0] = (1 - XI) * (1 - ETA) / 4;
  N[1] = (1 + XI) * (1 - ETA) / 4;
  N[2] = (1 + XI) * (1 + ETA) / 4;
  N[3] = (1 - XI) * (1 + ETA) / 4;
}

// Splits a two-surface array S (24) into the node means M (3 x 4) and the bending parts B
// (3 x 5: surface 1 minus the mean at the nodes, then the mean of the four).
void splitSurfaces(const Real* S, Real* M, Real* B) {
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) {
      // Each node holds three components of surface 1, then the same three of surface 2. Values 5
      // and 1 give the mean 3 and the bending part 2; surface 2 is then recovered as 3 - 2 = 1.
      const Real s1 = S[6 * k + c], s2 = S[6 * k + 3 + c];
      M[c + 3 * k] = (s1 + s2) / 2;
      B[c + 3 * k] = s1 - M[c + 3 * k];
    }
  for (int c = 0; c < 3; ++c) B[12 + c] = (B[c] + B[3 + c] + B[6 + c] + B[9 + c]) / 4;
}

}  // namespace

// Stresses at the four nodes and the centre. The displacements are parted into membrane and
// bending freedoms, each set goes to its own kernel with its share of the initial strains and
// stresses, and the two results are superposed on both surfaces.
void FQUS32(Int ISHEAR, Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI,
            const Real* SIGOI, Real TH, const Real* E, const Real* X, const Real* Y, Int IELVRS,
            Int ID, const Real* A1, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    separator(IWR, '_');
    traceLine(IWR, "ENTERING SUBROUTINE FQUS32");
  }
  if (IPSW >= 3) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID     = ", ID);
    traceReals(IWR, "TH     = ", {&TH, 1});
    traceReals(IWR, "X1..X4 =", {X, 4});
    traceReals(IWR, "Y1..Y4 =", {Y, 4});
    traceInt(IWR, "IPO    = ", IPO);
    traceInt(IWR, "IWR    = ", IWR);
    traceReals(IWR, "EPSOI  = ", {EPSOI, 24});
    traceReals(IWR, "SIGOI  = ", {SIGOI, 24});
    traceReals(IWR, "DELTA  = ", {DELTA, 24});
    for (int r = 0; r < 3; ++r) {
      const Real row[3] = {E[r], E[r + 3], E[r + 6]};
      traceReals(IWR, "  E   = ", row);
    }
  }
  auto leave = [&] {
    if (IPSW >= 2) traceLine(IWR, "LEAVING SUBROUTINE FQUS32");
    if (IPSW >= 4) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "    ID = ", ID);
      traceReals(IWR, "SIGMA   = ", {SIGMA, 30});
      traceInt(IWR, "IERR    = ", IERR);
      separator(IWR, '_');
    }
  };
  IERR = 0;
  // Cleared before any kernel runs, so an error return leaves zeros and not the stresses of an
  // earlier element.
  std::fill(SIGMA, SIGMA + 30, 0.0);
  Real DT[9], Me[12] = {}, Be[15] = {}, Ms[12] = {}, Bs[15] = {}, Sm[15] = {}, Sb[15] = {};
  // Plate rigidity: the plane elasticity times TH^3/12.
  for (int k = 0; k < 9; ++k) DT[k] = E[k] * TH * TH * TH / 12;
  // IPO 0 reads neither initial array, 1 only the strains, 3 only the stresses, and other values
  // both. Whatever is not read stays zero in the arrays passed on.
  if (IPO != 0 && IPO != 3) splitSurfaces(EPSOI, Me, Be);
  if (IPO != 0 && IPO != 1) splitSurfaces(SIGOI, Ms, Bs);
  Int flag = 0;
  if (IELVRS != 0) {
    Real v[12];
    for (int k = 0; k < 12; ++k) v[k] = DELTA[kDfqaPlaces[k] - 1];
    DFQA32(Sm, v, IPO, Me, Ms, E, TH, X, Y, IELVRS, ID, IWR, IPSW, flag);
  } else {
    Real v[8];
    for (int k = 0; k < 8; ++k) v[k] = DELTA[kLquaPlaces[k] - 1];
    LQUA32(Sm, v, IPO, Me, Ms, A1, E, X, Y, IWR, IPSW, flag);
  }
  if (flag >= 0) {
    Real b[12];
    for (int k = 0; k < 12; ++k) b[k] = DELTA[kBendingPlaces[k] - 1];
    // A positive flag from the membrane kernel is dropped here, so the test below sees only the
    // plate kernel's result; a negative one has already skipped this block and is reported there.
    flag = 0;
    QUSS30(ISHEAR, Sb, b, IPO, Be, Bs, TH, DT, X, Y, ID, IWR, IPSW, flag);
  }
  if (flag < 0) {
    IERR = -1;
    traceLine(IWR, " *****  FATAL ERROR FROM SUB. FQUS32  *****");
    traceLine(IWR, " ERROR FLAG =" + intField(IERR, 5) + " FOR ELEMENT ID =" + intField(ID, 8));
    return leave();
  }
  for (int p = 0; p < 5; ++p)
    for (int r = 0; r < 3; ++r) {
      // The same sign rule as splitSurfaces: bending adds on surface 1 and subtracts on surface 2.
      // A membrane stress of 3 with a bending stress of 2 gives 5 and 1.
      SIGMA[6 * p + r] = Sm[r + 3 * p] + Sb[r + 3 * p];
      SIGMA[6 * p + 3 + r] = Sm[r + 3 * p] - Sb[r + 3 * p];
    }
  leave();
}

// Nodal forces of a surface load (IOP -1 or -2) or, for any other IOP, of a line load on side
// ISIDE. P is not const because the line load branch reuses its first four entries as work space,
// so a caller cannot count on P afterwards.
void FQUS33(Real* F, const Real* X, const Real* Y, Int ISHEAR, Real RNY, Real TH, Real* P,
            Int ISIDE, Int IOP, Int IELVRS, const Real* ADQ, Int ID, Int IWR, Int IPSW,
            Int& IERR) {
  if (IPSW >= 3) {
    separator(IWR, '_');
    traceLine(IWR, "ENTERING SUBROUTINE FQUS33");
  }
  if (IPSW >= 4) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "      ID = ", ID);
    traceReals(IWR, "      TH = ", {&TH, 1});
    const Real x234[3] = {X[1], X[2], X[3]}, y34[2] = {Y[2], Y[3]};
    traceReals(IWR, "X2,X3,X4 = ", x234);
    traceReals(IWR, "   Y3,Y4 = ", y34);
    traceInt(IWR, "     IOP = ", IOP);
    traceInt(IWR, "   ISIDE = ", ISIDE);
    for (int k = 1; k <= 12; ++k)
      traceReals(IWR, k < 10 ? "    P(" + std::to_string(k) + ") = " : "    P(" + std::to_string(k) + ")= ",
                 {P + k - 1, 1});
  }
  auto leave = [&] {
    if (IPSW >= 3) traceLine(IWR, "LEAVING SUBROUTINE FQUS33");
    if (IPSW >= 5) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "   ID =", ID);
      traceInt(IWR, " IERR =", IERR);
      PRMT30(F, 24, 1, " F ", IWR);
    }
  };
  // The message is written whatever IPSW is, and leave() still closes the trace, so a failing call
  // ends its trace block like a good one.
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " ***** F A T A L  E R R O R *****");
    traceLine(IWR, "        SUBROUTINE FQUS33");
    traceLine(IWR, " ELEMENT ID:" + intField(ID, 8) + " ERROR FLAG:" + intField(IERR, 5));
    leave();
  };
  const Real tolz = DMCH00(4);
  IERR = 0;
  std::fill(F, F + 24, 0.0);
  // Static work arrays are shared by successive calls, so two calls must not overlap; both are
  // filled anew each time.
  static Real AXY[8], H[144];
  Real AREA = 0, SI = 0;
  // A folded or clockwise element has no scaled geometry: the plate kernels would fail on it.
  if (!scaledNodes(X, Y, AREA, SI, AXY)) return fail(-1);
  const Real Q = 1.0 / SI;
  const Real THN[4] = {TH, TH, TH, TH};
  Real a1, a2, b1, b2, c1, c2, PS;
  Int flag = 0;
  // Only the line load uses H and the coefficients a1 to c2, but a failure here refuses the
  // surface loads too.
  QUPH30(ISHEAR, AREA, AXY, TH, RNY, a1, a2, b1, b2, c1, c2, SI, PS, H, IWR, IPSW, flag);
  if (flag < 0) return fail(-1);

  if (IOP == -1 || IOP == -2) {
    // For IOP -2 ISIDE names a level through the thickness, not a side, so 4 is refused here
    // though the line load accepts it.
    if (IOP == -2 && (ISIDE < 1 || ISIDE > 3)) return fail(-3);
    Real fx[4] = {}, fy[4] = {}, fz[4] = {};
    for (const Real xi : {-kGauss2, kGauss2})
      for (const Real eta : {-kGauss2, kGauss2}) {
        Real detj = 1.0, dds = 0.0, N[4];
        flag = 0;
        QJAC30(detj, dds, xi, eta, AXY, IWR, IPSW, flag);
        if (flag < 0) return fail(-1);
        // Turns the scaled area element into a true one. For the 2 by 1 rectangle Q*Q is 0.5 and
        // detj is 1, so the four points add up to the area 2, and a uniform pressure of 3 gives
        // each node 1.5.
        const Real c = Q * Q * detj;
        bilinear(xi, eta, N);
        Real px = 0, py = 0, pz = 0;
        for (int k = 0; k < 4; ++k) {
          // P holds one pressure per node for IOP -1, and three components per node, x, y, z, for
          // IOP -2.
          if (IOP == -1) {
            pz += N[k] * P[k];
          } else {
            px += N[k] * P[3 * k], py += N[k] * P[3 * k + 1], pz += N[k] * P[3 * k + 2];
          }
        }
        for (int k = 0; k < 4; ++k) {
          fx[k] += N[k] * px * c, fy[k] += N[k] * py * c, fz[k] += N[k] * pz * c;
        }
      }
    // The pressure is spread by the bilinear functions and not by the plate polynomial, so it
    // gives no nodal moments.
    for (int k = 0; k < 4; ++k) F[6 * k + 2] = fz[k];
    if (IOP == -2) {
      // Height of the loaded level: -TH/2, 0 or TH/2 for ISIDE 1, 2 or 3. In-plane forces acting
      // there have the moments (-z*fy, z*fx) about the middle plane; with TH 0.2, ISIDE 3 and fx
      // 10, ry gets 1.
      const Real z = (ISIDE - 2) * TH / 2;
      for (int k = 0; k < 4; ++k) {
        F[6 * k + 3] = -z * fy[k];
        F[6 * k + 4] = z * fx[k];
      }
      if (IELVRS == 0) {
        for (int k = 0; k < 4; ++k) F[6 * k] = fx[k], F[6 * k + 1] = fy[k];
      } else {
        // The drilling membrane takes the nodal intensities, not the fx and fy summed above, since
        // its result also has rz terms. Those sums still serve the moments.
        const Real PX[4] = {P[0], P[3], P[6], P[9]}, PY[4] = {P[1], P[4], P[7], P[10]};
        Real m[12];
        Int e = 0;
        DFQA33(m, X, Y, PX, PY, TH, ADQ, 0, 0, -2, IELVRS, ID, IWR, IPSW, e);
        if (e < 0) return fail(-1);
        for (int k = 0; k < 12; ++k) F[kDfqaPlaces[k] - 1] = m[k];
      }
    }
    return leave();
  }

  // Line load on side ISIDE from its first node a to its second node b.
  if (ISIDE < 1 || ISIDE > 4) return fail(-3);
  // Zero-based end nodes; the remainder closes the ring, so side 4 runs from index 3 to index 0.
  const int a = static_cast<int>(ISIDE) - 1, b = static_cast<int>(ISIDE % 4);
  bool transverse = true;
  if (IELVRS == 0) {
    // A negligible in-plane load skips the membrane kernel and leaves transverse true, so the w
    // part is then integrated even if it is zero.
    if (std::fabs(P[0]) + std::fabs(P[1]) + std::fabs(P[3]) + std::fabs(P[4]) >= tolz) {
      // Unit vector from b towards a. Side 1 lies on the x axis from node 1 to node 2, so it is
      // (-1, 0) without computing a length.
      Real tx = -1.0, ty = 0.0;
      if (ISIDE != 1) {
        const Real L = std::hypot(X[a] - X[b], Y[a] - Y[b]);
        if (!(L > 0.0)) return fail(-4);
        tx = (X[a] - X[b]) / L, ty = (Y[a] - Y[b]) / L;
      }
      // Components along (-ty, tx), which points out of an anticlockwise element, and along (tx,
      // ty). On side 1 an upward load of 3 at node 1 gives na = -3.
      const Real nb = P[4] * tx - P[3] * ty, tb = P[3] * tx + P[4] * ty;
      const Real na = P[1] * tx - P[0] * ty, ta = P[0] * tx + P[1] * ty;
      Real fn[8], ft[8];
      flag = 0;
      // Node b comes first, in the intensities as in the node numbers; changing one order without
      // the other would swap the load's ends. Normal and tangential parts need separate calls.
      LQUA33(fn, X, Y, THN, nb, na, b + 1, a + 1, 1, IWR, IPSW, flag);
      if (flag >= 0) LQUA33(ft, X, Y, THN, tb, ta, b + 1, a + 1, -1, IWR, IPSW, flag);
      if (flag < 0) return fail(-1);
      for (int k = 0; k < 8; ++k) F[kLquaPlaces[k] - 1] = fn[k] + ft[k];
      transverse = std::fabs(P[2]) + std::fabs(P[5]) >= 2 * tolz;
    }
  } else {
    const Real PX[4] = {P[0], P[3], 0, 0}, PY[4] = {P[1], P[4], 0, 0};
    Real m[12];
    Int e = 0;
    DFQA33(m, X, Y, PX, PY, TH, ADQ, b + 1, a + 1, 1, IELVRS, ID, IWR, IPSW, e);
    if (e < 0) return fail(-1);
    for (int k = 0; k < 12; ++k) F[kDfqaPlaces[k] - 1] = m[k];
  }
  if (transverse) {
    // Saved first because the clearing loop overwrites P[2]. P then becomes a nodal field that is
    // zero off the side: ISIDE 2 with end values 4 and 6 gives 0, 4, 6, 0, which the bilinear
    // functions interpolate along the side.
    const Real pa = P[2], pb = P[5];
    for (int k = 0; k < 4; ++k) P[k] = 0.0;
    P[a] = pa, P[b] = pb;
    const Real r = numcon.word(49);
    const Real along[3] = {-r, 0.0, r};
    const Real weights[3] = {numcon.word(22), numcon.word(23), numcon.word(22)};
    Real g[12] = {}, anp[12], N[4];
    for (int i = 0; i < 3; ++i) {
      Real xi = 0, eta = 0;
      // Side 3 is walked from node 4 to node 3, against its numbering. This does not matter: the
      // points are symmetric, the outer weights are equal, and the load is evaluated at the point
      // itself.
      switch (ISIDE) {
        case 1: xi = along[i], eta = -1; break;
        case 2: xi = 1, eta = along[i]; break;
        case 3: xi = along[i], eta = 1; break;
        default: xi = -1, eta = -along[i]; break;
      }
      flag = 0;
      QSFS30(anp, a1, a2, b1, b2, c1, c2, AXY, xi, eta, ID, IWR, IPSW, flag);
      Real detj = -5.0, dds = 0.0;
      if (flag >= 0) QJAC30(detj, dds, xi, eta, AXY, IWR, IPSW, flag);
      if (flag < 0) return fail(-1);
      // Q appears once, not squared as for the surface load, because this is a length and not an
      // area.
      const Real c = weights[i] * Q * dds;
      bilinear(xi, eta, N);
      Real pz = 0;
      for (int k = 0; k < 4; ++k) pz += N[k] * P[k];
      // g collects the load's work on the 12 polynomial terms; the transpose of H below carries it
      // over to the nodal freedoms.
      for (int j = 0; j < 12; ++j) g[j] += anp[j] * pz * c;
    }
    // Only the transverse forces of H' g are used.
    for (int k = 0; k < 4; ++k) {
      Real s = 0;
      // With w, rx, ry per node, column 3*k of H belongs to w of node k; for k = 2 that is column
      // 6, and the sum goes to F[14].
      for (int j = 0; j < 12; ++j) s += H[j + 12 * (3 * k)] * g[j];
      F[6 * k + 2] = s;
    }
  }
  leave();
}

// Nodal forces of initial strains given on the two surfaces. The mean strains go to the membrane
// kernel; the differences are turned into the deflections and rotations of a freely curving plate,
// which the bending stiffness then multiplies. Either part is left out when its strains are within
// the tolerance.
void FQUS34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* E0, Int ISHEAR,
            Real TH, const Real* ADQ, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    separator(IWR, '_');
    traceLine(IWR, "ENTERING SUBROUTINE FQUS34");
  }
  if (IPSW >= 3) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "    ELEMENT ID  =", ID);
    const Real x234[3] = {X[1], X[2], X[3]}, y34[2] = {Y[2], Y[3]};
    traceReals(IWR, "X(2),X(3),X(4)  =", x234);
    traceReals(IWR, "     Y(3),Y(4)  =", y34);
    traceReals(IWR, "            TH  =", {&TH, 1});
    traceInt(IWR, "           IWR  =", IWR);
    traceInt(IWR, "          IPSW  =", IPSW);
    PRMT30(E, 3, 3, "E", IWR);
    PRMT30(E0, 24, 1, "E0", IWR);
  }
  auto leave = [&] {
    if (IPSW >= 2) {
      separator(IWR, '_');
      traceLine(IWR, "LEAVING SUBROUTINE FQUS34");
    }
    if (IPSW >= 4) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceInt(IWR, "ELEMENT ID = ", ID);
      PRMT30(F, 24, 1, "F", IWR);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, "**** ERROR RETURN FROM SUBROUTINE FQUS34 ****");
    traceLine(IWR, "     ERROR FLAG = " + intField(IERR, 5) + " EL. ID = " + intField(ID, 8));
    leave();
  };
  const Real tolz = DMCH00(4);
  IERR = 0;
  std::fill(F, F + 24, 0.0);
  Real DT[9], M[12], D[15];
  for (int k = 0; k < 9; ++k) DT[k] = E[k] * TH * TH * TH / 12;
  // M receives the membrane strains; of D only the four nodal columns are used here, not the
  // centre one.
  splitSurfaces(E0, M, D);
  const Real THN[4] = {TH, TH, TH, TH};
  Int flag = 0;
  if (std::any_of(M, M + 12, [&](Real m) { return std::fabs(m) > tolz; })) {
    if (IELVRS == 0) {
      Real f[8];
      LQUA34(f, E, X, Y, M, THN, IWR, IPSW, flag);
      if (flag < 0) return fail(-1);
      for (int k = 0; k < 8; ++k) F[kLquaPlaces[k] - 1] = f[k];
    } else {
      Real f[12];
      DFQA34(f, E, X, Y, M, THN, ADQ, IELVRS, IWR, IPSW, flag);
      if (flag < 0) return fail(-1);
      for (int k = 0; k < 12; ++k) F[kDfqaPlaces[k] - 1] = f[k];
    }
  }
  // Equal surfaces mean no curvature: the call returns with the membrane part alone, before the
  // area test and the plate kernels.
  bool curved = false;
  for (int k = 0; k < 4 && !curved; ++k)
    for (int c = 0; c < 3; ++c) curved = curved || std::fabs(E0[6 * k + c] - E0[6 * k + 3 + c]) > tolz;
  if (!curved) return leave();
  for (int k = 0; k < 4; ++k)
    if (std::fabs(D[3 * k + 2]) > tolz) {
      // A warning only: the work goes on and IERR stays 1 unless a later failure overwrites it
      // with a negative value. The twist terms of D are not read again, and the message appears
      // once for each node concerned.
      IERR = 1;
      traceLine(IWR, "****     WARNING FROM SUBROUTINE FQUS34     ****");
      traceLine(IWR, "ILLEGAL CURVATURE OF TWIST DETECTED AND NEGLECTED");
      traceLine(IWR, "ERROR FLAG =" + intField(IERR, 5) + " ELEMENT ID =" + intField(ID, 8));
    }
  static Real AXY[8], H[144], ELT[36], DXY[8], EKB[144];
  Real AREA = 0, SI = 0;
  // F is not cleared on this or the next failure, so it may already hold membrane terms; IERR
  // tells whether it is complete.
  if (!scaledNodes(X, Y, AREA, SI, AXY)) return fail(-2);
  // The factor TH^3/12 cancels, so this is the same ratio FQUS31 forms from CT. For an isotropic
  // material it is Poisson's ratio: with 0.3 it is 0.6/2.
  const Real RNY = ISHEAR > 0 ? 2 * DT[3] / (DT[0] + DT[4]) : 0.0;
  Real a1, a2, b1, b2, c1, c2, PS;
  QUPH30(ISHEAR, AREA, AXY, TH, RNY, a1, a2, b1, b2, c1, c2, SI, PS, H, IWR, IPSW, flag);
  // The order is fixed: QUPH30 supplies H and the coefficients, QUEL30 supplies ELT, and QUPL31
  // needs both to form EKB. A negative flag skips what follows.
  if (flag >= 0) QUEL30(AXY, SI, DXY, ELT, IWR, IPSW, flag);
  if (flag >= 0)
    QUPL31(ISHEAR, AXY, AREA, a1, a2, b1, b2, c1, c2, SI, PS, DT, ELT, H, EKB, IPSW, IWR, flag);
  if (flag < 0) return fail(-1);
  // The free deformation of the curvatures 2 d / TH, integrated along the sides from node 1.
  auto dx = [&](int k) { return D[3 * (k - 1)]; };
  auto dy = [&](int k) { return D[3 * (k - 1) + 1]; };
  // The curvature is 2 d / TH, so its mean over a side times the length is (da + db) * length /
  // TH; the 2 cancels against the averaging.
  const Real S = TH;
  // The start rotations are a free choice, as a rigid rotation strains nothing. These make a
  // uniform curvature symmetric: with X2 = 2, TH = 0.1 and d = 0.001 at both nodes, ry1 = 0.02,
  // ry2 = -0.02 and w2 = 0.
  const Real rx1 = -dy(1) * Y[3] / S, ry1 = dx(1) * X[1] / S;
  // Side 1 has no y extent and the twist is neglected, so rx does not change along it. Deflections
  // follow from dw/dx = -ry and dw/dy = rx, taking the mean slope of the side's ends.
  const Real rx2 = rx1, ry2 = ry1 - (dx(1) + dx(2)) * X[1] / S, w2 = -X[1] * (ry1 + ry2) / 2;
  const Real rx3 = rx2 + (dy(2) + dy(3)) * Y[2] / S, ry3 = ry2 - (dx(2) + dx(3)) * (X[2] - X[1]) / S;
  const Real w3 = w2 + (Y[2] * (rx2 + rx3) - (X[2] - X[1]) * (ry2 + ry3)) / 2;
  // Node 4 is reached straight from node 1 along side 4, not by way of node 3. w4 has no starting
  // term because w1 is 0.
  const Real rx4 = rx1 + (dy(1) + dy(4)) * Y[3] / S, ry4 = ry1 - (dx(1) + dx(4)) * X[3] / S;
  const Real w4 = (Y[3] * (rx1 + rx4) - X[3] * (ry1 + ry4)) / 2;
  // Ordered w, rx, ry per node to match the columns of EKB.
  const Real DISP[12] = {0.0, rx1, ry1, w2, rx2, ry2, w3, rx3, ry3, w4, rx4, ry4};
  if (IPSW >= 8) PRMT30(DISP, 12, 1, "DISP", IWR);
  for (int i = 0; i < 12; ++i) {
    Real s = 0;
    // Stiffness times free deformation gives the nodal forces that would produce the same
    // curvature without initial strains.
    for (int j = 0; j < 12; ++j) s += EKB[i + 12 * j] * DISP[j];
    F[kBendingPlaces[i] - 1] = s;
  }
  leave();
}

}  // namespace pelmox
