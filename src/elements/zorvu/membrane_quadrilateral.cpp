// The 4-node membrane quadrilateral with incompatible modes (see the header). The 12 x 12
// matrix of the eight nodal freedoms and the four mode amplitudes is integrated once, upper
// triangle only; the mode columns carry the centre determinant so that a constant strain state
// leaves the modes unexcited, then the modes are condensed out in place.
#include "elements/zorvu/membrane_quadrilateral.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_lu.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::kHyphens;
using zorvu::kUnderscores;
using zorvu::traceLine;
using zorvu::traceReals;

// Natural coordinates of the corners, anticlockwise from (-1, -1). The index i here is also the
// index into X, Y, TH and the nodal columns, so the order of these two tables must agree with the
// node order of each of those arrays.
constexpr Real kXi[4] = {-1, 1, 1, -1};
constexpr Real kEta[4] = {-1, -1, 1, 1};


// Corner shape functions and their natural derivatives at (xi, eta); in line, so that the
// outputs not asked for (null) cost nothing.
[[gnu::always_inline]] inline void corners(Real xi, Real eta, Real* N, Real* dxi, Real* deta) {
  for (int i = 0; i < 4; ++i) {
    // Each function is a quarter of a product of two linear factors, so it is 1 at its own corner
    // and 0 at the other three. At xi = eta = 0 both factors are 1 and each function is 0.25.
    const Real a = 1.0 + xi * kXi[i], b = 1.0 + eta * kEta[i];
    if (N) N[i] = 0.25 * a * b;
    if (dxi) dxi[i] = 0.25 * kXi[i] * b;
    if (deta) deta[i] = 0.25 * kEta[i] * a;
  }
}

// The thickness from the corner values TH with the corner shape functions N at a point.
Real thicknessFrom(const Real* N, const Real* TH) { return cornerSum(N, TH[0], TH[1], TH[2], TH[3]); }

// Evaluates the corner functions for one point only. Where N is already at hand, thicknessFrom
// avoids forming it a second time.
Real thicknessAt(const Real* TH, Real xi, Real eta) {
  Real N[4];
  corners(xi, eta, N, nullptr, nullptr);
  return thicknessFrom(N, TH);
}

// B (3 x 12, column-major) at (xi, eta): nodal columns from AJI, mode columns from AJI0.
void strainMatrix(const Real* aji, const Real* aji0, Real xi, Real eta, Real* B) {
  Real dxi[4], deta[4];
  corners(xi, eta, nullptr, dxi, deta);
  for (int k = 0; k < 36; ++k) B[k] = 0.0;
  // An even column is an x freedom and fills rows xx and xy; an odd one is a y freedom and fills
  // yy and xy. The remaining word of each column stays at the zero set above.
  auto put = [&](int col, Real dx, Real dy) {
    if (col % 2 == 0) {
      B[3 * col] = dx;
      B[3 * col + 2] = dy;
    } else {
      B[3 * col + 1] = dy;
      B[3 * col + 2] = dx;
    }
  };
  for (int i = 0; i < 4; ++i) {
    // The inverse Jacobian is stored as (xi,x; xi,y; eta,x; eta,y), hence words 0 and 2 for the x
    // derivative and 1 and 3 for the y derivative. lqua34Points lays out its own copy the same
    // way.
    const Real dx = aji[0] * dxi[i] + aji[2] * deta[i];
    const Real dy = aji[1] * dxi[i] + aji[3] * deta[i];
    put(2 * i, dx, dy);
    put(2 * i + 1, dx, dy);
  }
  // Derivatives of the mode functions 1 - xi^2 and 1 - eta^2, taken through the centre's inverse
  // Jacobian. With that held constant they are odd in xi or eta, so over a symmetric Gauss rule
  // with uniform thickness they sum to zero. At the centre they vanish altogether.
  const Real p1x = -2.0 * xi * aji0[0], p1y = -2.0 * xi * aji0[1];
  const Real p2x = -2.0 * eta * aji0[2], p2y = -2.0 * eta * aji0[3];
  put(8, p1x, p1y);
  put(9, p1x, p1y);
  put(10, p2x, p2y);
  put(11, p2x, p2y);
}

// The longer diagonal at least 25 times the shorter (or a coordinate that is not a number).
bool diagonalsRejected(const Real* X, const Real* Y) {
  const Real d13 = std::hypot(X[0] - X[2], Y[0] - Y[2]);
  const Real d24 = std::hypot(X[1] - X[3], Y[1] - Y[3]);
  // The test passes only on a strict inequality: diagonals of 1 and 25 give 25 - 25 = 0 and are
  // rejected, and so are two diagonals of zero length.
  return !(numcon.word(42) * numcon.quarter() * std::min(d13, d24) - std::max(d13, d24) > 0.0);
}

bool ruleCount(Int n, Int low, Int high) { return n >= low && n <= high; }

// The spans are four words long whatever n is, so each caller must supply arrays of four even for
// the 2-point rule, and must have limited n to 4 beforehand.
void gauss(Int n, Real* x, Real* w) { GAUS30(std::span<Real>(x, 4), std::span<Real>(w, 4), n); }

// Prints n numbered values on one line. The format string is grown to n label and value pairs, and
// the labels are completed before the first item is built from them, so that no string moves
// afterwards. With n = 4 and the stem TH the labels end in TH1 = to TH4 =.
void labelledReals(Int unit, std::string_view first, std::string_view rest, const Real* v, int n) {
  std::string fmt = "(A,1PE13.5";
  for (int k = 1; k < n; ++k) fmt += ",A,1PE13.5";
  fmt += ")";
  std::vector<std::string> labels;
  labels.reserve(static_cast<std::size_t>(n));
  std::vector<FmtItem> items;
  for (int k = 0; k < n; ++k) {
    labels.push_back(std::string(k == 0 ? first : rest) + std::to_string(k + 1) + " =");
  }
  for (int k = 0; k < n; ++k) {
    items.emplace_back(labels[static_cast<std::size_t>(k)]);
    items.emplace_back(v[k]);
  }
  traceLine(unit, zorvu::formatLine(fmt, items));
}

}  // namespace

// Interpolates the three components of an initial strain or stress from the corner values to one
// point. LQUA32 calls it for each of its stress points and passes its own IPSW on, so inputs are
// traced from level 4 and results from level 5.
void ISQU30(Real* SO, const Real* VNOD, Real XI, Real ETA, Int IWR, Int IPSW) {
  if (IPSW >= 4) {
    for (int i = 0; i < 3; ++i) traceLine(IWR, "");
    traceLine(IWR, " ENTERING SUBROUTINE ISQU30 ");
    traceReals(IWR, "NODAL VALUES OF INITIAL STRAIN OR STRESS:", {VNOD, 12});
    traceReals(IWR, "NORMALIZED COORDINATES: XI=", {&XI, 1});
    traceReals(IWR, "ETA=", {&ETA, 1});
    traceInt(IWR, "IW=", IWR);
    traceInt(IWR, "IPSW=", IPSW);
  }
  Real N[4];
  corners(XI, ETA, N, nullptr, nullptr);
  interpolateCorners(SO, VNOD, N);
  if (IPSW >= 5) {
    traceLine(IWR, "CALCULATED VALUES : ");
    traceReals(IWR, "SO : ", {SO, 3});
    traceLine(IWR, " LEAVING SUBROUINTE ISQU30 ");
  }
}

namespace {

// No corner of the element X, Y has a negative Jacobian determinant.
bool cornerDeterminantsPass(const Real* X, const Real* Y) {
  // The determinant of a four-node quadrilateral is linear in xi and eta, so its smallest value
  // lies at a corner; if no corner is negative, no interior point is. Exactly zero passes. JALQ30
  // gets 0 as last argument where only the determinant is used, and 1 where the inverse is read.
  Real aji[4], detj = 0.0;
  for (int c = 0; c < 4; ++c) {
    JALQ30(aji, X, Y, kXi[c], kEta[c], detj, 0);
    if (detj < 0.0) return false;
  }
  return true;
}

// Adds to K (12 x 12: the eight corner freedoms, then the four modes) the upper triangle of the
// stiffness of the NXI x NETA rule in the columns from FIRST on: 0 forms every block, 8 only the
// corner-mode coupling and the mode block. Every word formed gets the same operations in the same
// order whatever FIRST is.
[[gnu::hot]] void integrateUpperTriangle(Real* K, const Real* E, const Real* X, const Real* Y,
                                         const Real* TH, Int NXI, Int NETA, int first) {
  Real gx[4], wx[4], ge[4], we[4], aji[4], aji0[4], detj = 0.0, detj0 = 0.0;
  gauss(NXI, gx, wx);
  gauss(NETA, ge, we);
  // The centre's inverse and determinant serve the mode columns at each Gauss point, so they are
  // formed once ahead of the loop.
  JALQ30(aji0, X, Y, 0.0, 0.0, detj0, 1);
  Real B[36], D[36];
  for (Int p = 0; p < NXI; ++p)
    for (Int q = 0; q < NETA; ++q) {
      const Real xi = gx[p], eta = ge[q], w = wx[p] * we[q];
      JALQ30(aji, X, Y, xi, eta, detj, 1);
      const Real t = thicknessAt(TH, xi, eta);
      strainMatrix(aji, aji0, xi, eta, B);
      for (int j = first; j < 12; ++j) {
        // The determinant goes with the column: a nodal column takes the point's own, a mode
        // column the centre's. Thus the coupling block above the diagonal is weighted with detj0.
        // Forming it from the nodal columns below the diagonal would weight it with detj and break
        // the cancellation for constant strain.
        const Real s = (j < 8 ? detj : detj0) * t;
        for (int r = 0; r < 3; ++r)
          D[3 * j + r] = (E[r] * B[3 * j] + E[r + 3] * B[3 * j + 1] + E[r + 6] * B[3 * j + 2]) * s;
      }
      // Rows start at 0 even when first is 8, so the coupling block (rows 0 to 7, columns 8 to 11)
      // is complete. The result is added, so K must come in zeroed.
      for (int j = first; j < 12; ++j)
        for (int i = 0; i <= j; ++i)
          K[i + 12 * j] += w * (B[3 * i] * D[3 * j] + B[3 * i + 1] * D[3 * j + 1] + B[3 * i + 2] * D[3 * j + 2]);
    }
}

// A1 := K_ci K_ii^-1 from the upper triangle of K's coupling and mode blocks. False when K_ii
// cannot be inverted (SINV12 reports anything but 0).
bool condensationMatrix(const Real* K, Real* A1) {
  // K's lower triangle may still be empty here, so the mode block is mirrored from the upper one:
  // kii(2,1) is read from K(9,10).
  Real kii[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      kii[i + 4 * j] = i > j ? K[(8 + j) + 12 * (8 + i)] : K[(8 + i) + 12 * (8 + j)];
  Int e = 0;
  SINV12(kii, 4, numcon.word(33), e);
  if (e != 0) return false;
  // After SINV12 kii holds the inverse. The mode amplitudes that make the mode forces vanish are
  // -A1^T u for nodal displacements u, which is why the users of A1 subtract its products.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 8; ++i) {
      Real s = 0.0;
      for (int k = 0; k < 4; ++k) s += K[i + 12 * (8 + k)] * kii[k + 4 * j];
      A1[i + 8 * j] = s;
    }
  return true;
}

}  // namespace

// Gives A1 alone, without forming the nodal stiffness and without printing error lines. The checks
// and flags are those of LQUA31: -1 for shape or rule, -2 for a negative corner determinant, -3
// for a mode block that cannot be inverted. A1 is left untouched on failure.
void lquaCondensation(Real* A1, const Real* E, const Real* X, const Real* Y, const Real* TH,
                      Int NXI, Int NETA, Int& IERR) {
  IERR = 0;
  if (diagonalsRejected(X, Y) || !ruleCount(NXI, 2, 4) || !ruleCount(NETA, 2, 4)) {
    IERR = -1;
    return;
  }
  if (!cornerDeterminantsPass(X, Y)) {
    IERR = -2;
    return;
  }
  Real K[144] = {};
  // Starting at column 8 forms 9 + 10 + 11 + 12 = 42 of the 78 upper-triangle words, which is all
  // that condensationMatrix reads.
  integrateUpperTriangle(K, E, X, Y, TH, NXI, NETA, 8);
  if (!condensationMatrix(K, A1)) IERR = -3;
}

// Checks shape, rule and corner determinants, integrates the 12 x 12 matrix, then condenses the
// modes. EK is written only after the mode block has been inverted, so a failure leaves it as it
// came in. A1 must be kept for LQUA35 and LQUA32, which recover the mode part from it.
void LQUA31(Real* EK, Real* A1, const Real* E, const Real* X, const Real* Y, const Real* TH, Int ID,
            Int NXI, Int NETA, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    for (int i = 0; i < 3; ++i) traceLine(IWR, "");
    traceInt(IWR, " ENTERING LQUA31 FOR ELEMENT ", ID);
    traceLine(IWR, "     ELEMENT THICKNESS   :");
    labelledReals(IWR, "       TH", "    TH", TH, 4);
    traceLine(IWR, "     NODAL POINT COORDINATES  :");
    labelledReals(IWR, "       X", "    X", X, 4);
    labelledReals(IWR, "       Y", "    Y", Y, 4);
    traceLine(IWR, "     ELASTICITY MATRIX   :");
    for (int i = 0; i < 3; ++i) {
      // E is stored by columns, so a printed row takes every third word.
      const Real row[3] = {E[i], E[i + 3], E[i + 6]};
      traceReals(IWR, "     ", {row, 3});
    }
  }
  // Sets IERR before the report, which prints it. The error report appears whatever IPSW is; only
  // the leaving line depends on it.
  auto failure = [&](Int flag) {
    IERR = flag;
    zorvu::elementErrorReport(IWR, "LQUA31", IERR, ID);
    if (IPSW >= 2) {
      for (int i = 0; i < 3; ++i) traceLine(IWR, "");
      const std::string a(" LEAVING LQUA31 FOR ELEMENT "), b(" :");
      const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
      traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
    }
  };
  IERR = 0;
  Real K[144] = {};
  if (diagonalsRejected(X, Y)) {
    traceLine(IWR, "     ILLEGAL ELEMENT SHAPE ");
    traceLine(IWR, "     THE LONGEST DIAGONAL > 25 TIMES THE SHORTEST ONE");
    return failure(-1);
  }
  // The Gauss rules serve 2 to 4 points: any other count would read past them.
  if (!ruleCount(NXI, 2, 4) || !ruleCount(NETA, 2, 4)) {
    const std::string a("     ILLEGAL NUMBER OF GAUSS POINTS, NXI ="), b("  NETA =");
    const FmtItem items[] = {FmtItem(a), FmtItem(NXI), FmtItem(b), FmtItem(NETA)};
    traceLine(IWR, zorvu::formatLine("(A,I6,A,I6)", items));
    return failure(-1);
  }
  if (!cornerDeterminantsPass(X, Y)) {
    traceLine(IWR, "     ILLEGAL ELEMENT SHAPE ");
    traceLine(IWR, "     DETJ =< 0 AT A NODE ");
    return failure(-2);
  }
  integrateUpperTriangle(K, E, X, Y, TH, NXI, NETA, 0);
  // The condensation below reads rows 8 to 11 of the nodal columns, which lie under the diagonal
  // and have not been formed yet.
  for (int j = 0; j < 12; ++j)
    for (int i = j + 1; i < 12; ++i) K[i + 12 * j] = K[j + 12 * i];
  if (!condensationMatrix(K, A1)) return failure(-3);
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k <= j; ++k) {
      // One word of K_cc - A1 K_ic, with the four mode terms written out. Only k <= j is computed
      // and then stored twice, so EK is symmetric to the last bit.
      const Real v = K[k + 12 * j] - (A1[k] * K[8 + 12 * j] + A1[k + 8] * K[9 + 12 * j]) -
                     (A1[k + 16] * K[10 + 12 * j] + A1[k + 24] * K[11 + 12 * j]);
      EK[k + 8 * j] = v;
      EK[j + 8 * k] = v;
    }
  if (IPSW > 2) {
    traceLine(IWR, "     ELEMENT STIFFNESS MATRIX :");
    PRM630(EK, 8, 8, IWR);
  }
  if (IPSW >= 2) {
    for (int i = 0; i < 3; ++i) traceLine(IWR, "");
    const std::string a(" LEAVING LQUA31 FOR ELEMENT "), b(" :");
    const FmtItem items[] = {FmtItem(a), FmtItem(ID), FmtItem(b)};
    traceLine(IWR, zorvu::formatLine("(A,I8,A)", items));
  }
}

// Forms the in-plane mass (8 x 8) and the out-of-plane mass (4 x 4) by LUMP: 0 or less consistent,
// 1 row sums, 2 or more a quarter of the mass at each node. For LUMP below 2, A1 must belong to
// the same element, since the modes are condensed with it.
void LQUA35(Real* EM, Real* OOPM, const Real* A1, const Real* X, const Real* Y, const Real* THICKN,
            Real RHO, Int INT, Int LUMP, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceReals(IWR, "     X-COORD= ", {X, 4});
    traceReals(IWR, "     Y-COORD= ", {Y, 4});
    traceReals(IWR, "     THICKN = ", {THICKN, 4});
    traceReals(IWR, "     RHO    = ", {&RHO, 1});
    traceInt(IWR, "     INT    = ", INT);
    traceInt(IWR, "     LUMP   = ", LUMP);
    traceLine(IWR, "     A1-MATRIX : ");
    PRM630(A1, 8, 4, IWR);
  };
  auto outputBlock = [&] {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    traceLine(IWR, "     MASS MATRIX : ");
    PRM630(EM, 8, 8, IWR);
    traceLine(IWR, "     OUT-OF-PLANE MASS MATRIX : ");
    PRM630(OOPM, 4, 4, IWR);
    traceInt(IWR, "     IERR   = ", IERR);
    traceLine(IWR, kHyphens);
  };
  auto failure = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR RETURN FROM LQUA35");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE LQUA35");
    outputBlock();
  };
  if (IPSW >= 2) {
    traceLine(IWR, kHyphens);
    traceLine(IWR, " ENTERING SUBROUTINE LQUA35");
    inputBlock();
  }
  if (diagonalsRejected(X, Y)) return failure(-1);
  IERR = 0;
  Real aji[4], detj = 0.0;
  if (LUMP >= 2) {
    // For a quadrilateral, four times the centre determinant is the exact area. A 2 x 2 square has
    // detj = 1; with mean thickness 0.1 and RHO 10 the mass is 4 and each node gets 1 in each
    // direction. INT and the values of A1 play no part in this branch.
    JALQ30(aji, X, Y, 0.0, 0.0, detj, 0);
    const Real tm = (THICKN[0] + THICKN[1] + THICKN[2] + THICKN[3]) * numcon.quarter();
    const Real m = 4.0 * detj * RHO * tm * numcon.quarter();
    for (int k = 0; k < 64; ++k) EM[k] = 0.0;
    for (int k = 0; k < 16; ++k) OOPM[k] = 0.0;
    for (int i = 0; i < 8; ++i) EM[i + 8 * i] = m;
    for (int i = 0; i < 4; ++i) OOPM[i + 4 * i] = m;
  } else {
    // The mass rule holds at most three points a direction.
    if (!ruleCount(INT, 2, 3)) {
      traceInt(IWR, "     ILLEGAL NUMBER OF GAUSS POINTS, INT =", INT);
      return failure(-1);
    }
    Real g[4], w[4];
    gauss(INT, g, w);
    // Scalar mass of six functions, the four corner functions and the two modes. Both directions
    // share it, so it is integrated once and spread over the freedoms afterwards.
    Real m6[36] = {};
    for (Int p = 0; p < INT; ++p)
      for (Int q = 0; q < INT; ++q) {
        const Real xi = g[p], eta = g[q];
        JALQ30(aji, X, Y, xi, eta, detj, 0);
        Real f[6];
        corners(xi, eta, f, nullptr, nullptr);
        // corners fills only f[0] to f[3]. The two mode functions are zero at all four corners, so
        // the nodal freedoms remain the true corner displacements.
        f[4] = 1.0 - xi * xi;
        f[5] = 1.0 - eta * eta;
        // The modes enter here as values and not as derivatives, so all six functions take the
        // point's own determinant, unlike the mode columns of the stiffness.
        const Real s = w[p] * w[q] * RHO * thicknessAt(THICKN, xi, eta) * detj;
        for (int b = 0; b < 6; ++b)
          for (int a = 0; a <= b; ++a) m6[a + 6 * b] += s * f[a] * f[b];
      }
    // The blocks taken out below read both triangles of m6: the mode-to-node block lies under the
    // diagonal.
    for (int b = 0; b < 6; ++b)
      for (int a = b + 1; a < 6; ++a) m6[a + 6 * b] = m6[b + 6 * a];
    // Out-of-plane motion has no modes, so the corner block is its mass matrix without any
    // condensation.
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) OOPM[a + 4 * b] = m6[a + 6 * b];
    // The 12 x 12 in-plane mass: function a, direction d at freedom 2a + d (modes after the
    // nodes: mode function 4 + m/2 ... in the order alpha1..alpha4 = P1 x, P1 y, P2 x, P2 y).
    auto fn = [](int k) { return k < 8 ? k / 2 : 4 + (k - 8) / 2; };
    auto dir = [](int k) { return k % 2; };
    // Freedoms of different direction have no common mass. For r = 9, c = 3 both directions are y
    // and the word is m6(4, 1); for r = 8, c = 3 the directions differ and it is zero.
    auto m12 = [&](int r, int c) { return dir(r) == dir(c) ? m6[fn(r) + 6 * fn(c)] : 0.0; };
    Real mcc[64], mic[32], mii[16];
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 8; ++r) mcc[r + 8 * c] = m12(r, c);
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 4; ++r) mic[r + 4 * c] = m12(8 + r, c);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) mii[r + 4 * c] = m12(8 + r, 8 + c);
    Real P[64], Q[32];
    Int e = 0;
    // P = A1 M_ic. With the amplitudes -A1^T u, the condensed mass is M_cc - P - P^T + A1 M_ii
    // A1^T. The first three terms are formed in the next step.
    MULT10(A1, mic, P, 4, 8, 8, 1, e);
    if (e < 0) return failure(-2);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) EM[i + 8 * j] = mcc[i + 8 * j] - P[i + 8 * j] - P[j + 8 * i];
    // The last term in two products: first Q = M_ii A1^T (4 x 8), then A1 Q, which overwrites P.
    // EM must therefore have taken up the old P already.
    MULT10(mii, A1, Q, 4, 4, 8, 3, e);
    if (e < 0) return failure(-2);
    MULT10(A1, Q, P, 4, 8, 8, 1, e);
    if (e < 0) return failure(-2);
    for (int k = 0; k < 64; ++k) EM[k] += P[k];
    if (LUMP == 1) {
      for (int r = 0; r < 8; ++r) {
        Real s = 0.0;
        // Only columns of the row's own direction are summed. The condensation can couple x with
        // y, and such words are dropped rather than lumped. Overwriting the diagonal at once does
        // no harm, since later rows do not read this one; the other words are cleared after all
        // the sums.
        for (int c = r % 2; c < 8; c += 2) s += EM[r + 8 * c];
        EM[r + 8 * r] = s;
      }
      for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
          if (r != c) EM[r + 8 * c] = 0.0;
      // The corner functions add up to 1, so each row sum is the integral of RHO t N_r, and the
      // four together keep the element's whole mass.
      for (int r = 0; r < 4; ++r) {
        Real s = 0.0;
        for (int c = 0; c < 4; ++c) s += OOPM[r + 4 * c];
        OOPM[r + 4 * r] = s;
      }
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          if (r != c) OOPM[r + 4 * c] = 0.0;
    }
  }
  if (IPSW >= 2) traceLine(IWR, " LEAVING SUBROUTINE LQUA35");
  if (IPSW >= 3) outputBlock();
}

// Stresses at the four corners, then at the centre, one column of SIG (3 x 5) per point. IERR here
// is a count, not a flag: the number of points left out. V holds the eight nodal displacements, x
// and y alternating, and A1 must be that of the same element.
void LQUA32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* A1,
            const Real* E, const Real* X, const Real* Y, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 2) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE LQUA32");
  }
  if (IPSW >= 3) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(4) = ", {X, 4});
    traceReals(IWR, "Y(1)...Y(4) = ", {Y, 4});
    traceInt(IWR, "       IPO  = ", IPO);
    PRMT30(V, 8, 1, " V ", IWR);
    PRMT30(E, 3, 3, " E ", IWR);
    PRMT30(A1, 8, 4, "A1 ", IWR);
    if (IPO > 0) {
      PRMT30(EPSOI, 3, 4, "EPSOI", IWR);
      PRMT30(SIGOI, 3, 4, "SIGOI", IWR);
    }
  }
  IERR = 0;
  Real aji0[4], aji[4], detj0 = 0.0, detj = 0.0;
  JALQ30(aji0, X, Y, 0.0, 0.0, detj0, 1);
  // Area from the cross product of the diagonals. The 2 x 2 square about the origin gives (4 + 4)
  // / 2 = 4.
  const Real A = std::fabs(((X[0] - X[2]) * (Y[1] - Y[3]) + (X[1] - X[3]) * (Y[2] - Y[0])) * 0.5);
  const Real px[5] = {-1, 1, 1, -1, 0}, pe[5] = {-1, -1, 1, 1, 0};
  Real B[36];
  for (int p = 0; p < 5; ++p) {
    Real s0[3] = {0, 0, 0}, e0[3] = {0, 0, 0};
    // IPO 1 uses initial strains, 2 strains and stresses, 3 or more stresses only. Strains are
    // turned into a stress -E e0 within s0, so that one constant vector per point is left to add
    // at the end.
    if (IPO >= 2) ISQU30(s0, SIGOI, px[p], pe[p], IWR, IPSW);
    if (IPO == 1 || IPO == 2) {
      ISQU30(e0, EPSOI, px[p], pe[p], IWR, IPSW);
      for (int k = 0; k < 3; ++k) s0[k] = s0[k] - E[k] * e0[0] - E[k + 3] * e0[1] - E[k + 6] * e0[2];
    }
    JALQ30(aji, X, Y, px[p], pe[p], detj, 1);
    // The limit is relative to the area, so the size of the element and the units do not affect
    // it. In a parallelogram detj is A / 4 at each point.
    if (!(numcon.word(44) * detj - A >= 0.0)) {
      // The point's column of SIG keeps whatever the caller had in it, and the loop goes on with
      // the next point.
      ++IERR;
      continue;
    }
    strainMatrix(aji, aji0, px[p], pe[p], B);
    Real eps[3] = {0, 0, 0};
    for (int j = 0; j < 8; ++j) {
      for (int r = 0; r < 3; ++r) {
        Real b = B[3 * j + r];
        // Takes the mode part off the nodal column, which is the same as giving the modes the
        // amplitudes -A1^T V. At the fifth point the mode columns are zero, so the centre strain
        // comes from the nodes alone.
        for (int k = 0; k < 4; ++k) b -= B[3 * (8 + k) + r] * A1[j + 8 * k];
        eps[r] += b * V[j];
      }
    }
    for (int k = 0; k < 3; ++k)
      SIG[k + 3 * p] = s0[k] + E[k] * eps[0] + E[k + 3] * eps[1] + E[k + 6] * eps[2];
  }
  if (IPSW >= 3) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE LQUA32");
  }
  if (IPSW >= 4) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceInt(IWR, "       IERR = ", IERR);
    PRMT30(SIG, 3, 5, "SIG", IWR);
  }
}

[[gnu::hot]] void LQUA33(Real* F, const Real* X, const Real* Y, const Real* TH, Real PX, Real PY, Int I, Int J,
            Int IOP, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = 0;
  if (IOP != 0) {
    if (!lqua33Edge(F, X, Y, PX, PY, I, J, IOP)) IERR = -1;
    return;
  }
  for (int k = 0; k < 8; ++k) F[k] = 0.0;
  Real g[4], w[4], aji[4], detj = 0.0, N[4];
  // Two points a direction. For a 2 x 2 square with TH 0.5 and PX 3 each point has s = 0.5, and
  // the x forces add up to 4 x 0.5 x 3 = 6, or 1.5 per node.
  gauss(2, g, w);
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < 2; ++q) {
      JALQ30(aji, X, Y, g[p], g[q], detj, 0);
      // Zero is refused here too. On this return F holds the contributions of the points already
      // passed.
      if (!(detj > 0.0)) {
        IERR = -1;
        return;
      }
      corners(g[p], g[q], N, nullptr, nullptr);
      const Real s = thicknessFrom(N, TH) * detj;
      for (int i = 0; i < 4; ++i) {
        F[2 * i] += N[i] * PX * s;
        F[2 * i + 1] += N[i] * PY * s;
      }
    }
}

// Prepares what depends only on geometry and thickness for lqua34Forces. A bad Jacobian is
// reported through P.failed, with P.count giving the points completed before it.
[[gnu::hot]] void lqua34Points(Lqua34Points& P, const Real* X, const Real* Y, const Real* TH) {
  P.count = 0;
  P.failed = false;
  // The Jacobian in line, each word with the operations JALQ30 gives it (the side differences
  // formed once); the centre's determinant only, for its sign.
  const Real x23 = X[2] - X[3], x01 = X[0] - X[1], x21 = X[2] - X[1], x30 = X[3] - X[0];
  const Real y23 = Y[2] - Y[3], y01 = Y[0] - Y[1], y21 = Y[2] - Y[1], y30 = Y[3] - Y[0];
  Real xxi = 0.0, yxi = 0.0, xet = 0.0, yet = 0.0;
  // Besides returning the determinant it leaves the four Jacobian words in the captured variables,
  // so the inverse below must be formed before the next call. x01 and y01 run from node 2 to node
  // 1, hence their minus sign.
  auto jacobian = [&](Real xi, Real eta) {
    xxi = (x23 * (1.0 + eta) - x01 * (1.0 - eta)) / 4.0;
    yxi = (y23 * (1.0 + eta) - y01 * (1.0 - eta)) / 4.0;
    xet = (x21 * (1.0 + xi) + x30 * (1.0 - xi)) / 4.0;
    yet = (y21 * (1.0 + xi) + y30 * (1.0 - xi)) / 4.0;
    return xxi * yet - xet * yxi;
  };
  // A negative centre determinant means that the corners run clockwise. Zero is let through here,
  // while the Gauss points below demand a positive value.
  if (!(jacobian(0.0, 0.0) >= 0.0)) {
    P.failed = true;
    return;
  }
  // The 2-point rule and the corner shape functions with their natural derivatives at its
  // points, the same for every element: formed once.
  struct Rule {
    Real g[4];
    Real N[4][4], dxi[4][4], deta[4][4];  // by point, in the rule's order
  };
  static const Rule rule = [] {
    Rule r{};
    Real w[4];
    gauss(2, r.g, w);
    // Point k has xi from k / 2 and eta from k % 2, so k = 2p + q, the order of the loops below.
    // Changing one order without the other would pair a point's Jacobian with another point's
    // shape functions.
    for (int k = 0; k < 4; ++k) corners(r.g[k / 2], r.g[k % 2], r.N[k], r.dxi[k], r.deta[k]);
    return r;
  }();
  const Real* g = rule.g;
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < 2; ++q) {
      const Real detj = jacobian(g[p], g[q]);
      if (!(detj > 0.0)) {
        P.failed = true;
        return;
      }
      const Real aji[4] = {yet / detj, -xet / detj, -yxi / detj, xxi / detj};
      // As each failure returns at once, the count equals 2p + q here and also serves as the index
      // into the rule's tables.
      const int k = P.count;
      P.xi[k] = g[p];
      P.eta[k] = g[q];
      const Real *dxi = rule.dxi[k], *deta = rule.deta[k];
      // Word by word: four words cost less so than a call of the library's copy.
      Real* N = P.N[k];
      N[0] = rule.N[k][0], N[1] = rule.N[k][1], N[2] = rule.N[k][2], N[3] = rule.N[k][3];
      P.thicknessDet[k] = thicknessFrom(N, TH) * detj;
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) {
        const Real dx = aji[0] * dxi[i] + aji[2] * deta[i];
        const Real dy = aji[1] * dxi[i] + aji[3] * deta[i];
        // Both orders of the pair are kept: (dx, dy) is what an x freedom puts into the rows xx
        // and xy, (dy, dx) what a y freedom puts into yy and xy, as in strainMatrix.
        P.dxy[k][i] = Lqua34Points::Pair{dx, dy};
        P.dyx[k][i] = Lqua34Points::Pair{dy, dx};
      }
      // Raised only when all the words of the point are written, so the count covers complete
      // points.
      P.count = k + 1;
    }
}

[[gnu::hot]] void LQUA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int IWR, Int IPSW, Int& IERR) {
  Lqua34Points P;
  // Must come first: lqua34Forces takes its points, and the news of a failed Jacobian, from P.
  // IERR is not touched here but handed on to that second step.
  lqua34Points(P, X, Y, TH);
  lqua34Forces(F, E, EPSOI, P, IWR, IPSW, IERR);
}

}  // namespace pelmox
