// Objective axes of hexahedra (see the header). The axis iteration pulls each normalised mean
// edge direction towards the normal of the other two, weighted by the edge lengths, and updates
// the directions with the growing relaxation (V + (m-1) W')/m on every pass, the converging one
// included; a collapsed element and a run of 200 passes without convergence are refused.
#include "elements/zorvu/objective_axes.hpp"

#include <array>
#include <cmath>

#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using Vec = std::array<Real, 3>;
constexpr int kMaxPasses = 200;

Real length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void inputLines(Int NELNOD, const Real* XE, const Real* YE, const Real* ZE, Int IW) {
  // For an unsupported node count nothing is known about the array lengths, so zero columns are
  // passed to the prints.
  const Int n = (NELNOD == 8 || NELNOD == 20) ? NELNOD : 0;
  zorvu::traceLine(IW, "WITH INPUT ARGUMENTS");
  zorvu::traceInt(IW, "NELNOD=", NELNOD);
  PRMT30(XE, 1, n, "XE ", IW);
  PRMT30(YE, 1, n, "YE ", IW);
  PRMT30(ZE, 1, n, "ZE ", IW);
}

}  // namespace

// Unit normal of VA and VB. IFLAG is written only on failure, so the caller must set it to 0
// first; VN is then left as it was. The limit 1e-10 is absolute, so for unit vectors it refuses
// nearly parallel directions, while for others it also depends on their lengths.
void UCRS30(const Real* VA, const Real* VB, Real* VN, Int& IFLAG) {
  const Real c[3] = {VA[1] * VB[2] - VA[2] * VB[1], VA[2] * VB[0] - VA[0] * VB[2],
                     VA[0] * VB[1] - VA[1] * VB[0]};
  if (std::fabs(c[0]) < 1e-10 && std::fabs(c[1]) < 1e-10 && std::fabs(c[2]) < 1e-10) {
    IFLAG = -1;
    return;
  }
  const Real l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  for (int k = 0; k < 3; ++k) VN[k] = c[k] / l;
}

// Fills the 6x6 column-major matrix that turns symmetric tensor components, ordered 11, 22, 33,
// 12, 23, 31, into the axes given by the rows of TM. The factor 2 in rows 1 to 3 stands for the
// two equal shear terms, each stored once. Example: with TM rows (0,1,0), (-1,0,0), (0,0,1), row 1
// picks the old 22 component and row 4 gives minus the old 12.
void TDMA30(const Real* TM, Real* TD) {
  auto T = [&](int i, int j) { return TM[(i - 1) + 3 * (j - 1)]; };
  auto set = [&](int r, std::array<Real, 6> row) {
    for (int c = 0; c < 6; ++c) TD[(r - 1) + 6 * c] = row[c];
  };
  for (int i = 1; i <= 3; ++i)
    set(i, {T(i, 1) * T(i, 1), T(i, 2) * T(i, 2), T(i, 3) * T(i, 3), 2 * T(i, 1) * T(i, 2),
            2 * T(i, 2) * T(i, 3), 2 * T(i, 3) * T(i, 1)});
  // Rows 4, 5, 6 couple the axis pairs (1,2), (2,3) and (1,3).
  const int pairs[3][2] = {{1, 2}, {2, 3}, {1, 3}};
  for (int r = 0; r < 3; ++r) {
    const int a = pairs[r][0], b = pairs[r][1];
    set(4 + r, {T(a, 1) * T(b, 1), T(a, 2) * T(b, 2), T(a, 3) * T(b, 3),
                T(a, 1) * T(b, 2) + T(a, 2) * T(b, 1), T(a, 2) * T(b, 3) + T(a, 3) * T(b, 2),
                T(a, 1) * T(b, 3) + T(a, 3) * T(b, 1)});
  }
}

void OCOR30(Int NELNOD, const Real* XE, const Real* YE, const Real* ZE, Real* TM, Int IW,
            Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 1) zorvu::traceLine(IW, "ENTERING SUBROUTINE OCOR30");
  if (IPSW >= 3) inputLines(NELNOD, XE, YE, ZE, IW);
  // TM is written only after every check has passed, so the print here shows what the caller
  // passed in.
  auto fail = [&] {
    IERR = -1;
    zorvu::traceInt(IW, "***ERROR IN SUBROUTINE OCOR30***IERR=", IERR);
    inputLines(NELNOD, XE, YE, ZE, IW);
    zorvu::traceLine(IW, "WITH OUTPUT ARGUMENTS");
    PRMT30(TM, 3, 3, "TM ", IW);
  };
  if (NELNOD != 8 && NELNOD != 20) return fail();
  static constexpr int kCorner8[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  // With 20 nodes the corners alternate with midside nodes on the two faces; only the corners
  // enter the axes.
  static constexpr int kCorner20[8] = {0, 2, 4, 6, 12, 14, 16, 18};
  const int* corner = NELNOD == 8 ? kCorner8 : kCorner20;
  Vec P[8];
  for (int k = 0; k < 8; ++k) P[k] = {XE[corner[k]], YE[corner[k]], ZE[corner[k]]};
  // Mean axis vectors from the face centres: +xi face 2,3,6,7; +eta face 3,4,7,8; +zeta 5..8.
  static constexpr int kPlus[3][4] = {{1, 2, 5, 6}, {2, 3, 6, 7}, {4, 5, 6, 7}};
  static constexpr int kMinus[3][4] = {{0, 3, 4, 7}, {0, 1, 4, 5}, {0, 1, 2, 3}};
  Vec V[3];
  Real l[3];
  for (int a = 0; a < 3; ++a) {
    for (int c = 0; c < 3; ++c) {
      Real s = 0.0;
      for (int k = 0; k < 4; ++k) s += P[kPlus[a][k]][c] - P[kMinus[a][k]][c];
      V[a][c] = 0.25 * s;
    }
    l[a] = length(V[a]);
    // The negated test also refuses a NaN length from bad coordinates.
    if (!(l[a] > 0.0)) return fail();
  }
  // The lengths and their sum stay those of the element through all passes, although V is
  // normalised below.
  const Real s = l[0] + l[1] + l[2];
  bool converged = false;
  for (int pass = 1; pass <= kMaxPasses && !converged; ++pass) {
    const Real m = 2.0 * pass;
    for (auto& v : V) {
      const Real n = length(v);
      if (!(n > 0.0)) return fail();
      for (auto& c : v) c /= n;
    }
    Vec W[3];
    // One flag serves the three calls: since it is set only on failure, a later success cannot
    // hide an earlier one.
    Int flag = 0;
    UCRS30(V[1].data(), V[2].data(), W[0].data(), flag);
    UCRS30(V[2].data(), V[0].data(), W[1].data(), flag);
    UCRS30(V[0].data(), V[1].data(), W[2].data(), flag);
    if (flag < 0) return fail();
    converged = true;
    for (int a = 0; a < 3; ++a) {
      const Real other = s - l[a];
      Vec w;
      // A longer direction keeps more of itself. With lengths 2, 1, 1 the first axis takes half V
      // and half W, the others a quarter V and three quarters W.
      for (int c = 0; c < 3; ++c) w[c] = (l[a] * V[a][c] + other * W[a][c]) / s;
      const Real n = length(w);
      if (!(n > 0.0)) return fail();
      for (int c = 0; c < 3; ++c) {
        w[c] /= n;
        if (!(std::fabs(w[c] - V[a][c]) < 0.001)) converged = false;
      }
      // W[a] may be replaced at once, because the remaining axes read only V and their own W.
      W[a] = w;
    }
    // V is updated only after all three axes are compared. Pass 1 has m = 2 and averages V and W;
    // pass 2 has m = 4 and takes a quarter V and three quarters W.
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) V[a][c] = (V[a][c] + (m - 1.0) * W[a][c]) / m;
  }
  if (!converged) return fail();
  Int flag = 0;
  // The iteration leaves the axes only nearly orthogonal. The first direction is kept, the third
  // is made normal to the first two, and the second is rebuilt from those, giving an exact
  // right-handed set.
  UCRS30(V[0].data(), V[1].data(), V[2].data(), flag);
  if (flag < 0) return fail();
  UCRS30(V[2].data(), V[0].data(), V[1].data(), flag);
  if (flag < 0) return fail();
  // The last relaxation leaves V[0] off unit length, while the other two come normalised from
  // UCRS30. The axes become the rows of TM.
  const Real n1 = length(V[0]);
  for (int c = 0; c < 3; ++c) {
    TM[3 * c] = V[0][c] / n1;
    TM[1 + 3 * c] = V[1][c];
    TM[2 + 3 * c] = V[2][c];
  }
  if (IPSW >= 1) zorvu::traceLine(IW, "LEAVING SUBROUTINE OCOR30");
  if (IPSW >= 4) {
    zorvu::traceLine(IW, "WITH OUTPUT ARGUMENTS");
    PRMT30(TM, 3, 3, "TM ", IW);
  }
}

}  // namespace pelmox
