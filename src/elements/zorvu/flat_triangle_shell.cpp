// The flat triangular shell (see the header): the plate kernels and the membrane (CSTA or DFTA)
// are formed apart in their own freedom orders and merged by SMER30 into the 18 shell freedoms.
#include "elements/zorvu/flat_triangle_shell.hpp"

#include <algorithm>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/triangle_plate_bending.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

void clear(Real* A, int n) { std::fill(A, A + n, 0.0); }

// The rz freedoms (1-based) of the three nodes.
constexpr int kDrilling[3] = {6, 12, 18};

void stiffnessInputBlock(Int IWR, Int ID, const Real* X, const Real* Y, Real TH, const Real* CT) {
  traceLine(IWR, "     WITH INPUT PARAMETERS:");
  traceInt(IWR, "     ID     = ", ID);
  traceReals(IWR, "     X      = ", {X, 3});
  traceReals(IWR, "     Y      = ", {Y, 3});
  traceReals(IWR, "     TH     = ", {&TH, 1});
  traceLine(IWR, "     CT     = ");
  for (int i = 0; i < 3; ++i) {
    const Real row[3] = {CT[i], CT[i + 3], CT[i + 6]};
    traceReals(IWR, "              ", row);
  }
}

void outputBlock(Int IWR, const Real* M, Int n, const char* title, Int IERR) {
  traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
  PRMT30(M, n, n, title, IWR);
  traceInt(IWR, "     IERR   = ", IERR);
}

}  // namespace

// Works node pair by node pair and stores entries instead of adding them. Terms that would couple
// u, v, rz with w, rx, ry are left as they are, and so are the rz rows and columns when EKM has
// two freedoms a node. The caller must therefore clear EK first, as FTRS31 and FTRS35 do.
void SMER30(Int NENOD, Int NB, const Real* EKB, Int NM, const Real* EKM, Int NT, Real* EK, Int IWR,
            Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceInt(IWR, "     NENOD  = ", NENOD);
    traceInt(IWR, "     NB     = ", NB);
    traceInt(IWR, "     NM     = ", NM);
    if (NB > 0) PRMT30(EKB, NB, NB, "EKB", IWR);
    if (NM > 0) PRMT30(EKM, NM, NM, "EKM", IWR);
  };
  if (IPSW >= 3) traceLine(IWR, " ENTERING SUBROUTINE SMER30");
  if (IPSW >= 4) inputBlock();
  // The counts are tested before NENOD serves as a divisor. With the triangle's NB 9 and NT 18, a
  // membrane order of 6 or 9 gives sums of 15 or 18, so both pass.
  if (std::min({NENOD, NB, NM, NT}) <= 0)
    IERR = -1;
  else if (NT < NB + NM)
    IERR = -2;
  else
    IERR = 0;
  // The rows and columns reached must lie inside the declared orders.
  if (IERR == 0) {
    // The quotient selects the membrane layout: 6 / 3 = 2 means u, v and 9 / 3 = 3 means u, v, rz.
    // Another quotient is refused because the copy loops handle just these two.
    const Int m = NM / NENOD;
    if (m < 2 || m > 3 || 6 * NENOD > NT || 3 * NENOD > NB || m * NENOD > NM) IERR = -1;
  }
  if (IERR < 0) {
    traceLine(IWR, " *** ERROR RETURN FROM SMER30");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE SMER30");
    if (IPSW >= 5) outputBlock(IWR, EK, NT, "EK", IERR);
    return;
  }
  const Int m = NM / NENOD;
  // One-based access to column-major storage; each matrix keeps its own order as column stride.
  auto ek = [&](Int r, Int c) -> Real& { return EK[(r - 1) + NT * (c - 1)]; };
  auto ekm = [&](Int r, Int c) { return EKM[(r - 1) + NM * (c - 1)]; };
  auto ekb = [&](Int r, Int c) { return EKB[(r - 1) + NB * (c - 1)]; };
  for (Int j = 1; j <= NENOD; ++j)
    for (Int i = 1; i <= NENOD; ++i) {
      // Zero-based offsets of the node pair in EK. For j = 2 and m = 3, r is 6: membrane rows 4,
      // 5, 6 go to EK rows 7, 8, 12 and bending rows 4, 5, 6 to rows 9, 10, 11.
      const Int r = 6 * (j - 1), c = 6 * (i - 1);
      for (Int a = 1; a <= 2; ++a)
        for (Int b = 1; b <= 2; ++b) ek(r + a, c + b) = ekm(m * (j - 1) + a, m * (i - 1) + b);
      if (m == 3) {
        for (Int b = 1; b <= 2; ++b) {
          ek(r + 6, c + b) = ekm(3 * j, m * (i - 1) + b);
          ek(r + b, c + 6) = ekm(m * (j - 1) + b, 3 * i);
        }
        ek(r + 6, c + 6) = ekm(3 * j, 3 * i);
      }
      for (Int a = 1; a <= 3; ++a)
        for (Int b = 1; b <= 3; ++b) ek(r + 2 + a, c + 2 + b) = ekb(3 * (j - 1) + a, 3 * (i - 1) + b);
    }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE SMER30");
  if (IPSW >= 5) outputBlock(IWR, EK, NT, "EK", IERR);
}

// Runs the plate kernel, then the membrane kernel, and merges both at the end. EK is cleared first
// and stays untouched until the merge succeeds, so an error return leaves it zero.
void FTRS31(const Real* X, const Real* Y, Real TH, const Real* CT, Real SINGK, Real* EK, Int IELVRS,
            Int ID, Int IPSW, Int IWR, Int& IERR) {
  if (IPSW > 2) traceLine(IWR, " ENTERING SUBROUTINE FTRS31");
  if (IPSW > 3) stiffnessInputBlock(IWR, ID, X, Y, TH, CT);
  IERR = 0;
  clear(EK, 324);
  Real DT[9], EKB[81] = {}, EKM[81] = {};
  // The plate needs the elasticity integrated over the thickness, CT TH^3 / 12, while the membrane
  // kernels take CT and TH separately. TH = 2 gives a factor of 8 / 12.
  const Real cube = TH * TH * TH / 12.0;
  for (int k = 0; k < 9; ++k) DT[k] = CT[k] * cube;
  auto fail = [&] {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM FTRS31");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    traceInt(IWR, "     ELEMENT ID = ", ID);
    stiffnessInputBlock(IWR, ID, X, Y, TH, CT);
    traceLine(IWR, " LEAVING SUBROUTINE FTRS31");
    outputBlock(IWR, EK, 18, "EK", IERR);
  };
  Int flag = 0;
  // Just three coordinates are passed, which relies on node 1 at the origin and node 2 on the x
  // axis.
  TRPL31(X[1], X[2], Y[2], DT, EKB, IPSW, IWR, flag);
  if (flag < 0) return fail();
  const Int NM = IELVRS != 0 ? 9 : 6;
  if (IELVRS != 0)
    DFTA31(EKM, CT, X, Y, TH, IELVRS, ID, IWR, IPSW, flag);
  else
    CSTA31(EKM, CT, X, Y, TH, ID, IWR, IPSW, flag);
  if (flag < 0) return fail();
  // A positive membrane flag is a warning: it is handed to the caller while the merge goes on. It
  // must be saved here because SMER30 reuses the same flag.
  if (flag > 0) IERR = flag;
  SMER30(3, 9, EKB, NM, EKM, 18, EK, IWR, IPSW, flag);
  if (flag < 0) return fail();
  if (IELVRS == 0 || optionDigit(IELVRS, 2) >= 3) {
    // These six diagonal terms belong to rx and ry of the three nodes; the w diagonals (0, 3, 6)
    // are left out because they have another unit.
    const Real k = SINGK * std::min({EKB[1 + 9 * 1], EKB[2 + 9 * 2], EKB[4 + 9 * 4], EKB[5 + 9 * 5],
                                     EKB[7 + 9 * 7], EKB[8 + 9 * 8]});
    // Must follow SMER30, which would otherwise overwrite the block for a nine-freedom membrane.
    // Here the rz-to-rz terms are replaced, while the coupling of rz to u and v stays. Each row
    // sums to k - k/2 - k/2 = 0, so equal rz at all nodes meets no resistance from this block.
    for (int a : kDrilling)
      for (int b : kDrilling) EK[(a - 1) + 18 * (b - 1)] = a == b ? k : -numcon.half() * k;
  }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE FTRS31");
  if (IPSW >= 5) outputBlock(IWR, EK, 18, "EK", IERR);
}

bool tieTriangleDrillingToMembrane(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH) {
  // b and c are the x and y gradients of the linear shape functions times twice the area, twoA.
  const Real b[3] = {Y[1] - Y[2], Y[2] - Y[0], Y[0] - Y[1]}, c[3] = {X[2] - X[1], X[0] - X[2], X[1] - X[0]};
  const Real twoA = b[0] * X[0] + b[1] * X[1] + b[2] * X[2];
  // The negated test also turns away a NaN area, before anything is divided by it or added to EK.
  if (!(twoA > 0.0)) return false;
  // Check with corners (0,0), (1,0), (0,1) and a rotation t: u3 = -t and v2 = t each contribute
  // t/2, and the three rz = t take away t, so g·q = 0.
  Real g[18] = {};
  for (int k = 0; k < 3; ++k) {
    g[6 * k] = -c[k] / (2 * twoA);     // u: -du/dy / 2
    g[6 * k + 1] = b[k] / (2 * twoA);  // v: dv/dx / 2
    g[6 * k + 5] = -1.0 / 3.0;         // rz
  }
  const Real kd = CT[8] * TH * twoA / 2;
  // g is zero but on u, v and rz: the update touches those 9 x 9 terms only.
  static constexpr int kTied[9] = {0, 1, 5, 6, 7, 11, 12, 13, 17};
  // This adds to EK, so it has to come after FTRS31, which clears the matrix. The product g g'
  // keeps EK symmetric.
  for (int j : kTied)
    for (int i : kTied) EK[i + 18 * j] += kd * g[i] * g[j];
  return true;
}

// Integrates the plate mass in the nine deflection amplitudes, carries it over to the bending
// freedoms with T, then either merges it with the membrane mass or keeps scaled diagonals. EM is
// written only after the kernels have succeeded.
void FTRS35(Real* EM, Real XL2, Real XL3, Real YL3, Real TH, Int IELVRS, Int ID, Real RHO, Int LUMP,
            Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    const Real xs[2] = {XL2, XL3};
    traceReals(IWR, "     XL2, XL3 = ", xs);
    traceReals(IWR, "          YL3 = ", {&YL3, 1});
    traceReals(IWR, "           TH = ", {&TH, 1});
    traceReals(IWR, "          RHO = ", {&RHO, 1});
    traceInt(IWR, "         LUMP = ", LUMP);
    traceInt(IWR, "          IWR = ", IWR);
    traceInt(IWR, "         IPSW = ", IPSW);
    traceInt(IWR, "         IERR = ", IERR);
  };
  if (IPSW >= 1) traceLine(IWR, " ENTERING SUBROUTINE FTRS35");
  if (IPSW >= 2) inputBlock();
  auto leave = [&] {
    if (IPSW >= 1) traceLine(IWR, " LEAVING SUBROUTINE FTRS35");
    if (IPSW >= 3) {
      traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
      traceLine(IWR, "     MASS MATRIX : ");
      PRMT30(EM, 18, 18, "EM", IWR);
      traceInt(IWR, "     IERR   = ", IERR);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR FROM SUBROUTINE FTRS35 ***");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    traceInt(IWR, "ELEMENT ID = ", ID);
    leave();
  };
  IERR = 0;
  clear(EM, 324);
  Real EMM[81] = {}, T[81] = {}, Mg[81] = {}, Mb[81] = {}, HC[27], HH[27], ANP[9];
  const Real X[3] = {0.0, XL2, XL3}, Y[3] = {0.0, 0.0, YL3};
  const Int NM = IELVRS != 0 ? 9 : 6;
  Int flag = 0;
  if (IELVRS != 0)
    DFTA35(EMM, X, Y, TH, RHO, LUMP, IELVRS, ID, IWR, IPSW, flag);
  else
    CSTA35(EMM, X, Y, TH, RHO, LUMP, IWR, IPSW, flag);
  if (flag < 0) return fail(-1);
  if (!(XL2 * YL3 > 0.0)) return fail(-2);
  TRPH30(XL2, XL3, YL3, HC, HH, IPSW, IWR, flag);
  if (flag < 0) return fail(-1);
  // T: bending freedoms -> the nine deflection amplitudes.
  T[0 + 9 * 0] = T[1 + 9 * 3] = T[2 + 9 * 6] = 1.0;
  for (int j = 0; j < 9; ++j)
    for (int a = 0; a < 3; ++a) {
      // Rows 4 to 6 of T come from HC and rows 7 to 9 from HH; the first three rows pick out w of
      // each node.
      T[3 + a + 9 * j] = HC[a + 3 * j];
      T[6 + a + 9 * j] = HH[a + 3 * j];
    }
  // Seven-point rule of degree 5 (NUMCON words 25, 86 to 91).
  const Real a1 = numcon.word(89), b1 = numcon.word(90), w1 = numcon.word(91);
  const Real a2 = numcon.word(86), b2 = numcon.word(87), w2 = numcon.word(88);
  const Real points[7][3] = {{numcon.third(), numcon.third(), numcon.word(25)},
                             {a1, b1, w1}, {b1, b1, w1}, {b1, a1, w1},
                             {b2, b2, w2}, {a2, b2, w2}, {b2, a2, w2}};
  for (const auto& p : points) {
    TRPS30(p[0], p[1], ANP, ID, IWR, IPSW, flag);
    if (flag < 0) return fail(-1);
    // Point weight times triangle area times mass per unit area.
    const Real s = p[2] * numcon.half() * XL2 * YL3 * TH * RHO;
    for (int b = 0; b < 9; ++b)
      for (int a = 0; a < 9; ++a) Mg[a + 9 * b] += s * ANP[a] * ANP[b];
  }
  flag = 0;
  MCON11(T, Mg, Mb, 9, 9, flag);
  if (flag < 0) return fail(-1);
  if (LUMP <= 0) {
    SMER30(3, 9, Mb, NM, EMM, 18, EM, IWR, IPSW, flag);
    if (flag < 0) return fail(-1);
    return leave();
  }
  // One-based shell places of the membrane freedoms in kernel order; the nine-value list adds rz
  // as 6, 12, 18.
  static constexpr int kFtrsMembrane[6] = {1, 2, 7, 8, 13, 14};
  static constexpr int kFtasMembrane[9] = {1, 2, 6, 7, 8, 12, 13, 14, 18};
  const int* places = IELVRS != 0 ? kFtasMembrane : kFtrsMembrane;
  // A step of 19 walks the diagonal of an 18 x 18 matrix: place 7 gives 6 * 19 = 114 = 6 + 18 * 6.
  for (int k = 0; k < NM; ++k) EM[(places[k] - 1) * 19] = EMM[k * (NM + 1)];
  // Entries 0, 30 and 60 are the w diagonals of Mb. The factor makes their sum equal the element
  // mass: mass 6 with diagonals 1, 1, 1 gives f = 2. The rotational diagonals are scaled by the
  // same factor.
  const Real f = numcon.half() * TH * RHO * std::abs(XL2 * YL3) / (Mb[0] + Mb[30] + Mb[60]);
  static constexpr int kBending[9] = {3, 4, 5, 9, 10, 11, 15, 16, 17};
  for (int k = 0; k < 9; ++k) EM[(kBending[k] - 1) * 19] = f * Mb[k * 10];
  leave();
}

void FTRS36(const Real* X, const Real* Y, const Real* SM, Real* EKT, Int IPSW, Int IWR, Int& IERR) {
  if (IPSW >= 2) traceLine(IWR, " ENTERING SUBROUTINE FTRS36");
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceReals(IWR, "     X      = ", {X, 3});
    traceReals(IWR, "     Y      = ", {Y, 3});
    traceReals(IWR, "     SM      = ", {SM, 3});
    PRMT30(EKT, 18, 18, "EKT", IWR);
  };
  if (IPSW >= 3) inputBlock();
  // The gradients below divide by X(2) and Y(3): the local frame must hold node 2 right of
  // node 1 and node 3 above them.
  if (!(X[1] > 0.0) || !(Y[2] > 0.0)) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM FTRS36");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE FTRS36");
    return;
  }
  IERR = 0;
  const Real A = numcon.half() * X[1] * Y[2];
  // Constant gradients of the linear shape functions. Each set sums to zero, so a rigid
  // translation gets no force. For X = (0, 2, 0) and Y(3) = 1 they are (-0.5, 0.5, 0) and (-1, 0,
  // 1).
  const Real dx[3] = {-1.0 / X[1], 1.0 / X[1], 0.0};
  const Real dy[3] = {(X[2] - X[1]) / (X[1] * Y[2]), -X[2] / (X[1] * Y[2]), 1.0 / Y[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) {
      // SM is already per unit length, so only the area enters and no thickness.
      const Real g = A * (SM[0] * dx[i] * dx[j] + SM[1] * dy[i] * dy[j] +
                          SM[2] * (dx[i] * dy[j] + dy[i] * dx[j]));
      for (int d = 0; d < 3; ++d) {
        const int r = 6 * i + d, c = 6 * j + d;
        EKT[r + 18 * c] += g;
        // The lower term is copied from the updated upper one, not added to, so EKT must arrive
        // symmetric: a differing lower value would be lost.
        if (i != j) EKT[c + 18 * r] = EKT[r + 18 * c];
      }
    }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE FTRS36");
  if (IPSW >= 5) outputBlock(IWR, EKT, 18, "EKT", IERR);
}

}  // namespace pelmox
