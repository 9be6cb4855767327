// The 4-node membrane quadrilateral LQUA (element type 9) with four incompatible modes
// (1 - xi^2, 1 - eta^2 in x and y) condensed out: stiffness and condensation matrix (LQUA31),
// in-plane and normal mass (LQUA35), stresses at the corners and the centre (LQUA32), the
// bilinear interpolation of corner values (ISQU30), edge and body loads (LQUA33) and the
// initial-strain load (LQUA34). Corners anticlockwise at (-1,-1), (1,-1), (1,1), (-1,1); eight
// freedoms ux1, uy1, ..., ux4, uy4; thickness bilinear from four corner values. The modes'
// derivatives use the centre Jacobian, so a linear field excites no mode.
#pragma once
#include <cstring>

#include "elements/numeric_constants.hpp"
#include "platform/types.hpp"

namespace pelmox {

// EK (8x8) and A1 (8x4, Kci Kii^-1) of the element X, Y with corner thicknesses TH, NXI x NETA
// Gauss points (2..4 each). IERR 0; -1 longer diagonal 25 times the shorter or a rule count
// outside 2..4, -2 a corner determinant below 0, -3 Kii not invertible; an error report names
// element ID. Traces from IPSW 2.
void LQUA31(Real* EK, Real* A1, const Real* E, const Real* X, const Real* Y, const Real* TH, Int ID,
            Int NXI, Int NETA, Int IWR, Int IPSW, Int& IERR);
// A1 of LQUA31 and nothing else: only the corner-mode coupling and the mode block are
// integrated, each word with LQUA31's operations, so that A1 equals LQUA31's bit for bit. IERR
// as LQUA31's, but no line is written (a caller that reports the failure calls LQUA31).
void lquaCondensation(Real* A1, const Real* E, const Real* X, const Real* Y, const Real* TH,
                      Int NXI, Int NETA, Int& IERR);
// The stress recoveries of LQUA and of the flat quadrilateral shell take A1 from
// lquaCondensation unless LQUA31 traces (IPSW 2 or more) or fails; tests turn this off.
inline bool lquaStressesCondenseOnly = true;
// EM (8x8) condensed with A1 and OOPM (4x4, normal mass) with INT Gauss points (2..3) per
// direction; LUMP <= 0 consistent, 1 row sums, >= 2 the centre mass on every diagonal. IERR 0,
// -1 diagonals or INT outside 2..3, -2 a product failed.
void LQUA35(Real* EM, Real* OOPM, const Real* A1, const Real* X, const Real* Y, const Real* THICKN,
            Real RHO, Int INT, Int LUMP, Int IWR, Int IPSW, Int& IERR);
// SIG (3x5) at the corners and the centre from V (8) with initial strains (IPO 1, 2) and stresses
// (IPO >= 2) given at the corners (3x4). IERR counts the points skipped (DETJ below 1e-5 times
// the area), whose columns are left as they were.
void LQUA32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* A1,
            const Real* E, const Real* X, const Real* Y, Int IWR, Int IPSW, Int& IERR);
// SO (3) := the bilinear interpolation at (XI, ETA) of the corner values VNOD (3x4).
void ISQU30(Real* SO, const Real* VNOD, Real XI, Real ETA, Int IWR, Int IPSW);
// F (8) := a linear normal (IOP > 0) or tangential (IOP < 0) edge load from PX at corner I to
// PY at corner J (per length), or a body load (IOP 0, PX, PY per volume). IERR 0, or -1 (a
// Jacobian not positive, corners outside 1..4).
void LQUA33(Real* F, const Real* X, const Real* Y, const Real* TH, Real PX, Real PY, Int I, Int J,
            Int IOP, Int IWR, Int IPSW, Int& IERR);
// F (8) := the nodal load of the corner initial strains EPSOI (3x4), 2x2 points. IERR 0, or -1.
void LQUA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int IWR, Int IPSW, Int& IERR);

// The edge load of LQUA33 (IOP not 0) in line, for a caller with many edge loads: F (8) := the
// linear load from PX at corner I to PY at corner J of the side from I to J, normal to it for
// IOP > 0 (the side from I to J turned by +90 degrees, times its length), along it for IOP < 0; the
// nodal values L (2 PX + PY)/6 at I and L (PX + 2 PY)/6 at J, added to cleared words. False, F
// cleared, for I or J outside 1..4. Always in line: a caller's known IOP and corners fold in.
[[gnu::always_inline]] inline bool lqua33Edge(Real* F, const Real* X, const Real* Y, Real PX, Real PY, Int I, Int J,
                                              Int IOP) {
  for (int k = 0; k < 8; ++k) F[k] = 0.0;
  // I and J are write positions: a side outside the element gives no load.
  if (I < 1 || I > 4 || J < 1 || J > 4) return false;
  const Real nx = IOP > 0 ? Y[I - 1] - Y[J - 1] : X[J - 1] - X[I - 1];
  const Real ny = IOP > 0 ? X[J - 1] - X[I - 1] : Y[J - 1] - Y[I - 1];
  const Real fi = (2.0 * PX + PY) * numcon.sixth(), fj = (PX + 2.0 * PY) * numcon.sixth();
  F[2 * I - 2] += nx * fi;
  F[2 * I - 1] += ny * fi;
  F[2 * J - 2] += nx * fj;
  F[2 * J - 1] += ny * fj;
  return true;
}

// The value at a point of corner values A, B, C, D (single words or pairs of words, each word
// alone) with the corner shape functions N (4) there.
template <class T>
inline T cornerSum(const Real* N, T A, T B, T C, T D) {
  return N[0] * A + N[1] * B + N[2] * C + N[3] * D;
}
// SO (3) := the corner values VNOD (3x4) interpolated with the corner shape functions N (4).
inline void interpolateCorners(Real* SO, const Real* VNOD, const Real* N) {
  for (int k = 0; k < 3; ++k) SO[k] = cornerSum(N, VNOD[k], VNOD[k + 3], VNOD[k + 6], VNOD[k + 9]);
}

// LQUA34 in two steps, for a caller with several strain states of one element: the 2x2 points
// of the element (lqua34Points), then the load of each state (lqua34Forces). A point holds its
// natural coordinates, the corner shape functions, their x and y derivatives (the inverse
// Jacobian applied to the natural ones) as pairs (dx, dy) and (dy, dx) a corner, and the
// thickness times the Jacobian determinant. COUNT points are formed, in the rule's order, up to
// the first whose determinant is not above 0 (none where the centre determinant is below 0);
// FAILED when the rule stopped short there.
struct Lqua34Points {
  using Pair = RealPair;
  int count = 0;
  bool failed = false;
  Real xi[4], eta[4];
  Real N[4][4];
  Pair dxy[4][4], dyx[4][4];
  Real thicknessDet[4];
};
// The points of the element X, Y with corner thicknesses TH.
void lqua34Points(Lqua34Points& P, const Real* X, const Real* Y, const Real* TH);
// F (8) := the nodal load of the corner initial strains EPSOI (3x4) over the points P with the
// material E (3x3); ISQU30 traces each point's strains from IPSW 4. IERR 0, or -1 where the
// rule stopped short (F then holds the sum over the points formed). At each point the strains
// e are interpolated, scaled by the point's thickness times determinant, s = E e, and corner
// i's forces (dx s1 + dy s3, dy s2 + dx s3) added.
inline void lqua34Forces(Real* F, const Real* E, const Real* EPSOI, const Lqua34Points& P, Int IWR,
                         Int IPSW, Int& IERR) {
  using Pair = Lqua34Points::Pair;
  // Components 1 and 2 as a pair, component 3 alone; the inputs read into registers once, the
  // sums kept apart from F until the end (F may share words with the inputs).
  auto pair = [](const Real* v) {
    Pair r;
    std::memcpy(&r, v, sizeof r);
    return r;
  };
  const Pair E1 = pair(E), E2 = pair(E + 3), E3 = pair(E + 6);
  const Real e31 = E[2], e32 = E[5], e33 = E[8];
  const Pair V1 = pair(EPSOI), V2 = pair(EPSOI + 3), V3 = pair(EPSOI + 6), V4 = pair(EPSOI + 9);
  const Real v1 = EPSOI[2], v2 = EPSOI[5], v3 = EPSOI[8], v4 = EPSOI[11];
  IERR = 0;
  Pair sums[4] = {};
  for (int p = 0; p < P.count; ++p) {
    Pair e12;
    Real e3;
    if (IPSW >= 4) {
      Real e0[3];
      ISQU30(e0, EPSOI, P.xi[p], P.eta[p], IWR, IPSW);
      e12 = Pair{e0[0], e0[1]};
      e3 = e0[2];
    } else {
      e12 = cornerSum(P.N[p], V1, V2, V3, V4);
      e3 = cornerSum(P.N[p], v1, v2, v3, v4);
    }
    const Real f = P.thicknessDet[p];
    e12 *= f;
    e3 *= f;
    const Pair s12 = E1 * e12[0] + E2 * e12[1] + E3 * e3;
    const Real s3 = e31 * e12[0] + e32 * e12[1] + e33 * e3;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) sums[i] += P.dxy[p][i] * s12 + P.dyx[p][i] * s3;
  }
  std::memcpy(F, sums, sizeof sums);
  if (P.failed) IERR = -1;
}

}  // namespace pelmox
