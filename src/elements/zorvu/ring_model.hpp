// What the four axisymmetric ring elements share: AXCS (3-node triangle), AXLQ (4-node
// quadrilateral), AXLS (6-node triangle) and AXQQ (8-node quadrilateral) are cross-sections in
// the r-z half-plane swept round the axis, three freedoms a node (u_r, u_z, u_theta), computed
// one Fourier harmonic at a time. Strains in the order e_rr, e_zz, e_tt, g_rz, g_rt, g_zt. The
// circumferential factors F(4) carry the dependence on the angle into B: F1 the in-plane terms,
// F2 the u_theta terms of the two shears, F3 the u_theta term of the hoop strain, F4 the u_r and
// u_z terms of the shears. Integration rules, shape functions, Jacobians and the four B
// matrices live here; nothing prints, allocates or keeps state.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Gauss product rule of a quadrilateral section into XI, ETA, W (9 each): with NIPA 4 the 2x2
// points round the corners from (+,+), else the 3x3 points row by row from (-,-).
void GAUQ30(Int NIPA, Real* XI, Real* ETA, Real* W);
// Triangle rule of the triangular rings into L1, L2, W (4 each): with NIPA 3 the mid-sides
// (weights 1/6), else the 4-point rule with its negative centroid weight; weights sum to 1/2.
void TRAX30(Int NIPA, Real* L1, Real* L2, Real* W);
// 4-node quadrilateral at point IP of XI, ETA: H(4), DHRZ(4,2) (d/dr, d/dz) and DETJ. IERR 0,
// or -1 for DETJ at most 1e-10 (H and DETJ set, DHRZ untouched).
void SHLQ30(const Real* R, const Real* Z, Int IP, const Real* XI, const Real* ETA, Real& DETJ,
            Real* DHRZ, Real* H, Int& IERR);
// As SHLQ30 for the 8-node serendipity quadrilateral (mid-side nodes 5..8).
void SHQQ30(const Real* R, const Real* Z, Int IP, const Real* XI, const Real* ETA, Real& DETJ,
            Real* DHRZ, Real* H, Int& IERR);
// 6-node triangle at point IP of L1, L2: NP 3 straight sides from the corners (DETJ at most
// 1e-10 gives -1), else isoparametric from all six nodes, where only a DETJ of magnitude at
// most 1e-10 gives -1 (the element folded flat; no derivatives are formed then).
void SHLS30(const Real* R, const Real* Z, Int NP, Int IP, const Real* L1, const Real* L2,
            Real& DETJ, Real* DHRZ, Real* H, Int& IERR);
// B(6,12) of AXLQ at the point of radius RP: zeroed first; every hoop term H_i/RP, the hoop
// strain of the interpolated amplitudes at the point (mean amplitudes over the mean radius R0
// leave a rigid turn about the element's centre in the r-z plane without energy; R0 is not
// read).
void BMLQ30(Real RP, Real R0, const Real* H, const Real* DHRZ, const Real* F, Real* B);
// B(6,24) of AXQQ at the point of radius RP (hoop terms H_i/RP); zeroed first.
void BMQQ30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B);
// B(6,18) of AXLS at the point of radius RP; sets the non-zero entries only.
void BMLS30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B);
// B(6,9) of AXCS at the point of area coordinates H(3) and radius RP: the constant derivatives
// DHRZ and the hoop terms H_i/RP (hoop terms of the mean radius at every point leave a rigid turn
// about the centroid without energy); sets the non-zero entries only.
void BMCS30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B);
// The cross-section rule of AXCS for its stiffness and initial-strain load: NIPA 1 the three
// interior points (2/3, 1/6), (1/6, 2/3), (1/6, 1/6) of weight 1/6, since one point cannot hold
// the hoop strain's variation; 3 and 4 TRAX30's. NPTS the number of points; false for another
// NIPA.
bool ringTriangleRule(Int NIPA, Real* L1, Real* L2, Real* W, Int& NPTS);
// Point factors F(4) at angle THETA(IP) for harmonic NFH: LD 1 (cos, sin, n cos, -n sin) of
// n theta, any other LD (sin, cos, -n sin, n cos).
void HFAC30(Int IP, const Real* THETA, Int NFH, Int LD, Real* F);

// Integrated factors F(4) of harmonic NFH, LD: square roots of the circumferential integrals
// (2 pi for harmonic 0, pi above), so that products of two carry the full circle. An LD other
// than 2 counts as symmetric, at harmonic 0 too.
void ringIntegratedFactors(Int NFH, Int LD, Real* F);
// Constant derivatives DHRZ(3,2) of the linear triangle R, Z; DET twice its signed area. False
// (DHRZ untouched) when DET is zero.
bool ringTriangleDerivatives(const Real* R, const Real* Z, Real& DET, Real* DHRZ);

// A point of a ring's cross-section: shape values, their r and z derivatives (NNOD, 2), the
// Jacobian determinant, the radius and axial coordinate.
struct RingShape {
  Real H[8] = {};
  Real DHRZ[16] = {};
  Real DETJ = 0;
  Real r = 0, z = 0;
};
// The shape of the NNOD-node ring (4 AXLQ, 6 AXLS with NP, 8 AXQQ) at point IP of the rule
// tables A, B (XI, ETA or L1, L2). With NP 3 AXLS takes r and z from the corners linearly.
// IERR from the shape routine.
void ringShapeAt(Int nnod, Int NP, const Real* R, const Real* Z, Int IP, const Real* A,
                 const Real* B, RingShape& s, Int& IERR);
// B (6 x 3 NNOD, zeroed first) of the NNOD-node ring at the point S (R0 the mean radius, used
// by AXLQ and AXCS).
void ringB(Int nnod, const RingShape& s, Real R0, const Real* F, Real* B);

}  // namespace pelmox
