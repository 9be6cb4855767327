// The membrane triangle with drilling freedoms (see the header). Every entry of N is a polynomial
// in the area coordinates taken as independent; its value and its three partial derivatives give
// N and, through dLm/dx = bm/2A and dLm/dy = cm/2A, the exact strains B.
#include "elements/zorvu/drilling_triangle.hpp"

#include <algorithm>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// A polynomial in (L1, L2, L3) at a point: value and partial derivatives.
struct Term {
  Real v = 0.0, d[3] = {0.0, 0.0, 0.0};
  // The factor f has to be constant over the triangle, such as a side projection b or c: value and
  // derivatives are scaled alike and no product-rule term is added.
  void add(const Term& t, Real f) {
    v += f * t.v;
    for (int m = 0; m < 3; ++m) d[m] += f * t.d[m];
  }
};

// b and c hold the Y and X differences of the side opposite each corner, and twoA is twice the
// signed area, positive for anticlockwise corners. Corners (0,0), (1,0), (0,1) give b = (-1, 1,
// 0), c = (-1, 0, 1) and twoA = 1.
struct Geometry {
  Real b[3], c[3], twoA;
};
// Makes no shape check: flat corners come back with twoA 0, so the shape must be tested before
// anything is divided by it.
Geometry geometry(const Real* X, const Real* Y) {
  Geometry g{{Y[1] - Y[2], Y[2] - Y[0], Y[0] - Y[1]}, {X[2] - X[1], X[0] - X[2], X[1] - X[0]}, 0.0};
  g.twoA = g.b[0] * X[0] + g.b[1] * X[1] + g.b[2] * X[2];
  return g;
}

// The displacement terms u (U[k]) and v (V[k]) of each freedom k at the point.
void fieldTerms(Term* U, Term* V, const Geometry& g, Real L1, Real L2, Real L3, Int IVAR) {
  const Real L[3] = {L1, L2, L3};
  const Real h = numcon.half();
  for (int k = 0; k < 9; ++k) U[k] = V[k] = Term{};
  for (int i = 0; i < 3; ++i) {
    U[3 * i].v = V[3 * i + 1].v = L[i];
    U[3 * i].d[i] = V[3 * i + 1].d[i] = 1.0;
  }
  // The levels nest: each lower IVAR keeps the terms of the one above and adds its own. With IVAR
  // 3 or more the rotation columns stay zero, so rz moves nothing.
  const bool quadratic = IVAR <= 2, cubic = IVAR <= 1, corrected = IVAR <= 0;
  if (!quadratic) return;
  Term D, Ehat;  // the correction's multipliers of S
  const int edges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  for (const auto& e : edges) {
    const int i = e[0], j = e[1], k = e[2];
    // P and F vanish at the corners and on the other two edges, so the rotations bend an edge
    // without moving its ends. At the middle of edge i-j, L[i] = L[j] = 0.5 gives P = 0.125 and F
    // = 0. At L[i] = 0.75, L[j] = 0.25, F is -0.046875.
    Term P, F;
    P.v = h * L[i] * L[j];
    P.d[i] = h * L[j];
    P.d[j] = h * L[i];
    // For IVAR 2 F stays zero, so the calls below that add F change nothing and the edge keeps its
    // quadratic part alone.
    if (cubic) {
      F.v = h * L[i] * L[j] * (L[j] - L[i]);
      F.d[i] = h * (L[j] * L[j] - 2.0 * L[i] * L[j]);
      F.d[j] = h * (2.0 * L[i] * L[j] - L[i] * L[i]);
    }
    // Q = P (rzi - rzj) - F (rzi + rzj), times bk in u and ck in v.
    U[3 * i + 2].add(P, g.b[k]);
    U[3 * i + 2].add(F, -g.b[k]);
    U[3 * j + 2].add(P, -g.b[k]);
    U[3 * j + 2].add(F, -g.b[k]);
    V[3 * i + 2].add(P, g.c[k]);
    V[3 * i + 2].add(F, -g.c[k]);
    V[3 * j + 2].add(P, -g.c[k]);
    V[3 * j + 2].add(F, -g.c[k]);
    // D and Ehat collect a share from each edge, which is why the correction that uses them has to
    // wait until this loop has ended.
    D.add(F, g.b[k] / g.twoA);
    Ehat.add(F, g.c[k] / g.twoA);
  }
  if (!corrected) return;
  // D S and E S with S = sum (bi uyi - ci uxi).
  for (int i = 0; i < 3; ++i) {
    // Under a rigid rotation of 1 (ux = -y, uy = x, rz = 1) S is 2 twoA, so D S adds 2 F bk summed
    // over the edges. The rotation terms gave -2 F bk, the P parts having cancelled, so only the
    // linear field remains; v works the same way with ck.
    U[3 * i].add(D, -g.c[i]);
    U[3 * i + 1].add(D, g.b[i]);
    V[3 * i].add(Ehat, -g.c[i]);
    V[3 * i + 1].add(Ehat, g.b[i]);
  }
}

const std::string kUnderscores(100, '_');

void pairLine(Int IWR, const char* a, Real v1, const char* b, Real v2, const char* c, Real v3) {
  const std::string sa(a), sb(b), sc(c);
  const FmtItem items[] = {FmtItem(sa), FmtItem(v1), FmtItem(sb), FmtItem(v2), FmtItem(sc), FmtItem(v3)};
  traceLine(IWR, zorvu::formatLine("(A,1PE13.5,A,1PE13.5,A,1PE13.5)", items));
}

}  // namespace

// The remainder drops the digits above the wanted one and the division those below: for 3210 and n
// = 2, 3210 % 1000 = 210 and 210 / 100 = 2. A negative code gives digits of zero or below.
Int optionDigit(Int IELVRS, int n) {
  Int p = 1;
  for (int k = 0; k < n; ++k) p *= 10;
  return (IELVRS % (10 * p)) / p;
}

// IRULE is written back clamped, so callers pass a local copy; a digit of 0 therefore means the
// one-point rule. The weights exclude the area, which the caller multiplies in. Entries past NPTS
// stay zero.
void DFTI30(Real* PTS, Real* W, Int& NPTS, Int& IRULE) {
  IRULE = std::clamp<Int>(IRULE, 1, 4);
  for (int k = 0; k < 14; ++k) PTS[k] = 0.0;
  for (int k = 0; k < 7; ++k) W[k] = 0.0;
  auto point = [&](int p, Real l1, Real l2, Real w) {
    PTS[p] = l1;
    PTS[p + 7] = l2;
    W[p] = w;
  };
  switch (IRULE) {
    case 1:
      NPTS = 1;
      point(0, numcon.third(), numcon.third(), 1.0);
      break;
    case 2:
      NPTS = 3;
      // DFTA32 relies on this order when it extrapolates to the corners: middle of side 1-2, then
      // 2-3, then 3-1.
      point(0, 0.5, 0.5, numcon.third());
      point(1, 0.0, 0.5, numcon.third());
      point(2, 0.5, 0.0, numcon.third());
      break;
    case 3:
      NPTS = 4;
      point(0, numcon.third(), numcon.third(), -0.5625);
      point(1, 0.6, 0.2, 0.5208333333333334);
      point(2, 0.2, 0.6, 0.5208333333333334);
      point(3, 0.2, 0.2, 0.5208333333333334);
      break;
    default: {
      NPTS = 7;
      const Real a1 = 0.0597158717, b1 = 0.4701420641, a2 = 0.7974269853, b2 = 0.1012865073;
      const Real w1 = 0.1323941527, w2 = 0.1259391805;
      point(0, numcon.third(), numcon.third(), 0.225);
      point(1, a1, b1, w1);
      point(2, b1, a1, w1);
      point(3, b1, b1, w1);
      point(4, a2, b2, w2);
      point(5, b2, a2, w2);
      point(6, b2, b2, w2);
    }
  }
}

// Keeps just the values of the field terms. The area enters them only through the correction for
// IVAR 0 and below.
void DFTN30(Real* N, const Real* X, const Real* Y, Real L1, Real L2, Real L3, Int IVAR) {
  Term U[9], V[9];
  fieldTerms(U, V, geometry(X, Y), L1, L2, L3, IVAR);
  for (int k = 0; k < 9; ++k) {
    N[2 * k] = U[k].v;
    N[2 * k + 1] = V[k].v;
  }
}

// Applies the chain rule to the derivatives from fieldTerms. Dividing by twoA makes a triangle of
// non-zero area a precondition, which is not tested here.
void DFTB30(Real* B, Real* R, const Real* X, const Real* Y, Real L1, Real L2, Real L3, Int IVAR) {
  const Geometry g = geometry(X, Y);
  Term U[9], V[9];
  fieldTerms(U, V, g, L1, L2, L3, IVAR);
  auto dx = [&](const Term& t) { return (t.d[0] * g.b[0] + t.d[1] * g.b[1] + t.d[2] * g.b[2]) / g.twoA; };
  auto dy = [&](const Term& t) { return (t.d[0] * g.c[0] + t.d[1] * g.c[1] + t.d[2] * g.c[2]) / g.twoA; };
  for (int k = 0; k < 9; ++k) {
    B[3 * k] = dx(U[k]);
    B[3 * k + 1] = dy(V[k]);
    B[3 * k + 2] = dy(U[k]) + dx(V[k]);
    R[k] = 0.0;
  }
  // R does not depend on the point, so it is the same at each integration point; when it stays
  // zero, the penalty in DFTA31 drops out.
  if (IVAR <= 0) return;
  const Real fourA = 2.0 * g.twoA;
  for (int i = 0; i < 3; ++i) {
    R[3 * i] = -g.c[i] / fourA;
    R[3 * i + 1] = g.b[i] / fourA;
    R[3 * i + 2] = numcon.third();
  }
}

// Tests the shape first, then sums over the integration points with the hundreds digit choosing
// the field and the thousands digit the rule. Both the refusal and the normal end go through
// leave, so the closing trace is printed either way.
void DFTA31(Real* EK, const Real* E, const Real* X, const Real* Y, Real TH, Int IELVRS, Int ID,
            Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    for (int i = 0; i < 3; ++i) traceLine(IWR, "");
    traceInt(IWR, " ENTERING DFTA31 FOR ELEMENT ", ID);
    traceLine(IWR, "");
    traceReals(IWR, "     ELEMENT THICKNESS  :", {&TH, 1});
    traceLine(IWR, "");
    traceLine(IWR, "     CORNER COORDINATES :");
    pairLine(IWR, "     X1 =", X[0], "    X2 =", X[1], "    X3 =", X[2]);
    pairLine(IWR, "     Y1 =", Y[0], "    Y2 =", Y[1], "    Y3 =", Y[2]);
    traceLine(IWR, "");
    traceLine(IWR, "     ELASTICITY MATRIX  :");
    // E is column-major, so E[i], E[i + 3], E[i + 6] print row i.
    for (int i = 0; i < 3; ++i) pairLine(IWR, "     ", E[i], " ", E[i + 3], " ", E[i + 6]);
  }
  auto leave = [&] {
    if (IPSW > 2) {
      traceLine(IWR, "");
      traceLine(IWR, "");
      traceLine(IWR, "     ELEMENT STIFFNESS MATRIX :");
      PRMT30(EK, 9, 9, " EK ", IWR);
    }
    if (IPSW >= 2) {
      traceLine(IWR, "");
      traceInt(IWR, " LEAVING DFTA31 FOR ELEMENT ", ID);
    }
  };
  IERR = 0;
  for (int k = 0; k < 81; ++k) EK[k] = 0.0;
  auto len2 = [&](int i, int j) {
    return (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]);
  };
  // The square of the longest side is the measure for the area, which makes both shape tests
  // independent of the element's size.
  const Real L2 = std::max(std::max(len2(1, 2), len2(0, 1)), len2(2, 0));
  const Real A = numcon.half() * ((Y[2] - Y[0]) * X[1] + (Y[0] - Y[1]) * X[2] + (Y[1] - Y[2]) * X[0]);
  // Legs 1 and 60 give A = 30 and L2 = 3601: 100A is 3000, so the triangle is refused. A negative
  // A fails as well.
  if (!(numcon.word(42) * A - L2 > 0.0)) {  // also a NaN coordinate
    IERR = -1;
    traceLine(IWR, "");
    traceLine(IWR, " *** ERROR RETURN FROM DFTA31 ***");
    traceInt(IWR, "     ERROR FLAG =", IERR);
    const std::string a("     ELEMENT "), b(" IN ERROR");
    const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
    traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
    traceLine(IWR, "     THE SHAPE OF THE ELEMENT IS UNACCEPTABLE");
    return leave();
  }
  // A warning only: the stiffness is still formed and IERR stays 1. Legs 10 and 1 give A = 5 and
  // L2 = 101, where 16A = 80 falls short but 100A = 500 passes.
  if (numcon.two() * numcon.word(10) * A - L2 <= 0.0) {
    IERR = 1;
    if (IPSW >= 0) {
      traceLine(IWR, "");
      traceLine(IWR, " *** WARNING FROM DFTA31 ***");
      traceInt(IWR, "     THE SHAPE MAY BE CRITICAL FOR ELEMENT ", ID);
    }
  }
  const Int IVAR = optionDigit(IELVRS, 2);
  Int IRULE = optionDigit(IELVRS, 3), NPTS = 0;
  Real PTS[14], W[7], B[27], R[9];
  DFTI30(PTS, W, NPTS, IRULE);
  for (int p = 0; p < NPTS; ++p) {
    const Real l1 = PTS[p], l2 = PTS[p + 7];
    DFTB30(B, R, X, Y, l1, l2, numcon.one() - l1 - l2, IVAR);
    // The weights sum to 1, so the penalty adds up to 1e-12 E33 TH A whatever the rule. With the
    // linear field it is the sole source of stiffness in the rz rows.
    const Real c = W[p] * TH * A, gamma = E[8] * c * 1.0e-12;
    Real EB[27];  // E B
    for (int j = 0; j < 9; ++j)
      for (int r = 0; r < 3; ++r)
        EB[r + 3 * j] = E[r] * B[3 * j] + E[r + 3] * B[3 * j + 1] + E[r + 6] * B[3 * j + 2];
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 9; ++i)
        EK[i + 9 * j] += c * (B[3 * i] * EB[3 * j] + B[3 * i + 1] * EB[3 * j + 1] +
                              B[3 * i + 2] * EB[3 * j + 2]) +
                         gamma * R[i] * R[j];
  }
  // Both triangles from the upper one, so the matrix is exactly symmetric.
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < j; ++i) EK[j + 9 * i] = EK[i + 9 * j];
  leave();
}

void DFTA35(Real* EM, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP, Int IELVRS, Int ID,
            Int IWR, Int IPSW, Int& IERR) {
  // Cleared before the shape test, so that a refused element hands back a zero matrix.
  for (int k = 0; k < 81; ++k) EM[k] = 0.0;
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFTA35");
  }
  const Int IVAR = optionDigit(IELVRS, 0);
  Int IRULE = optionDigit(IELVRS, 3), NPTS = 0;
  const Real A = numcon.half() * ((Y[2] - Y[0]) * X[1] + (Y[0] - Y[1]) * X[2] + (Y[1] - Y[2]) * X[0]);
  // Clockwise corners would give a mass of the opposite sign: refused before it is formed.
  if (!(A > 0.0)) {
    IERR = -1;
    traceLine(IWR, "");
    traceLine(IWR, " *** ERROR RETURN FROM DFTA35 ***");
    traceInt(IWR, "     ERROR FLAG =", IERR);
    const std::string a("     ELEMENT "), b(" IN ERROR");
    const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
    traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
    traceLine(IWR, "     THE SHAPE OF THE ELEMENT IS UNACCEPTABLE");
    return;
  }
  IERR = 0;
  const Real m = A * TH * RHO;
  Real PTS[14], W[7], N[18];
  DFTI30(PTS, W, NPTS, IRULE);
  for (int p = 0; p < NPTS; ++p) {
    const Real l1 = PTS[p], l2 = PTS[p + 7];
    DFTN30(N, X, Y, l1, l2, numcon.one() - l1 - l2, IVAR);
    const Real c = W[p] * m;
    if (LUMP >= 1) {
      // Takes only the diagonal of N^T N; the translations are rescaled after the loop, the
      // rotation entries stay as integrated.
      for (int k = 0; k < 9; ++k) EM[k + 9 * k] += c * (N[2 * k] * N[2 * k] + N[2 * k + 1] * N[2 * k + 1]);
    } else {
      for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i)
          EM[i + 9 * j] += c * (N[2 * i] * N[2 * j] + N[2 * i + 1] * N[2 * j + 1]);
    }
  }
  if (LUMP >= 1) {
    for (int d = 0; d < 2; ++d) {
      // Entry k of the diagonal sits at 10 k, so d = 0 sums the ux entries and d = 1 the uy
      // entries. With the linear field and the mid-side rule each is m / 6, the sum m / 2 and the
      // factor 2, leaving m / 3 per corner.
      const Real sum = EM[d * 10] + EM[(3 + d) * 10] + EM[(6 + d) * 10];
      for (int i = 0; i < 3; ++i) EM[(3 * i + d) * 10] *= m / sum;
    }
  }
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE DFTA35");
  }
}

}  // namespace pelmox
