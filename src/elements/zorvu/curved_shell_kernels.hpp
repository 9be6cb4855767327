// Kernels shared by the curved thick shells (6-node triangles SCTS/MCTS/LCTS, 8-node
// quadrilaterals SCQS/MCQS/LCQS): triangle integration rules by code, shape functions of both
// shapes, the nodal rotation systems and the local axes from a global direction, the Jacobian of
// the degenerated-solid mapping, the midside-node shape checks and the material matrix of an
// anisotropic layer in the axes of a point. None keeps data between calls.
// Nodal axis tables T(NNOD, 9) are column-major: T(n, 1..3) the X components of V1, V2, V3,
// T(n, 4..6) the Y and T(n, 7..9) the Z components.
#pragma once
#include <array>
#include <cmath>

#include "platform/types.hpp"

namespace pelmox {

// Natural coordinates (XI, ET) of the eight quadrilateral nodes, corners at the odd positions.
inline constexpr std::array<Real, 8> kQuadNodeXi = {-1, 0, 1, 1, 1, 0, -1, -1};
inline constexpr std::array<Real, 8> kQuadNodeEt = {-1, -1, -1, 0, 1, 1, 1, 0};
// Area coordinates (L1, L2) of the six triangle nodes.
inline constexpr std::array<Real, 6> kTriangleNodeL1 = {1, 0, 0, 0.5, 0, 0.5};
inline constexpr std::array<Real, 6> kTriangleNodeL2 = {0, 1, 0, 0.5, 0.5, 0};

// Cross product and length of three-component vectors, as the shell kernels form them.
inline std::array<Real, 3> shellCross(const std::array<Real, 3>& a, const std::array<Real, 3>& b) {
  return {a[1] * b[2] - b[1] * a[2], b[0] * a[2] - b[2] * a[0], a[0] * b[1] - a[1] * b[0]};
}
inline Real shellNorm(const std::array<Real, 3>& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The tangents at a point of a shell of NNODE nodes, G1 and G2 (the derivatives DNDL1, DNDL2
// there times the node coordinates, summed node by node), the normal N = G1 x G2 and its length,
// and whether N is too short to give axes: not longer than 1e-5 (single precision) times the
// squared distance from node 1 to node NNODE (or no nodes). RCOS30 forms its axes from these.
struct ShellPointNormal {
  std::array<Real, 3> g1{}, g2{}, n{};
  Real length = 0;
  bool degenerate = false;
};
inline ShellPointNormal shellPointNormal(const Real* XG, const Real* YG, const Real* ZG,
                                         const Real* DNDL1, const Real* DNDL2, Int NNODE) {
  // The sums run in locals, which no store through the coordinates can change.
  Real g1x = 0, g1y = 0, g1z = 0, g2x = 0, g2y = 0, g2z = 0;
  for (Int i = 0; i < NNODE; ++i) {
    const Real x = XG[i], y = YG[i], z = ZG[i], d1 = DNDL1[i], d2 = DNDL2[i];
    g1x += d1 * x, g1y += d1 * y, g1z += d1 * z;
    g2x += d2 * x, g2y += d2 * y, g2z += d2 * z;
  }
  ShellPointNormal p;
  p.g1 = {g1x, g1y, g1z}, p.g2 = {g2x, g2y, g2z};
  p.n = shellCross(p.g1, p.g2);
  const Int last = NNODE - 1;
  const Real dx = XG[last] - XG[0], dy = YG[last] - YG[0], dz = ZG[last] - ZG[0];
  const Real d2 = dx * dx + dy * dy + dz * dz;
  const Real limit = static_cast<Real>(static_cast<float>(1.0e-5));
  p.length = shellNorm(p.n);
  p.degenerate = NNODE < 1 || p.length - limit * d2 <= 0.0;
  return p;
}

// Triangle rule of code INT (1..10) into AI, AJ (area coordinates) and H (weights summing to
// 0.5; not written for code 10); INT becomes the number of points. Another code: IERR 2, the
// centroid rule in entry 1, INT unchanged. IERR is otherwise left as it was.
void TRIP30(Int& INT, Real* AI, Real* AJ, Real* H, Int& IERR);
// Whether a rule code can drive an integration (1..9: code 10 has no weights).
bool triangleRuleUsable(Int code);
// Shape functions NL1L2(6) of the 6-node triangle at (L1, L2) with their derivatives.
void SH6T30(Real* DNDL1, Real* DNDL2, Real* NL1L2, Real L1, Real L2);
// Serendipity functions N(8) of the 8-node quadrilateral at (XI, ET) for the node table XIN,
// ETN; the formula is chosen by the node's position (2 and 6, 4 and 8 midside; others corner).
void SH8Q30(Real* DNDXI, Real* DNDET, Real* N, Real XI, Real ET, const Real* XIN, const Real* ETN);
// The same functions with the standard node order written into the formulas.
void SH8L30(Real* DNDXI, Real* DNDET, Real* N, Real XI, Real ET);
// The least-squares linear projections NP(6) of the triangle's quadratic functions at (L1, L2).
void SH6P30(Real L1, Real L2, Real* NP);
// Row IP of T(NNODE, 9): the nodal rotation system from the in-plane derivatives DNDL1, DNDL2
// evaluated at node IP (NL1L2 only printed). ICODIR < 1: V1 along the first tangent; otherwise
// V1, V2 by LNCS30. IERR 0, or -1 for a degenerate normal (error lines on IWR, row untouched).
void RCOS30(const Real* XG, const Real* YG, const Real* ZG, const Real* DNDL1, const Real* DNDL2,
            const Real* NL1L2, Real* T, Int IEL, Int IP, Int NNODE, Int ICODIR, Int IWR, Int IPSW,
            Int& IERR);
// Completes the axis triple T(9) (columns e1, e2, e3; e3 given) with e1 the projection of the
// global axis ICODIR (1..3) on the tangent plane; IFLAG 3 when another axis had to be taken or
// the code is not 1..3 (two lines on the print file), else unchanged.
void LNCS30(Real* T, Int ICODIR, Int& IFLAG);
// Jacobian XJ(3,3) (XJ(k, j) = d x_j / d s_k), its inverse XJI and |det| DETJ at the point whose
// in-plane derivatives DNDL1, DNDL2 and thickness weights NT are given, at thickness coordinate
// ZE. |det| <= 100 eps: IERR -3, DETJ the signed determinant, XJI unwritten, error lines on IWR.
// XJI null: the inverse is not formed (a caller that needs the tangents and DETJ alone).
void JACO30(Real* XJ, Real* XJI, Real& DETJ, const Real* DNDL1, const Real* DNDL2, const Real* NT,
            const Real* XG, const Real* YG, const Real* ZG, const Real* TH, const Real* TNOD,
            Real ZE, Int IEL, Int NNODE, Int IWR, Int IPSW, Int& IERR);
// Midside-node checks of the 6-node triangle and the 8-node quadrilateral: IERR -1 at the first
// side whose distances A (corner to midside) and B (midside to next corner) fail
// 1e-6 < A, B and 1/3 < A/B < 3; IERR unchanged when every side passes. Nothing printed.
void SHC630(const Real* XG, const Real* YG, const Real* ZG, Int& IERR);
void SHC830(const Real* XG, const Real* YG, const Real* ZG, Int& IERR);
// The four lines of a rejected element shape on IWR (after an empty line).
void badShapeMessage(Int IWR);
// Material matrix D(5,5) of an anisotropic layer (record EL, layer block ELI) in the local axes
// T(3,3) of a point, components (x, y, xy, xz, yz); DELTA the angle from e1 to the layer's
// material axis, A(3,3) the in-plane strain transformation. IERR -4 when the reference vector
// is normal to the shell (message on IWR, D zero), else unchanged.
void DINT30(Real* D, Real& DELTA, Real* A, const Real* EL, const Real* ELI, const Real* T,
            Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
