// The constant-strain membrane triangle (see the header). The shape functions' derivatives of
// corners 1 and 2 are b_i, c_i with the signed doubled area D; those of corner 3 are minus
// their sums, and every matrix or vector entry of corner 3 is built likewise.
#include "elements/zorvu/membrane_triangle.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::kHyphens;
using zorvu::kUnderscores;
using zorvu::traceLine;
using zorvu::traceReals;

// The sign carries the numbering direction: corners (0,0), (1,0), (0,1) give +1, and the same
// corners taken clockwise give -1. Callers that accept both directions take the absolute value for
// the area and the signed value for the derivatives.
Real doubledArea(const Real* X, const Real* Y) {
  return (Y[1] - Y[2]) * X[0] + (Y[2] - Y[0]) * X[1] + (Y[0] - Y[1]) * X[2];
}

// Derivatives b1, b2, c1, c2 of the triangle with signed doubled area D.
struct Derivatives {
  Real b[2], c[2];
};
// Numerators and D change sign together when the numbering is reversed, so b and c do not depend
// on its direction. D must not be zero; each caller tests the area first. For (0,0), (1,0), (0,1),
// D = 1 gives b = (-1, 1) and c = (-1, 0), the slopes of 1-x-y and x.
Derivatives derivatives(const Real* X, const Real* Y, Real D) {
  return {{(Y[1] - Y[2]) / D, (Y[2] - Y[0]) / D}, {(X[2] - X[1]) / D, (X[0] - X[2]) / D}};
}

// Row and column count from 1 and E is stored by columns, so e(E, 1, 3) is E[6].
Real e(const Real* E, int i, int j) { return E[(i - 1) + 3 * (j - 1)]; }


void labelledLine(Int unit, std::string_view a, Real v1, std::string_view b, Real v2,
                  std::string_view c, Real v3) {
  const std::string sa(a), sb(b), sc(c);
  const FmtItem items[] = {FmtItem(sa), FmtItem(v1), FmtItem(sb), FmtItem(v2), FmtItem(sc), FmtItem(v3)};
  traceLine(unit, zorvu::formatLine("(A,1PE13.5,A,1PE13.5,A,1PE13.5)", items));
}

// Serves both the entry trace and the error return of CSTA35, so a refused triangle is reported
// with its data even when tracing is off.
void cstaInputBlock(Int IWR, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP) {
  traceLine(IWR, "     WITH INPUT PARAMETERS:");
  traceReals(IWR, "     X-COORD= ", {X, 3});
  traceReals(IWR, "     Y-COORD= ", {Y, 3});
  traceReals(IWR, "     TH     = ", {&TH, 1});
  traceReals(IWR, "     RHO    = ", {&RHO, 1});
  traceInt(IWR, "     LUMP   = ", LUMP);
}

}  // namespace

void CSTA31(Real* EK, const Real* E, const Real* X, const Real* Y, Real TH, Int ID, Int IWR,
            Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    traceLine(IWR, "");
    traceInt(IWR, " Entering CSTA31 for element", ID);
    traceReals(IWR, "     Element thickness  :", {&TH, 1});
    traceLine(IWR, "     Corner coordinates :");
    labelledLine(IWR, "     X1 =", X[0], "   X2 =", X[1], "   X3 =", X[2]);
    labelledLine(IWR, "     Y1 =", Y[0], "   Y2 =", Y[1], "   Y3 =", Y[2]);
    traceLine(IWR, "     Elasticity matrix  :");
    for (int i = 1; i <= 3; ++i) labelledLine(IWR, "     ", e(E, i, 1), " ", e(E, i, 2), " ", e(E, i, 3));
  }
  // IERR is captured by reference, so its value at the time of the call decides: after a refusal
  // the matrix is not printed, because EK has not been filled.
  auto leave = [&] {
    if (IPSW > 2 && IERR >= 0) {
      traceLine(IWR, "     Element stiffness matrix :");
      PRMT30(EK, 6, 6, " EK ", IWR);
    }
    if (IPSW >= 2) traceInt(IWR, " Leaving CSTA31 for element", ID);
  };
  const Real D = doubledArea(X, Y);
  auto len2 = [&](int i, int j) {
    return (X[i] - X[j]) * (X[i] - X[j]) + (Y[i] - Y[j]) * (Y[i] - Y[j]);
  };
  // Squared length and area have the same dimension, so the tests below do not depend on the unit
  // of length. A longest side of 10 with height 1 has A = 5 and L2 = 100: 100A = 500 passes the
  // error test, but 8A = 40 brings the warning.
  const Real L2 = std::max({len2(1, 2), len2(0, 1), len2(2, 0)});
  const Real A = std::fabs(D) * numcon.half();
  if (!(numcon.word(42) * A - L2 > 0.0)) {  // also a NaN coordinate
    IERR = -1;
    traceLine(IWR, " *** ERROR Return from CSTA31 ***");
    traceInt(IWR, "     Error flag =", IERR);
    const std::string a("     Element"), b("   in error.");
    const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
    traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
    return leave();
  }
  IERR = 0;
  if (numcon.word(10) * A - L2 <= 0.0) {
    IERR = 1;
    if (IPSW >= 0) {
      traceLine(IWR, " *** WARNING from CSTA31 ***");
      traceInt(IWR, "     The shape may be critical for element", ID);
    }
  }
  // D cannot be zero here, because A has passed a strict test against L2.
  const Derivatives d = derivatives(X, Y, D);
  // Upper triangle of the corner-1/2 block (freedoms 0..3 = ux1, uy1, ux2, uy2).
  Real k[4][4] = {};
  // The third strain is the shear strain, c times ux plus b times uy, which brings in the mixed
  // products. Only the upper triangle of E is read.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const Real bi = d.b[i], ci = d.c[i], bj = d.b[j], cj = d.c[j];
      k[2 * i][2 * j] = e(E, 1, 1) * bi * bj + e(E, 1, 3) * (bi * cj + ci * bj) + e(E, 3, 3) * ci * cj;
      k[2 * i][2 * j + 1] =
          e(E, 1, 2) * bi * cj + e(E, 1, 3) * bi * bj + e(E, 2, 3) * ci * cj + e(E, 3, 3) * ci * bj;
      k[2 * i + 1][2 * j + 1] =
          e(E, 2, 2) * ci * cj + e(E, 2, 3) * (ci * bj + bi * cj) + e(E, 3, 3) * bi * bj;
    }
  // The (uy_i, ux_j) entries are the (ux_j, uy_i) ones.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) k[2 * i + 1][2 * j] = k[2 * j][2 * i + 1];
  // Rows 4 and 5 stay unset in columns 0 to 3. The final copy reads r <= c, and it must not be
  // changed to read below the diagonal.
  Real full[6][6];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) full[r][c] = k[r][c];
  // A rigid shift produces no force, so in each row the entries of one direction add up to zero:
  // that of ux3 is minus those of ux1 and ux2. The block of corner 3 with itself applies this
  // twice, and the signs cancel to a plain sum.
  for (int r = 0; r < 4; ++r)
    for (int a = 0; a < 2; ++a) full[r][4 + a] = -k[r][a] - k[r][2 + a];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      full[4 + a][4 + b] = k[a][b] + k[a][2 + b] + k[2 + a][b] + k[2 + a][2 + b];
  const Real f = TH * A;
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r <= c; ++r) {
      const Real v = full[r][c] * f;
      EK[r + 6 * c] = v;
      EK[c + 6 * r] = v;
    }
  leave();
}

void CSTA35(Real* EM, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP, Int IWR, Int IPSW,
            Int& IERR) {
  auto outputBlock = [&] {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "     MASS MATRIX : ");
    PRMT30(EM, 6, 6, "  EM ", IWR);
    traceInt(IWR, "     IERR   = ", IERR);
    traceLine(IWR, kHyphens);
  };
  if (IPSW >= 2) {
    traceLine(IWR, kHyphens);
    traceLine(IWR, " ENTERING SUBROUTINE CSTA35");
    cstaInputBlock(IWR, X, Y, TH, RHO, LUMP);
  }
  // The area keeps its sign here, so a clockwise triangle that CSTA31 accepts is refused. The
  // negated test below also refuses a NaN coordinate.
  const Real A = doubledArea(X, Y) * numcon.half();
  if (!(A > 0.0)) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM CSTA35");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    cstaInputBlock(IWR, X, Y, TH, RHO, LUMP);
    traceLine(IWR, " LEAVING SUBROUTINE CSTA35");
    outputBlock();
    return;
  }
  IERR = 0;
  const Real m = A * RHO * TH;
  for (int i = 0; i < 36; ++i) EM[i] = 0.0;
  if (LUMP <= 0) {
    // With m = 12 the off-diagonal entry is 1 and the diagonal 2, so each row sums to 4, the same
    // third of the mass that the lumped branch puts on the diagonal.
    const Real off = m * numcon.sixth() * numcon.half();
    // Starting at c % 2 and stepping by 2 joins freedoms of the same direction: column 3 (uy2)
    // gets rows 1, 3 and 5.
    for (int c = 0; c < 6; ++c)
      for (int r = c % 2; r < 6; r += 2) EM[r + 6 * c] = r == c ? 2.0 * off : off;
  } else {
    for (int i = 0; i < 6; ++i) EM[i + 6 * i] = m * numcon.third();
  }
  if (IPSW >= 2) traceLine(IWR, " LEAVING SUBROUTINE CSTA35");
  if (IPSW >= 3) outputBlock();
}

void CSTA32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS :");
    traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(E, 3, 3, IWR);
    traceReals(IWR, "     X                  : ", {X, 3});
    traceReals(IWR, "     Y                  : ", {Y, 3});
    traceReals(IWR, "     V                  : ", {V, 6});
    traceReals(IWR, "     EPSOI( 1)-EPSOI( 6): ", {EPSOI, 6});
    traceReals(IWR, "     EPSOI( 7)-EPSOI( 9): ", {EPSOI + 6, 3});
    traceReals(IWR, "     SIGOI( 1)-SIGOI( 6): ", {SIGOI, 6});
    traceReals(IWR, "     SIGOI( 7)-SIGOI( 9): ", {SIGOI + 6, 3});
    traceInt(IWR, "     IPO                : ", IPO);
    traceInt(IWR, "     ID                 : ", ID);
    traceInt(IWR, "     IWR                : ", IWR);
    traceInt(IWR, "     IPSW               : ", IPSW);
  };
  if (IPSW >= 2) {
    traceLine(IWR, kHyphens);
    traceLine(IWR, " ENTERING SUBROUTINE CSTA32");
    inputBlock();
  }
  Real eps0[3] = {0, 0, 0}, sig0[3] = {0, 0, 0};
  // Cleared before the area test, so an error return leaves a zero stress vector instead of old
  // values.
  for (int k = 0; k < 3; ++k) SIG[k] = 0.0;
  const Real D = doubledArea(X, Y);
  // This limit is absolute, not relative to the side lengths as in CSTA31, and it applies to twice
  // the area. Either numbering direction passes; a NaN does not.
  if (!(std::fabs(D) >= numcon.word(40))) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM CSTA32");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE CSTA32");
    return;
  }
  IERR = 0;
  const Derivatives d = derivatives(X, Y, D);
  Real EB[3][6];
  for (int i = 0; i < 2; ++i) {
    const Real b = d.b[i], c = d.c[i];
    EB[0][2 * i] = e(E, 1, 1) * b + e(E, 1, 3) * c;
    EB[1][2 * i] = e(E, 1, 2) * b + e(E, 2, 3) * c;
    EB[2][2 * i] = e(E, 1, 3) * b + e(E, 3, 3) * c;
    EB[0][2 * i + 1] = e(E, 1, 2) * c + e(E, 1, 3) * b;
    EB[1][2 * i + 1] = e(E, 2, 2) * c + e(E, 2, 3) * b;
    EB[2][2 * i + 1] = e(E, 2, 3) * c + e(E, 3, 3) * b;
  }
  for (int r = 0; r < 3; ++r)
    for (int a = 0; a < 2; ++a) EB[r][4 + a] = -EB[r][a] - EB[r][2 + a];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) SIG[r] += EB[r][c] * V[c];
  const Real third = numcon.third();
  // IPO 2 satisfies both tests, so initial strains and stresses then act together. The mean of the
  // corners is the centroid value of a linear field: 3, 6 and 9 give 6.
  if (IPO <= 2)
    for (int k = 0; k < 3; ++k) eps0[k] = (EPSOI[k] + EPSOI[k + 3] + EPSOI[k + 6]) * third;
  if (IPO >= 2)
    for (int k = 0; k < 3; ++k) sig0[k] = (SIGOI[k] + SIGOI[k + 3] + SIGOI[k + 6]) * third;
  for (int k = 0; k < 3; ++k) {
    // Unlike the products above, this reads whole rows of E, so its lower triangle must be filled
    // as well.
    sig0[k] = sig0[k] - (E[k] * eps0[0] + E[k + 3] * eps0[1]) - E[k + 6] * eps0[2];
    SIG[k] += sig0[k];
  }
  if (IPSW >= 2) traceLine(IWR, " LEAVING SUBROUTINE CSTA32");
  if (IPSW >= 3) {
    traceReals(IWR, "     STRESS VECTOR      : ", {SIG, 3});
    traceInt(IWR, "     IERR               : ", IERR);
  }
}

void CSTA33(Real* F, const Real* X, const Real* Y, Real PX, Real PY, Int I, Int J, Int IOP, Int ID,
            Int IWR, Int IPSW) {
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE CSTA33");
  }
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
    traceReals(IWR, "PX         = ", {&PX, 1});
    traceReals(IWR, "PY         = ", {&PY, 1});
    traceInt(IWR, "I          = ", I);
    traceInt(IWR, "J          = ", J);
    traceInt(IWR, "IOP        = ", IOP);
    traceInt(IWR, "ID         = ", ID);
    traceInt(IWR, "IWR        = ", IWR);
    traceInt(IWR, "IPSW       = ", IPSW);
  }
  if (IOP > 0) {
    // A third of the whole load goes to each corner: area 6 and PX = 2 give a = 2 and an x force
    // of 4 at every corner, 12 in total.
    const Real a = std::fabs(doubledArea(X, Y)) * numcon.half() * numcon.third();
    for (int k = 0; k < 3; ++k) {
      F[2 * k] = PX * a;
      F[2 * k + 1] = PY * a;
    }
  } else if (IOP < 0) {
    for (int k = 0; k < 6; ++k) F[k] = 0.0;
    // I and J are write positions: an edge outside the triangle gives no load.
    if (I >= 1 && I <= 3 && J >= 1 && J <= 3) {
      const Real dx = X[I - 1] - X[J - 1], dy = Y[I - 1] - Y[J - 1];
      const Real h = std::sqrt(dx * dx + dy * dy) * numcon.half();
      F[2 * I - 2] = PX * h;
      F[2 * J - 2] = PX * h;
      F[2 * I - 1] = PY * h;
      F[2 * J - 1] = PY * h;
    }
  }
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE CSTA33");
  }
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "F(1)...F(5)= ", {F, 5});
    traceReals(IWR, "       F(6)= ", {F + 5, 1});
    traceLine(IWR, kUnderscores);
  }
}

void CSTA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, Real TH) {
  const Real D = doubledArea(X, Y);
  const Real A = std::fabs(D) * numcon.half();
  if (!(A > 0.0)) {
    for (int k = 0; k < 6; ++k) F[k] = 0.0;
    return;
  }
  const Derivatives d = derivatives(X, Y, D);
  // s = E EPS0 from the upper triangle of E, as the stiffness reads it.
  Real s[3];
  s[0] = e(E, 1, 1) * EPS0[0] + e(E, 1, 2) * EPS0[1] + e(E, 1, 3) * EPS0[2];
  s[1] = e(E, 1, 2) * EPS0[0] + e(E, 2, 2) * EPS0[1] + e(E, 2, 3) * EPS0[2];
  s[2] = e(E, 1, 3) * EPS0[0] + e(E, 2, 3) * EPS0[1] + e(E, 3, 3) * EPS0[2];
  for (int i = 0; i < 2; ++i) {
    F[2 * i] = d.b[i] * s[0] + d.c[i] * s[2];
    F[2 * i + 1] = d.c[i] * s[1] + d.b[i] * s[2];
  }
  // An initial strain loads the element with forces that balance, so corner 3 takes the opposite
  // of the other two.
  F[4] = -F[0] - F[2];
  F[5] = -F[1] - F[3];
  // On the triangle (0,0), (1,0), (0,1) with TH = 2 and s = (10, 0, 0) the factor is 1, and the x
  // forces are -10, 10 and 0.
  const Real f = A * TH;
  for (int k = 0; k < 6; ++k) F[k] *= f;
}

}  // namespace pelmox
