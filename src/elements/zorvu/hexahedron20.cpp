// The 20-node hexahedron's stiffness and mass (see the header). D·B is formed once per point
// for all 60 freedoms and reused for the 210 upper blocks; fixed-size storage only. The fast
// way of the stiffness (ihexStiffnessByRows) adds each point's terms row by row, two words at
// a time, into a row-ordered copy of the upper blocks: the same sums in the same order.
#include "elements/zorvu/hexahedron20.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/objective_axes.hpp"
#include "elements/zorvu/quadratic_solid_stresses.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

namespace {

constexpr int kNodes = 20;
constexpr int kWords = 1890;

// Index of the first word of block (i, j), j >= i, 0-based nodes.
int blockStart(int i, int j) { return 9 * (i * kNodes - i * (i - 1) / 2 + (j - i)); }

// Cartesian derivatives of the 20 functions at a point and its integration factor w·DETJ.
struct PointDerivatives {
  Real dx[kNodes], dy[kNodes], dz[kNodes];
};

// Derivatives at (xi, eta, zeta) through JACI31; false on a Jacobian failure (IERR set).
bool cartesian(Real xi, Real eta, Real zeta, const Real* XG, const Real* YG, const Real* ZG,
               Int IEL, Int IW, Int IPSW, Int& IERR, PointDerivatives& p, Real& detj) {
  Real dn[3][kNodes], jac[9], jaci[9];
  DSHX30(dn[0], dn[1], dn[2], xi, eta, zeta);
  JACI31(jac, jaci, detj, dn[0], dn[1], dn[2], XG, YG, ZG, IEL, kNodes, IW, IPSW, IERR);
  if (IERR < 0) return false;
  for (int k = 0; k < kNodes; ++k) {
    p.dx[k] = jaci[0] * dn[0][k] + jaci[3] * dn[1][k] + jaci[6] * dn[2][k];
    p.dy[k] = jaci[1] * dn[0][k] + jaci[4] * dn[1][k] + jaci[7] * dn[2][k];
    p.dz[k] = jaci[2] * dn[0][k] + jaci[5] * dn[1][k] + jaci[8] * dn[2][k];
  }
  return true;
}

// B column (6 strains, order xx, yy, zz, xy, yz, zx) of freedom d (0 u, 1 v, 2 w) of node k.
std::array<Real, 6> bColumn(const PointDerivatives& p, int k, int d) {
  const Real x = p.dx[k], y = p.dy[k], z = p.dz[k];
  if (d == 0) return {x, 0, 0, y, 0, z};
  if (d == 1) return {0, y, 0, x, z, 0};
  return {0, 0, z, 0, y, x};
}

// Strain rows of one part of the matrix: all six, the normal or the shear rows.
struct Rows {
  int count;
  int row[6];
};
constexpr Rows kAll{6, {0, 1, 2, 3, 4, 5}};
constexpr Rows kNormal{3, {0, 1, 2}};
constexpr Rows kShear{3, {3, 4, 5}};

// The upper part of the element matrix row by row in freedom order, for the fast way: row
// 3i + ri holds the columns 3i .. 59 of the blocks (i, j >= i), padded to whole pairs, so
// that one point's terms go into contiguous words two at a time. It stands in for EK over the
// whole integration (every part adds to it), and each word receives the plain way's sums in
// the plain way's order.
constexpr int kFreedoms = 3 * kNodes;
constexpr int rowLength(int i) { return (kFreedoms - 3 * i + 1) & ~1; }
constexpr int kRowWords = [] {
  int words = 0;
  for (int i = 0; i < kNodes; ++i) words += 3 * rowLength(i);
  return words;
}();

struct UpperRows {
  int start[kFreedoms];  // first word of each row
  alignas(16) Real w[kRowWords] = {};
  UpperRows() {
    int at = 0;
    for (int i = 0; i < kNodes; ++i)
      for (int ri = 0; ri < 3; ++ri, at += rowLength(i)) start[3 * i + ri] = at;
  }
  void load(const Real* EK) {
    for (int i = 0; i < kNodes; ++i)
      for (int j = i; j < kNodes; ++j)
        for (int cj = 0; cj < 3; ++cj)
          for (int ri = 0; ri < 3; ++ri)
            w[start[3 * i + ri] + 3 * (j - i) + cj] = EK[blockStart(i, j) + ri + 3 * cj];
  }
  void store(Real* EK) const {
    for (int i = 0; i < kNodes; ++i)
      for (int j = i; j < kNodes; ++j)
        for (int cj = 0; cj < 3; ++cj)
          for (int ri = 0; ri < 3; ++ri)
            EK[blockStart(i, j) + ri + 3 * cj] = w[start[3 * i + ri] + 3 * (j - i) + cj];
  }
};

// One point's terms into the rows: word (row, c) += sum over r < C of BS(r, row) DB(r, c),
// the sum from 0 in the order of r, as the plain way forms it. DB holds a zero pad column
// beyond the last freedom for the rows of odd length.
template <int C>
void addPointToRows(UpperRows& u, const Real (*bs)[kFreedoms + 2], const Real (*db)[kFreedoms + 2]) {
  for (int i = 0; i < kNodes; ++i)
    for (int ri = 0; ri < 3; ++ri) {
      const int row = 3 * i + ri;
      RealPair b[C];
#pragma GCC unroll 6
      for (int r = 0; r < C; ++r) b[r] = RealPair{bs[r][row], bs[r][row]};
      Real* to = u.w + u.start[row];
      const int length = rowLength(i);
#pragma GCC unroll 2
      for (int c = 0; c < length; c += 2) {
        RealPair s = {0.0, 0.0};
#pragma GCC unroll 6
        for (int r = 0; r < C; ++r) {
          RealPair d;
          std::memcpy(&d, db[r] + 3 * i + c, sizeof d);
          s += b[r] * d;
        }
        RealPair t;
        std::memcpy(&t, to + c, sizeof t);
        t += s;
        std::memcpy(to + c, &t, sizeof t);
      }
    }
}

// The terms of D(out, in) B(in) that the fast way forms for each freedom direction d: the
// input rows q whose B entry is not a structural zero of bColumn (u: xx, xy, zx; v: yy, xy, yz;
// w: zz, yz, zx). A term left out is D times a zero, +0 or -0, and a sum that starts from +0
// is the same with it or without it; with an infinite or NaN word in D every term is kept.
struct InputTerms {
  int count[3] = {};
  int q[3][6] = {};
  InputTerms(const Real* D, const Rows& in) {
    bool finite = true;
    for (int k = 0; k < 36; ++k) finite = finite && std::isfinite(D[k]);
    static constexpr bool kNonzero[3][6] = {{true, false, false, true, false, true},
                                            {false, true, false, true, true, false},
                                            {false, false, true, false, true, true}};
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < in.count; ++k)
        if (!finite || kNonzero[d][in.row[k]]) q[d][count[d]++] = k;
  }
};

// DB and BS of one point as the plain way forms them (the terms of TERMS only).
void rowsOfPoint(const PointDerivatives& p, Real f, const Real* D, const Rows& out,
                 const Rows& in, const InputTerms& terms, Real (*db)[kFreedoms + 2],
                 Real (*bs)[kFreedoms + 2]) {
  for (int k = 0; k < kNodes; ++k)
    for (int d = 0; d < 3; ++d) {
      const auto col = bColumn(p, k, d);
      const int* q = terms.q[d];
      const int count = terms.count[d];
      for (int r = 0; r < out.count; ++r) {
        const Real* Dr = D + out.row[r];
        Real s = 0.0;
        for (int t = 0; t < count; ++t) s += Dr[6 * in.row[q[t]]] * col[in.row[q[t]]];
        db[r][3 * k + d] = s;
        bs[r][3 * k + d] = f * col[out.row[r]];
      }
    }
}

// Adds over the n^3 rule w·DETJ·B(out)^T D(out, in) B(in) into EK (or, when ROWS is given,
// into its rows), B(out) and B(in) the strain rows of the two row sets.
bool integratePart(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
                   const Rows& out, const Rows& in, int n, Int IEL, Int IW, Int IPSW,
                   Int& IERR, UpperRows* rows = nullptr) {
  Real gx[4], gw[4];
  zorvu::hexGaussRule(n, gx, gw);
  std::optional<InputTerms> terms;
  if (rows) terms.emplace(D, in);
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < n; ++c) {
        PointDerivatives p;
        Real detj = 0.0;
        if (!cartesian(gx[a], gx[b], gx[c], XG, YG, ZG, IEL, IW, IPSW, IERR, p, detj)) return false;
        const Real f = gw[a] * gw[b] * gw[c] * detj;
        // DB(r, freedom) for the 3 output rows, and the scaled B rows of the input side.
        Real db[6][kFreedoms + 2], bs[6][kFreedoms + 2];
        if (rows) {
          rowsOfPoint(p, f, D, out, in, *terms, db, bs);
        } else {
          for (int k = 0; k < kNodes; ++k)
            for (int d = 0; d < 3; ++d) {
              const auto col = bColumn(p, k, d);
              for (int r = 0; r < out.count; ++r) {
                Real s = 0.0;
                for (int q = 0; q < in.count; ++q) s += D[out.row[r] + 6 * in.row[q]] * col[in.row[q]];
                db[r][3 * k + d] = s;
                bs[r][3 * k + d] = f * col[out.row[r]];
              }
            }
        }
        if (rows) {
          for (int r = 0; r < out.count; ++r) db[r][kFreedoms] = db[r][kFreedoms + 1] = 0.0;
          if (out.count == 6) {
            addPointToRows<6>(*rows, bs, db);
          } else {
            addPointToRows<3>(*rows, bs, db);
          }
          continue;
        }
        for (int i = 0; i < kNodes; ++i)
          for (int j = i; j < kNodes; ++j) {
            Real* blk = EK + blockStart(i, j);
            for (int cj = 0; cj < 3; ++cj)
              for (int ri = 0; ri < 3; ++ri) {
                Real s = 0.0;
                for (int r = 0; r < out.count; ++r) s += bs[r][3 * i + ri] * db[r][3 * j + cj];
                blk[ri + 3 * cj] += s;
              }
          }
      }
  return true;
}

// The parts of IHEX31 added into EK, the fast way through rows that stand in for EK (taken
// from EK before the first part, given back after the last, a failure too).
class StiffnessParts {
 public:
  explicit StiffnessParts(Real* EK) : EK_(EK) {
    if (ihexStiffnessByRows) rows_.load(EK_);
  }
  ~StiffnessParts() { finish(); }
  // Gives the rows back to EK (once).
  void finish() {
    if (ihexStiffnessByRows && !finished_) rows_.store(EK_);
    finished_ = true;
  }
  StiffnessParts(const StiffnessParts&) = delete;
  StiffnessParts& operator=(const StiffnessParts&) = delete;
  bool add(const Real* XG, const Real* YG, const Real* ZG, const Real* D, const Rows& out,
           const Rows& in, int n, Int IEL, Int IW, Int IPSW, Int& IERR) {
    return integratePart(EK_, XG, YG, ZG, D, out, in, n, IEL, IW, IPSW, IERR,
                         ihexStiffnessByRows ? &rows_ : nullptr);
  }

 private:
  Real* EK_;
  UpperRows rows_;
  bool finished_ = false;
};

// K_b := TM^T K_b TM for the 210 blocks in two products: TM^T times the blocks side by side
// (3 x 630), then the results stacked (630 x 3) times TM. Every word is the product of the
// block-by-block way, formed by the same routine from the same three terms.
void toGlobalAxes(Real* EK, const Real* tm, Int& IERR) {
  constexpr int kBlocks = kWords / 9, kRows = 3 * kBlocks;
  Real side[kWords], stacked[kWords], turned[kWords];
  MULT10(tm, EK, side, 3, 3, kRows, 2, IERR);
  for (int b = 0; b < kBlocks; ++b)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) stacked[(3 * b + i) + kRows * j] = side[9 * b + i + 3 * j];
  MULT10(stacked, tm, turned, 3, kRows, 3, 1, IERR);
  for (int b = 0; b < kBlocks; ++b)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) EK[9 * b + i + 3 * j] = turned[(3 * b + i) + kRows * j];
}

void coordinateLines(Int IW, std::string_view title, const Real* XG, const Real* YG,
                     const Real* ZG) {
  zorvu::traceLine(IW, title);
  for (int k = 0; k < kNodes; ++k) {
    const Real v[] = {static_cast<Real>(k + 1), XG[k], YG[k], ZG[k]};
    zorvu::traceReals(IW, "", v);
  }
}

}  // namespace

namespace zorvu {
bool hexGaussRule(Int N, Real* X, Real* W) {
  const auto& c = numcon;
  switch (N) {
    case 1:
      X[0] = 0.0, W[0] = c.word(4);
      return true;
    case 2:
      X[0] = -c.word(47), X[1] = c.word(47), W[0] = W[1] = c.word(3);
      return true;
    case 3:
      X[0] = -c.word(49), X[1] = 0.0, X[2] = c.word(49);
      W[0] = W[2] = c.word(51), W[1] = c.word(52);
      return true;
    case 4:
      X[0] = -c.word(53), X[1] = -c.word(54), X[2] = c.word(54), X[3] = c.word(53);
      W[0] = W[3] = c.word(55), W[1] = W[2] = c.word(56);
      return true;
    default:
      return false;
  }
}
}  // namespace zorvu

void IHEX31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* D, Int IEL,
            Int INT1, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceInt(IW, " ENTERING IHEX31 FOR ELEMENT ", IEL);
    coordinateLines(IW, "     NODAL POINT COORDINATES:", XG, YG, ZG);
    zorvu::traceLine(IW, "ELASTICITY MATRIX (D):");
    PRM630(D, 6, 6, IW);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN EACH DIRECTION (INT1) = ", INT1);
    zorvu::traceInt(IW, "WRITE UNIT (IW) = ", IW);
    zorvu::traceInt(IW, "PRINT SWITCH (IPSW) =", IPSW);
  }
  auto errorExit = [&] {
    zorvu::elementErrorReport(IW, "IHEX31", IERR, IEL);
    zorvu::traceInt(IW, " LEAVING IHEX31 FOR ELEMENT ", IEL);
  };
  const bool plain = INT1 >= 1 && INT1 <= 4;
  const Int p = INT1 / 10, q = INT1 % 10;
  const bool selective = INT1 > 10 && p >= 1 && p <= 4 && q >= 0 && q <= 4;
  if (!plain && !selective) {
    IERR = -1;
    return errorExit();
  }
  for (int k = 0; k < kWords; ++k) EK[k] = 0.0;
  if (plain) {
    StiffnessParts parts(EK);
    if (!parts.add(XG, YG, ZG, D, kAll, kAll, static_cast<int>(INT1), IEL, IW, IPSW, IERR))
      return errorExit();
  } else {
    Real tm[9];
    OCOR30(20, XG, YG, ZG, tm, IW, IPSW, IERR);
    if (IERR < 0) return errorExit();
    Real xl[kNodes], yl[kNodes], zl[kNodes];
    for (int k = 0; k < kNodes; ++k) {
      xl[k] = tm[0] * XG[k] + tm[3] * YG[k] + tm[6] * ZG[k];
      yl[k] = tm[1] * XG[k] + tm[4] * YG[k] + tm[7] * ZG[k];
      zl[k] = tm[2] * XG[k] + tm[5] * YG[k] + tm[8] * ZG[k];
    }
    Real td[36], work[36], dl[36];
    TDMA30(tm, td);
    MULT10(td, D, work, 6, 6, 6, 1, IERR);
    MULT10(work, td, dl, 6, 6, 6, 3, IERR);
    if (IERR < 0) return errorExit();
    if (IPSW >= 4) {
      coordinateLines(IW, "     NODAL POINT LOCAL COORDINATES:", xl, yl, zl);
      zorvu::traceLine(IW, "ELASTICITY MATRIX IN LOCAL SYSTEM (DL):");
      Real shown[36];
      static constexpr int kSwap[6] = {0, 1, 2, 3, 5, 4};
      for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) shown[r + 6 * c] = dl[kSwap[r] + 6 * kSwap[c]];
      PRM630(shown, 6, 6, IW);
      zorvu::traceLine(IW, "TRANSF. MATRIX TO OBJECTIVE COORD. SYST. (TM):");
      PRM630(tm, 3, 3, IW);
      if (IPSW >= 5) {
        zorvu::traceLine(IW, "TRANSF. MATRIX FOR D-MATRIX (TD):");
        PRM630(td, 6, 6, IW);
      }
    }
    StiffnessParts parts(EK);
    if (!parts.add(xl, yl, zl, dl, kNormal, kNormal, static_cast<int>(p), IEL, IW, IPSW, IERR))
      return errorExit();
    if (q > 0) {
      if (!parts.add(xl, yl, zl, dl, kShear, kShear, static_cast<int>(q), IEL, IW, IPSW, IERR))
        return errorExit();
      Real s = 0.0, largest = 0.0;
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
          s += std::fabs(dl[r + 6 * c]) + std::fabs(dl[r + 3 + 6 * (c + 3)]);
          largest = std::fmax(largest, std::fmax(std::fabs(dl[r + 6 * (c + 3)]),
                                                 std::fabs(dl[r + 3 + 6 * c])));
        }
      if (largest > numcon.word(33) * s) {
        if (!parts.add(xl, yl, zl, dl, kNormal, kShear, static_cast<int>(q), IEL, IW, IPSW,
                       IERR) ||
            !parts.add(xl, yl, zl, dl, kShear, kNormal, static_cast<int>(q), IEL, IW, IPSW, IERR))
          return errorExit();
      }
    }
    parts.finish();
    // Back to global axes block by block: K_ij := TM^T K_ij TM.
    if (ihexTransformInTwoProducts) {
      toGlobalAxes(EK, tm, IERR);
    } else {
      for (int b = 0; b < kWords; b += 9) {
        Real w[9];
        MULT10(tm, EK + b, w, 3, 3, 3, 2, IERR);
        MULT10(w, tm, EK + b, 3, 3, 3, 1, IERR);
      }
    }
    if (IERR < 0) return errorExit();
  }
  if (IPSW >= 2) {
    PRMN30(EK, 1, kWords, 1);
    zorvu::traceInt(IW, " LEAVING IHEX31 FOR ELEMENT ", IEL);
  }
}

void IHEX35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, Real RO,
            Int INTXI, Int INTET, Int INTZE, Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceInt(IW, " ENTERING IHEX35 FOR ELEMENT ", IEL);
    coordinateLines(IW, "     NODAL POINT COORDINATES:", XG, YG, ZG);
    const Real r[] = {RO};
    zorvu::traceReals(IW, "SPECIFIC MASS (RO)=  ", r);
    zorvu::traceInt(IW, "NUMBER OF INTEGRATION POINTS IN THE XI-DIRECTION (INTXI)=", INTXI);
    zorvu::traceInt(IW, "ETA-DIRECTION (INTET)=", INTET);
    zorvu::traceInt(IW, "ZETA-DIRECTION (INTZE)=", INTZE);
    zorvu::traceLine(IW, "VALUES ARE 3 AND 4.");
    zorvu::traceInt(IW, "THE LUMP SWITCH IS:", LUMP);
  }
  auto leave = [&] { zorvu::traceInt(IW, " LEAVING IHEX35 FOR ELEMENT ", IEL); };
  auto legal = [](Int n) { return n == 3 || n == 4; };
  if (!legal(INTXI) || !legal(INTET) || !legal(INTZE)) {
    IERR = -1;
    zorvu::elementErrorReport(IW, "IHEX35", IERR, IEL);
    zorvu::traceLine(IW, "NUMBER OF INTEGRATION POINTS: LEGAL VALUES ARE 3 AND 4.");
    return leave();
  }
  for (int k = 0; k < kWords; ++k) EM[k] = 0.0;
  for (int k = 0; k < 3 * kNodes; ++k) EMD[k] = 0.0;
  Real H[kNodes] = {}, F = 0.0;
  Real xx[4], wx[4], xe[4], we[4], xz[4], wz[4];
  zorvu::hexGaussRule(INTXI, xx, wx);
  zorvu::hexGaussRule(INTET, xe, we);
  zorvu::hexGaussRule(INTZE, xz, wz);
  for (Int c = 0; c < INTZE; ++c)
    for (Int b = 0; b < INTET; ++b)
      for (Int a = 0; a < INTXI; ++a) {
        Real dn[3][kNodes], jac[9], jaci[9], detj = 0.0, N[kNodes];
        DSHX30(dn[0], dn[1], dn[2], xx[a], xe[b], xz[c]);
        JACI31(jac, jaci, detj, dn[0], dn[1], dn[2], XG, YG, ZG, IEL, kNodes, IW, IPSW, IERR);
        if (IERR < 0) {
          for (int k = 0; k < 3; ++k) zorvu::traceLine(IW, "");
          zorvu::traceLine(IW, " *** ERROR RETURN FROM IHEX35 ***");
          return leave();
        }
        SHHX30(N, xx[a], xe[b], xz[c]);
        const Real f = wx[a] * we[b] * wz[c] * detj * RO;
        for (int i = 0; i < kNodes; ++i)
          for (int j = i; j < kNodes; ++j) {
            const Real v = N[i] * N[j] * f;
            if (LUMP != 1) {
              EM[blockStart(i, j)] += v;
            } else {
              F += v;
              if (j == i) H[i] += v;
            }
          }
      }
  if (LUMP != 1) {
    for (int b = 0; b < kWords; b += 9) EM[b + 4] = EM[b + 8] = EM[b];
  } else {
    Real C = 0.0;
    for (Real h : H) C += h;
    const Real M = 2.0 * F - C;
    for (int i = 0; i < kNodes; ++i)
      for (int d = 0; d < 3; ++d) EMD[3 * i + d] = M * H[i] / C;
  }
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ELEMENT MASS MATRIX FOR ELEMENT NO:", IEL);
    if (LUMP == 1) {
      PRM630(EMD, 1, 3 * kNodes, IW);
    } else {
      PRM630(EM, 1, kWords, IW);
    }
    leave();
  }
}

void XYZ20(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
           Real ET, Real ZE, Int IEL, Int IW, Int IPSW) {
  Real N[kNodes];
  SHHX30(N, XI, ET, ZE);
  X = Y = Z = 0.0;
  for (int k = 0; k < kNodes; ++k) X += N[k] * XG[k], Y += N[k] * YG[k], Z += N[k] * ZG[k];
  if (IPSW >= 3) {
    zorvu::traceInt(IW, "ENTERING XYZ20 FOR ELEMENT NO:", IEL);
    coordinateLines(IW, "NODAL POINT COORDINATES:", XG, YG, ZG);
    const Real p[] = {XI, ET, ZE};
    zorvu::traceReals(IW, "NORMALIZED COORDINATES: XI=, ET=, ZE=", p);
    const Real g[] = {X, Y, Z};
    zorvu::traceReals(IW, "THE GLOBAL COORDINATES IN THE POINT:  X=, Y=, Z=", g);
    zorvu::traceInt(IW, "LEAVING XYZ20 FOR ELEMENT NO:", IEL);
  }
}

void IHEX32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            Int NSTRXI, Int NSTRET, Int NSTRZE, Int IEL, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  for (int k = 0; k < 6 * 64; ++k) SIG[k] = 0.0;
  auto inputs = [&] {
    zorvu::traceLine(IW, "NODAL DISPLACEMENTS V:");
    PRM630(V, 3, kNodes, IW);
    if (IPO == 1 || IPO == 2) {
      zorvu::traceLine(IW, "INITIAL STRAIN EPSOI IN THE NODES:");
      PRM630(EPSOI, 6, kNodes, IW);
    }
    if (IPO >= 2) {
      zorvu::traceLine(IW, "INITIAL STRESS SIGOI IN THE NODES:");
      PRM630(SIGOI, 6, kNodes, IW);
    }
    coordinateLines(IW, "NODAL POINT COORDINATES:", XG, YG, ZG);
    zorvu::traceLine(IW, "ELASTICITY MATRIX (D):");
    PRM630(D, 6, 6, IW);
    zorvu::traceInt(IW, "NSTRXI=", NSTRXI);
    zorvu::traceInt(IW, "NSTRET=", NSTRET);
    zorvu::traceInt(IW, "NSTRZE=", NSTRZE);
    zorvu::traceLine(IW, "LEGAL VALUES ARE 1,2,3 AND 4.");
    zorvu::traceInt(IW, "INITIAL SWITCH (IPO)=", IPO);
    zorvu::traceInt(IW, "ELEMENT NUMBER (IEL)=", IEL);
    zorvu::traceInt(IW, "WRITE UNIT (IW)=", IW);
    zorvu::traceInt(IW, "PRINT SWITCH (IPSW)=", IPSW);
  };
  const Int npts = NSTRXI * NSTRET * NSTRZE;
  auto exitTrace = [&] {
    zorvu::traceLine(IW, "THE STRESS-MATRIX (SIG(6,NSTRXI*NSTRET*NSTRZE)).(SIG(1)=SIGXX,");
    zorvu::traceLine(IW, "SIG(2)=SIGYY, SIG(3)=SIGZZ, SIG(4)=TAUXY,");
    zorvu::traceLine(IW, "SIG(5)=TAUXZ, SIG(6)=TAUYZ.):");
    PRM630(SIG, 6, npts, IW);
    zorvu::traceLine(IW, "STRESS POINT COORDINATES:");
    for (Int p = 0; p < npts; ++p) {
      const Real v[] = {static_cast<Real>(p + 1), XGP[p], YGP[p], ZGP[p]};
      zorvu::traceReals(IW, "", v);
    }
    zorvu::traceInt(IW, "LEAVING IHEX32 FOR ELEMENT NO:", IEL);
  };
  if (IPSW >= 2) {
    zorvu::traceInt(IW, "ENTERING IHEX32 FOR ELEMENT NO.", IEL);
    inputs();
  }
  auto legal = [](Int n) { return n >= 1 && n <= 4; };
  if (!legal(NSTRXI) || !legal(NSTRET) || !legal(NSTRZE)) {
    IERR = -1;
    zorvu::traceLine(IW, "*** ERROR RETURN FROM IHEX32 ***");
    zorvu::traceInt(IW, "ERROR FLAG =", IERR);
    zorvu::traceLine(IW, "THE VALUE OF NSTRXI=" + std::to_string(NSTRXI) + ", NSTRET=" +
                             std::to_string(NSTRET) + ", NSTRZE=" + std::to_string(NSTRZE) +
                             ", WHILE LEGAL");
    zorvu::traceLine(IW, "VALUES ARE 1,2,3 AND 4.");
    if (IPSW < 2) inputs();
    zorvu::traceInt(IW, "LEAVING IHEX32 FOR ELEMENT NO:", IEL);
    return;
  }
  Real dp[36];
  zorvu::exchangeShearRows(D, dp);
  Real ax[4], ay[4], az[4], w[4];
  zorvu::hexGaussRule(NSTRXI, ax, w);
  zorvu::hexGaussRule(NSTRET, ay, w);
  zorvu::hexGaussRule(NSTRZE, az, w);
  // Initial strains vary linearly along each edge: midside columns := mean of their corners,
  // on a copy.
  Real eps0[6 * kNodes] = {};
  if (IPO == 1 || IPO == 2) zorvu::edgeLinearStrains(EPSOI, eps0, kNodes, zorvu::kHexMidsides);
  for (Int k = 0; k < NSTRZE; ++k)
    for (Int j = 0; j < NSTRET; ++j)
      for (Int i = 0; i < NSTRXI; ++i) {
        const Int p = i + NSTRXI * (j + NSTRET * k);
        Real dn[3][kNodes], jac[9], jaci[9], detj = 0.0;
        DSHX30(dn[0], dn[1], dn[2], ax[i], ay[j], az[k]);
        XYZ20(XGP[p], YGP[p], ZGP[p], XG, YG, ZG, ax[i], ay[j], az[k], IEL, IW, IPSW);
        JACI31(jac, jaci, detj, dn[0], dn[1], dn[2], XG, YG, ZG, IEL, kNodes, IW, IPSW, IERR);
        if (IERR < 0) {
          zorvu::traceLine(IW, "*** ERROR RETURN FROM IHEX32 ***");
          if (IPSW >= 2) {
            exitTrace();
          } else {
            zorvu::traceInt(IW, "LEAVING IHEX32 FOR ELEMENT NO:", IEL);
          }
          return;
        }
        Real N[kNodes];
        SHHX30(N, ax[i], ay[j], az[k]);
        zorvu::isoparametricPointStress(SIG + 6 * p, kNodes, dn, jaci, N, dp, V, IPO, eps0, SIGOI);
      }
  if (IPSW >= 2) exitTrace();
}

}  // namespace pelmox
