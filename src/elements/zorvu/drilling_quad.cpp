// The membrane quadrilateral with drilling freedoms (see the header). Every routine works on the
// 15 freedoms of the four corners and C: sub-triangle t adds its nine freedoms at corner t,
// corner t + 1 and C, and C's three are then condensed or carried to the corners with ADQ.
#include "elements/zorvu/drilling_quad.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_lu.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::kHyphens;
using zorvu::kUnderscores;
using zorvu::traceLine;
using zorvu::traceReals;


// The centroid C of the quadrilateral's area and that area; false for an area not above 0.
bool centroid(const Real* X, const Real* Y, Real& A, Real& cx, Real& cy) {
  // Half the cross product of the two diagonals, positive when the corners run counter-clockwise:
  // (0,0), (1,0), (1,1), (0,1) gives 0.5 * (1 * 1 - (-1) * 1) = 1.
  A = numcon.half() * ((X[2] - X[0]) * (Y[3] - Y[1]) - (X[3] - X[1]) * (Y[2] - Y[0]));
  cx = cy = 0.0;
  // Written as a negated comparison so that a NaN area is refused along with zero and clockwise
  // ones; the centroid is then left at (0, 0).
  if (!(A > 0.0)) return false;
  // Polygon centroid formula, each side weighted by the cross product of its end points. For the
  // unit square the sides contribute 0, 2, 1 and 0 to cx, and 3 / (6 * 1) = 0.5.
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const Real c = X[i] * Y[j] - X[j] * Y[i];
    cx += (X[i] + X[j]) * c;
    cy += (Y[i] + Y[j]) * c;
  }
  cx /= 6.0 * A;
  cy /= 6.0 * A;
  return true;
}

// Sub-triangle t (0-based): corners t, t + 1 of the quadrilateral and C.
struct SubTriangle {
  Real X[3], Y[3];
  int freedom[9];  // its nine freedoms among the 15
};
// The corner index wraps, so t = 3 joins corners 3 and 0 and its freedoms are 9, 10, 11, 0, 1, 2,
// 12, 13, 14. With counter-clockwise corners and C inside, each sub-triangle is counter-clockwise
// too.
SubTriangle subTriangle(const Real* X, const Real* Y, Real cx, Real cy, int t) {
  const int u = (t + 1) % 4;
  SubTriangle s{{X[t], X[u], cx}, {Y[t], Y[u], cy}, {}};
  for (int k = 0; k < 3; ++k) {
    s.freedom[k] = 3 * t + k;
    s.freedom[3 + k] = 3 * u + k;
    s.freedom[6 + k] = 12 + k;
  }
  return s;
}

// F (12) := F15(1..12) - ADQ^T F15(13..15).
void carryToCorners(Real* F, const Real* F15, const Real* ADQ) {
  // Condensing C moves its load to the corners through K_ic K_cc^-1, which is ADQ^T because the
  // stiffness is symmetric. ADQ is 3 x 12 by columns, so column j holds the three factors of
  // corner freedom j.
  for (int j = 0; j < 12; ++j)
    F[j] = F15[j] - (ADQ[3 * j] * F15[12] + ADQ[3 * j + 1] * F15[13] + ADQ[3 * j + 2] * F15[14]);
}

// The corner values V (3 x 4, component first) of component k at C.
Real atCentroid(const Real* V, int k, Real cx, Real cy, const Real* X, const Real* Y, Int& flag) {
  // The flag is handed on to DFQI30, which sets it on failure but does not clear it, so a caller
  // may interpolate several components and test the flag once afterwards.
  const Real val[4] = {V[k], V[k + 3], V[k + 6], V[k + 9]};
  Real f = 0.0;
  DFQI30(f, cx, cy, val, X, Y, flag);
  return f;
}

void elementInError(Int IWR, Int ID) {
  const std::string a("     ELEMENT "), b("   IN ERROR");
  const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
  traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
}

}  // namespace

// Fits F = a0 + a1 x + a2 y + a3 x y through the four corner values and evaluates it at (XP, YP).
// The fit is in x and y themselves, not in the element's natural coordinates. IERR is written on
// failure alone, so the caller must set it to zero beforehand.
void DFQI30(Real& F, Real XP, Real YP, const Real* VAL, const Real* X, const Real* Y, Int& IERR) {
  // Equal corner values need no fit, so a uniform field succeeds even where the matrix below is
  // singular.
  if (VAL[1] == VAL[0] && VAL[2] == VAL[0] && VAL[3] == VAL[0]) {
    F = VAL[0];
    return;
  }
  // Row i of G, stored by columns, is the basis (1, x, y, xy) at corner i. Corners (1,0), (0,1),
  // (-1,0), (0,-1) make the xy column zero, and unequal values then end in the failure branch.
  Real G[16], GI[16];
  for (int i = 0; i < 4; ++i) {
    G[i] = 1.0;
    G[i + 4] = X[i];
    G[i + 8] = Y[i];
    G[i + 12] = X[i] * Y[i];
  }
  Int flag = 0;
  INVM12(G, GI, 4, numcon.word(35), flag);
  if (flag < 0) {
    // No bilinear function of x and y takes these corner values: no value to give.
    F = 0.0;
    IERR = -1;
    return;
  }
  Real a[4];
  for (int r = 0; r < 4; ++r)
    a[r] = GI[r] * VAL[0] + GI[r + 4] * VAL[1] + GI[r + 8] * VAL[2] + GI[r + 12] * VAL[3];
  F = a[0] + a[1] * XP + a[2] * YP + a[3] * XP * YP;
}

// Inverts a 4 x 4 matrix stored by columns through its cofactors. IERR becomes -1 for a singular
// matrix and also for a negative determinant, and is otherwise left as it was; AINV is an inverse
// only when no error is reported.
void INVA30(Real* AINV, const Real* A, Int IWR, Int& IERR) {
  auto a = [&](int i, int j) { return A[i + 4 * j]; };
  // Cofactor (i, j): the signed 3 x 3 minor without row i and column j.
  auto cofactor = [&](int i, int j) {
    // r and c collect the three rows and columns that remain, in ascending order, which the sign
    // (-1)^(i + j) relies on.
    int r[3], c[3];
    for (int k = 0, n = 0; k < 4; ++k)
      if (k != i) r[n++] = k;
    for (int k = 0, n = 0; k < 4; ++k)
      if (k != j) c[n++] = k;
    const Real m = a(r[0], c[0]) * (a(r[1], c[1]) * a(r[2], c[2]) - a(r[1], c[2]) * a(r[2], c[1])) -
                   a(r[0], c[1]) * (a(r[1], c[0]) * a(r[2], c[2]) - a(r[1], c[2]) * a(r[2], c[0])) +
                   a(r[0], c[2]) * (a(r[1], c[0]) * a(r[2], c[1]) - a(r[1], c[1]) * a(r[2], c[0]));
    return (i + j) % 2 == 0 ? m : -m;
  };
  Real C[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) C[i + 4 * j] = cofactor(i, j);
  // Expansion along the first row, reusing the cofactors of row 0, which lie at C[0], C[4], C[8]
  // and C[12].
  const Real det = a(0, 0) * C[0] + a(0, 1) * C[4] + a(0, 2) * C[8] + a(0, 3) * C[12];
  // The product of the four row lengths bounds |det| from above (Hadamard), so the test compares
  // the determinant with its largest possible size and does not depend on the units of the
  // entries. A NaN determinant counts as singular.
  Real scale = 1.0;
  for (int i = 0; i < 4; ++i)
    scale *= std::sqrt(a(i, 0) * a(i, 0) + a(i, 1) * a(i, 1) + a(i, 2) * a(i, 2) + a(i, 3) * a(i, 3));
  const bool singular = !(std::fabs(det) > numcon.word(37) * scale);
  // The indices of C are swapped here because the inverse is the transposed cofactor matrix over
  // the determinant.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) AINV[i + 4 * j] = singular ? 0.0 : C[j + 4 * i] / (det < 0.0 ? 1.0 : det);
  if (singular || det < 0.0) {
    IERR = -1;
    traceInt(IWR, " ERROR RETURN FROM INVA30, IERR = ", IERR);
  }
}

// Assembles four drilling triangles around C into a 15 x 15 stiffness and eliminates C's three
// freedoms: ADQ = K_cc^-1 K_ci and EK = K_ii - K_ic ADQ. The load, mass and stress routines need
// this same ADQ to treat C consistently. On success IERR is not written, so the caller clears it
// first; on an error return EK and ADQ have not been filled.
void DFQA31(Real* EK, Real* ADQ, const Real* E, const Real* X, const Real* Y, const Real* TH,
            Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto errorReport = [&](bool condensation) {
    IERR = -1;
    traceLine(IWR, "");
    traceLine(IWR, " *** ERROR RETURN FROM DFQA31 ***");
    traceInt(IWR, "     ERROR FLAG =", IERR);
    elementInError(IWR, ID);
    if (condensation) traceLine(IWR, "     THE INTERNAL NODE CANNOT BE CONDENSED");
  };
  Real K15[225] = {}, A = 0.0, cx = 0.0, cy = 0.0;
  if (!centroid(X, Y, A, cx, cy)) return errorReport(false);
  for (int t = 0; t < 4; ++t) {
    const SubTriangle s = subTriangle(X, Y, cx, cy, t);
    Real EKt[81];
    Int flag = 0;
    DFTA31(EKt, E, s.X, s.Y, TH[0], IELVRS, ID, IWR, IPSW, flag);
    if (flag < 0) return errorReport(false);
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 9; ++i) K15[s.freedom[i] + 15 * s.freedom[j]] += EKt[i + 9 * j];
  }
  auto k = [&](int i, int j) { return K15[12 + i + 15 * (12 + j)]; };
  // Q, the inverse of C's block (its 2 x 2 translation block when rzC is held), from cofactors.
  Real Q[9] = {};
  // With rzC held, the third row and column of Q stay zero. The third row of ADQ is then zero as
  // well, so C's rotation is recovered as zero and takes no part in the condensation.
  if (optionDigit(IELVRS, 2) >= 3) {
    const Real det = k(0, 0) * k(1, 1) - k(0, 1) * k(1, 0);
    // The determinant is measured against the product of the diagonal terms, so the limit is
    // independent of the stiffness's magnitude. A block of zeros fails too, since 0 > 0 is false.
    if (!(std::fabs(det) > 100.0 * DMCH00(4) * std::fabs(k(0, 0) * k(1, 1)))) return errorReport(true);
    Q[0] = k(1, 1) / det;
    Q[4] = k(0, 0) / det;
    Q[1] = -k(1, 0) / det;
    Q[3] = -k(0, 1) / det;
  } else {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // Cyclic indices build the sign into the minor: for i = 0, j = 1 the rows are 2, 0 and the
        // columns 1, 2, giving k21 k02 - k22 k01, which is already the signed cofactor.
        const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
        Q[i + 3 * j] = k(r0, c0) * k(r1, c1) - k(r0, c1) * k(r1, c0);  // adjugate (i, j)
      }
    // Row 0 of the block times column 0 of the adjugate. It has to be taken before Q is divided by
    // it.
    const Real det = k(0, 0) * Q[0] + k(0, 1) * Q[1] + k(0, 2) * Q[2];
    if (!(std::fabs(det) > 100.0 * DMCH00(4) * std::fabs(k(0, 0) * k(1, 1) * k(2, 2))))
      return errorReport(true);
    for (Real& q : Q) q /= det;
  }
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 3; ++i)
      ADQ[i + 3 * j] = Q[i] * K15[12 + 15 * j] + Q[i + 3] * K15[13 + 15 * j] + Q[i + 6] * K15[14 + 15 * j];
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i)
      EK[i + 12 * j] = K15[i + 15 * j] - (K15[i + 15 * 12] * ADQ[3 * j] + K15[i + 15 * 13] * ADQ[3 * j + 1] +
                                          K15[i + 15 * 14] * ADQ[3 * j + 2]);
  // The lower triangle is overwritten from the upper one, so rounding cannot leave EK slightly
  // unsymmetric.
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < j; ++i) EK[j + 12 * i] = EK[i + 12 * j];
}

// Mass matrix of the same four triangles, reduced to the corners with the ADQ of DFQA31. LUMP <= 0
// gives the full consistent matrix, LUMP > 0 a diagonal one. On failure EM is zero and IERR is -1;
// on success IERR is left alone.
void DFQA35(Real* EM, const Real* ADQ, const Real* X, const Real* Y, const Real* TH, Real RHO,
            Int LUMP, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  std::fill(EM, EM + 144, 0.0);
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFQA35");
  }
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
  }
  auto leave = [&] {
    if (IPSW >= 7) {
      traceLine(IWR, kUnderscores);
      traceLine(IWR, "LEAVING SUBROUTINE DFQA35");
    }
  };
  Real A = 0.0, cx = 0.0, cy = 0.0, tC = 0.0;
  Int flag = 0;
  if (!centroid(X, Y, A, cx, cy)) flag = -1;
  if (flag >= 0) DFQI30(tC, cx, cy, TH, X, Y, flag);
  Real M15[225] = {};
  for (int t = 0; t < 4 && flag >= 0; ++t) {
    const SubTriangle s = subTriangle(X, Y, cx, cy, t);
    Real EMt[81];
    // Each triangle gets the mean of its three nodal thicknesses. With 2, 2, 4, 4 at the corners
    // of a unit square tC is 3, so the first triangle takes (2 + 2 + 3) / 3 = 7/3.
    DFTA35(EMt, s.X, s.Y, (TH[t] + TH[(t + 1) % 4] + tC) / 3.0, RHO, LUMP, IELVRS, ID, IWR, IPSW, flag);
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 9; ++i)
        if (LUMP <= 0 || i == j) M15[s.freedom[i] + 15 * s.freedom[j]] += EMt[i + 9 * j];
  }
  if (flag < 0) {
    IERR = -1;
    std::fill(EM, EM + 144, 0.0);
    return leave();
  }
  auto m = [&](int i, int j) { return M15[i + 15 * j]; };
  auto adq = [&](int k, int j) { return ADQ[k + 3 * j]; };
  if (LUMP <= 0) {
    // C moves by -ADQ times the corner freedoms. Putting that into the kinetic energy gives M_ii -
    // M_ic ADQ - ADQ^T M_ci + ADQ^T M_cc ADQ; the first inner loop subtracts the two coupling
    // terms, the second adds the last one.
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        Real v = m(i, j);
        for (int k = 0; k < 3; ++k) v -= m(i, 12 + k) * adq(k, j) + adq(k, i) * m(12 + k, j);
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) v += adq(k, i) * m(12 + k, 12 + l) * adq(l, j);
        EM[i + 12 * j] = v;
      }
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < j; ++i) EM[j + 12 * i] = EM[i + 12 * j];
  } else {
    // q[j] is the diagonal of ADQ^T M_cc ADQ and serves as the weight by which corner freedom j
    // shares in C's mass.
    Real q[12];
    for (int j = 0; j < 12; ++j) {
      q[j] = 0.0;
      for (int k = 0; k < 3; ++k) q[j] += m(12 + k, 12 + k) * adq(k, j) * adq(k, j);
    }
    // Scaling by f makes the four shares of direction d add up to C's own mass: weights 1, 1, 1, 1
    // and a mass of 8 give S = 4, f = 2 and 2 for each corner. Where S is below the threshold, C's
    // share is not added. EM[j * 13] is diagonal term j of the 12 x 12 matrix.
    for (int d = 0; d < 3; ++d) {
      const Real S = q[d] + q[d + 3] + q[d + 6] + q[d + 9];
      const Real f = S >= numcon.word(33) * A * tC * RHO ? m(12 + d, 12 + d) / S : 0.0;
      for (int j = d; j < 12; j += 3) EM[j * 13] = m(j, j) + f * q[j];
    }
  }
  leave();
}

// Stresses at the four corners and C, three components each. Every sub-triangle is sampled at its
// centroid, neighbouring samples are averaged, and a bilinear surface through the averages is
// evaluated at the five points. On failure SIGMA is zero and IERR is -1.
void DFQA32(Real* SIGMA, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            Real TH, const Real* X, const Real* Y, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS :");
    traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(E, 3, 3, IWR);
    traceReals(IWR, "     X-COORD            : ", {X, 4});
    traceReals(IWR, "     Y-COORD            : ", {Y, 4});
    traceReals(IWR, "     V                  : ", {V, 12});
    traceReals(IWR, "     EPSOI              : ", {EPSOI, 12});
    traceReals(IWR, "     SIGOI              : ", {SIGOI, 12});
    traceInt(IWR, "     IPO     : ", IPO);
    traceInt(IWR, "     ID      : ", ID);
    traceInt(IWR, "     IWR     : ", IWR);
    traceInt(IWR, "     IPSW    : ", IPSW);
  };
  IERR = 0;
  if (IPSW >= 2) {
    traceLine(IWR, kHyphens);
    traceLine(IWR, " ENTERING SUBROUTINE DFQA32");
    inputBlock();
  }
  std::fill(SIGMA, SIGMA + 15, 0.0);
  auto fail = [&] {
    IERR = -1;
    std::fill(SIGMA, SIGMA + 15, 0.0);
    traceLine(IWR, "");
    traceLine(IWR, " *** ERROR RETURN FROM DFQA32");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE DFQA32");
  };
  const Int IVAR = optionDigit(IELVRS, 2);
  Real A = 0.0, cx = 0.0, cy = 0.0, eps0C[3], sig0C[3];
  if (!centroid(X, Y, A, cx, cy)) return fail();
  Int flag = 0;
  // Both initial states are interpolated whatever IPO says, so EPSOI and SIGOI must each hold 12
  // values, and corner values that cannot be fitted fail the whole routine.
  for (int k = 0; k < 3; ++k) {
    eps0C[k] = atCentroid(EPSOI, k, cx, cy, X, Y, flag);
    sig0C[k] = atCentroid(SIGOI, k, cx, cy, X, Y, flag);
  }
  Real EK[144], ADQ[36];
  const Real THN[4] = {TH, TH, TH, TH};
  // The stiffness is formed again just for its ADQ; EK is not used further.
  if (flag >= 0) DFQA31(EK, ADQ, E, X, Y, THN, IELVRS, ID, IWR, IPSW, flag);
  if (flag < 0) return fail();
  Real d15[15];
  std::copy(V, V + 12, d15);
  // C's displacements follow from its condensed equilibrium, d_C = -ADQ V, with no load at C
  // itself.
  for (int k = 0; k < 3; ++k) {
    d15[12 + k] = 0.0;
    for (int j = 0; j < 12; ++j) d15[12 + k] -= ADQ[k + 3 * j] * V[j];
  }
  // The last coordinate is taken as the remainder, so that the three add up to one despite the
  // rounding of a third.
  const Real third = numcon.third(), L[3] = {third, third, numcon.one() - third - third};
  Real sig[4][3], g[4][2];
  for (int t = 0; t < 4; ++t) {
    const SubTriangle s = subTriangle(X, Y, cx, cy, t);
    const int u = (t + 1) % 4;
    Real B[27], R[9], eps[3] = {0, 0, 0};
    DFTB30(B, R, s.X, s.Y, L[0], L[1], L[2], IVAR);
    for (int j = 0; j < 9; ++j)
      for (int r = 0; r < 3; ++r) eps[r] += B[r + 3 * j] * d15[s.freedom[j]];
    if (IPO <= 2)
      for (int r = 0; r < 3; ++r) eps[r] -= L[0] * EPSOI[r + 3 * t] + L[1] * EPSOI[r + 3 * u] + L[2] * eps0C[r];
    // Initial strains have been subtracted before the product with E, while initial stresses are
    // added after it; IPO = 2 passes both tests.
    for (int r = 0; r < 3; ++r) {
      sig[t][r] = E[r] * eps[0] + E[r + 3] * eps[1] + E[r + 6] * eps[2];
      if (IPO >= 2) sig[t][r] += L[0] * SIGOI[r + 3 * t] + L[1] * SIGOI[r + 3 * u] + L[2] * sig0C[r];
    }
    g[t][0] = L[0] * s.X[0] + L[1] * s.X[1] + L[2] * s.X[2];
    g[t][1] = L[0] * s.Y[0] + L[1] * s.Y[1] + L[2] * s.Y[2];
  }
  // The bilinear fit through the four mid-points of neighbouring centroids.
  Real M[16], MI[16], S[4][3];
  // The order of the rows matters, because INVA30 refuses a negative determinant. For the unit
  // square starting at (0,0) and running along x, the points are (2/3,1/3), (2/3,2/3), (1/3,2/3),
  // (1/3,1/3) and the determinant is +1/81; starting one row later would turn its sign.
  for (int t = 0; t < 4; ++t) {
    const int u = (t + 1) % 4;
    const Real px = (g[t][0] + g[u][0]) / 2, py = (g[t][1] + g[u][1]) / 2;
    M[t] = 1.0;
    M[t + 4] = px;
    M[t + 8] = py;
    M[t + 12] = px * py;
    for (int r = 0; r < 3; ++r) S[t][r] = (sig[t][r] + sig[u][r]) / 2;
  }
  INVA30(MI, M, IWR, flag);
  if (flag < 0) return fail();
  const Real px[5] = {X[0], X[1], X[2], X[3], cx}, py[5] = {Y[0], Y[1], Y[2], Y[3], cy};
  for (int r = 0; r < 3; ++r) {
    Real a[4];
    for (int i = 0; i < 4; ++i)
      a[i] = MI[i] * S[0][r] + MI[i + 4] * S[1][r] + MI[i + 8] * S[2][r] + MI[i + 12] * S[3][r];
    for (int n = 0; n < 5; ++n) {
      // The shear component is evaluated at C for all five points, so it is constant over the
      // element, while the two direct stresses vary.
      const int at = r == 2 ? 4 : n;
      SIGMA[r + 3 * n] = a[0] + a[1] * px[at] + a[2] * py[at] + a[3] * px[at] * py[at];
    }
  }
  if (IPSW >= 2) traceLine(IWR, " LEAVING SUBROUTINE DFQA32");
  if (IPSW >= 3) {
    traceReals(IWR, "     STRESS VECTOR      : ", {SIGMA, 15});
    traceInt(IWR, "     IERR               : ", IERR);
  }
}

// Corner forces from distributed loads: IOP 0 and -2 load all four triangles with intensities
// given at the corners, IOP 1 loads one side. Any other IOP returns zero forces without an error.
// ADQ must come from DFQA31 for the same element.
void DFQA33(Real* F, const Real* X, const Real* Y, const Real* PX, const Real* PY, Real TH,
            const Real* ADQ, Int INOD, Int JNOD, Int IOP, Int IELVRS, Int ID, Int IWR, Int IPSW,
            Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
    const Real p[4] = {PX[0], PX[1], PY[0], PY[1]};
    traceReals(IWR, "PX(1),PX(2),PY(1),PY(2)= ", p);
    traceInt(IWR, "      INOD = ", INOD);
    traceInt(IWR, "      JNOD = ", JNOD);
    traceInt(IWR, "       IOP = ", IOP);
    traceInt(IWR, "        ID = ", ID);
    traceInt(IWR, "       IWR = ", IWR);
    traceInt(IWR, "      IPSW = ", IPSW);
  };
  IERR = 0;
  std::fill(F, F + 12, 0.0);
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFQA33");
  }
  if (IPSW >= 8) inputBlock();
  Real F15[15] = {}, A = 0.0, cx = 0.0, cy = 0.0;
  Int flag = centroid(X, Y, A, cx, cy) ? 0 : -1;
  auto add = [&](const SubTriangle& s, const Real* Ft) {
    for (int i = 0; i < 9; ++i) F15[s.freedom[i]] += Ft[i];
  };
  Real Ft[9];
  // The empty branch skips the loading when the centroid failed; the error is set further down, so
  // the closing trace is still written.
  if (flag < 0) {
  } else if (IOP == 0 || IOP == -2) {
    Real pxc = 0.0, pyc = 0.0;
    DFQI30(pxc, cx, cy, PX, X, Y, flag);
    DFQI30(pyc, cx, cy, PY, X, Y, flag);
    for (int t = 0; t < 4 && flag >= 0; ++t) {
      const int u = (t + 1) % 4;
      const SubTriangle s = subTriangle(X, Y, cx, cy, t);
      const Real px[3] = {PX[t], PX[u], pxc}, py[3] = {PY[t], PY[u], pyc};
      DFTA33(Ft, s.X, s.Y, px, py, TH, 1, 2, IOP, IELVRS, ID, IWR, IPSW, flag);
      add(s, Ft);
    }
  } else if (IOP == 1) {
    // Side k from corner k to k + 1 is named (k + 1, k); no other pair names a side.
    const Int k = JNOD;
    // k % 4 + 1 closes the ring: side 4 is named INOD = 1, JNOD = 4 and belongs to sub-triangle 3,
    // whose first two nodes are corners 4 and 1. PX and PY hold just two values in this case.
    if (k >= 1 && k <= 4 && INOD == k % 4 + 1) {
      const SubTriangle s = subTriangle(X, Y, cx, cy, static_cast<int>(k - 1));
      const Real px[3] = {PX[0], PX[1], 0.0}, py[3] = {PY[0], PY[1], 0.0};
      DFTA33(Ft, s.X, s.Y, px, py, TH, 1, 2, 1, IELVRS, ID, IWR, IPSW, flag);
      add(s, Ft);
    } else {
      flag = -1;
      traceLine(IWR, "");
      traceLine(IWR, " *** ERROR RETURN FROM DFQA33 ***");
      traceInt(IWR, "     ERROR FLAG =", flag);
      traceLine(IWR, "     THE NODES DO NOT NAME A SIDE OF THE ELEMENT");
      inputBlock();
    }
  }
  if (flag < 0) {
    IERR = -1;
  } else {
    carryToCorners(F, F15, ADQ);
  }
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE DFQA33");
  }
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "F(1)...F(5)= ", {F, 5});
    traceReals(IWR, "       F(6)= ", {F + 5, 1});
    traceLine(IWR, kUnderscores);
  }
}

// Corner forces equivalent to initial strains given at the corners, formed triangle by triangle
// and then condensed with DFQA31's ADQ. F stays zero on failure.
void DFQA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, const Real* TH,
            const Real* ADQ, Int IELVRS, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  std::fill(F, F + 12, 0.0);
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFQA34");
  }
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
    traceReals(IWR, "E0.........= ", {EPS0, 12});
  }
  Real F15[15] = {}, A = 0.0, cx = 0.0, cy = 0.0, eps0C[3] = {}, tC = 0.0;
  Int flag = centroid(X, Y, A, cx, cy) ? 0 : -1;
  if (flag >= 0) {
    for (int k = 0; k < 3; ++k) eps0C[k] = atCentroid(EPS0, k, cx, cy, X, Y, flag);
    DFQI30(tC, cx, cy, TH, X, Y, flag);
  }
  for (int t = 0; t < 4 && flag >= 0; ++t) {
    const int u = (t + 1) % 4;
    const SubTriangle s = subTriangle(X, Y, cx, cy, t);
    Real e0[9], Ft[9];
    for (int r = 0; r < 3; ++r) {
      // Nodal strains of the triangle in its own node order: corner t, corner u, then C.
      e0[r] = EPS0[r + 3 * t];
      e0[r + 3] = EPS0[r + 3 * u];
      e0[r + 6] = eps0C[r];
    }
    // The thickness interpolated to C is used for all four triangles. DFTA34 reports no flag, so
    // once the loop has started it runs through all of them.
    DFTA34(Ft, E, s.X, s.Y, e0, tC, IELVRS, 0, IWR, IPSW);
    for (int i = 0; i < 9; ++i) F15[s.freedom[i]] += Ft[i];
  }
  if (flag < 0)
    IERR = -1;
  else
    carryToCorners(F, F15, ADQ);
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE DFQA34");
  }
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "F(1)..F(12)= ", {F, 12});
    traceLine(IWR, kUnderscores);
  }
}

}  // namespace pelmox
