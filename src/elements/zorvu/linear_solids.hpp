// The linear solids: the 6-node prism TPRI (ELTYP 32; nodes 1-3 on zeta = -1, 4-6 above them)
// and the 4-node constant-strain tetrahedron TETR (ELTYP 33; nodes 1, 2, 3 clockwise seen from
// node 4). Their kernels (shape-function derivatives, Jacobian, strain matrix) and their full
// square stiffness and mass matrices. The strain matrices have their rows in the order (xx, yy,
// zz, xy, xz, yz); the routines bring the material matrix D (order xx, yy, zz, xy, yz, zx) into
// that order by exchanging its fifth and sixth rows and columns (D').
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// DN (6x3): derivatives of the six prism functions with respect to L1, L2 and zeta.
void TPDE30(Real* DN, Real AL1, Real AL2, Real ZET, Int ID, Int IWR, Int IPSW);
// DETJ: signed det of XJ(i,j) = sum_k DN(k,i) x_j(k); with IOPT > 0 XJI = XJ^-1. IERR 0, or -1
// when DETJ < 100 eps (flat or mirrored prism; error lines whatever IPSW).
void TPJA30(const Real* XG, const Real* YG, const Real* ZG, const Real* DN, Int IOPT, Real& DETJ,
            Real* XJI, Int ID, Int IWR, Int IPSW, Int& IERR);
// B (6x18) from XJI and DN, rows (xx, yy, zz, xy, xz, yz).
void TPBM30(Real* B, const Real* XJI, const Real* DN, Int ID, Int IWR, Int IPSW);
// B (6x12) and VOLUME of the tetrahedron. IERR 0; -1 nodes 1-3 anticlockwise seen from node 4;
// -2 flat (error lines whatever IPSW; B zero, VOLUME not set).
void TETB30(const Real* XG, const Real* YG, const Real* ZG, Real* B, Real& VOLUME, Int ID,
            Int IWR, Int IPSW, Int& IERR);

// Stiffness EK (18x18) of the prism with INTL (3, 4, 7) triangle by INTZ (2, 3, 4) Gauss
// points. IERR 0; -1 illegal rule; -2 triangle rule failed; -3 Jacobian failed.
void TPRI31(Real* EK, const Real* D, const Real* XG, const Real* YG, const Real* ZG, Int INTL,
            Int INTZ, Int ID, Int IWR, Int IPSW, Int& IERR);
// Mass EM (18x18): IOLUMP <= 0 consistent, >= 1 row sums on the diagonal. IERR 0; -3 illegal
// rule; -1 triangle rule failed; -2 Jacobian failed.
void TPRI35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Int INTL, Int INTZ,
            Real RHO, Int IOLUMP, Int ID, Int IWR, Int IPSW, Int& IERR);
// Stiffness EK (12x12) = V B^T D' B of the tetrahedron. IERR 0, or -1 when TETB30 fails.
void TETR31(Real* EK, const Real* D, const Real* XG, const Real* YG, const Real* ZG, Int ID,
            Int IWR, Int IPSW, Int& IERR);
// Mass EM (12x12): IOLUMP <= 0 consistent, >= 1 rho V / 4 on the diagonal. IERR 0, or -1 when
// the volume is below 100 eps (flat or anticlockwise).
void TETR35(Real* EM, const Real* XG, const Real* YG, const Real* ZG, Real RHO, Int IOLUMP,
            Int ID, Int IWR, Int IPSW, Int& IERR);

// Stresses SIG (6 x ND/6, order xx, yy, zz, xy, xz, yz) of the prism at ND/12 (1, 3 or 4)
// triangle points on the two Gauss levels (the level of nodes 1-3 first, the triangle points
// fastest) and their coordinates XS, YS, ZS, from the displacements V (18): D'(B V - eps0) +
// sig0 of the nodal EPSOI and SIGOI (6x6; IPO as TETR32) at each point. ND 12, 36 or 48. IERR
// 0; -1 another ND (nothing written); -2 triangle rule refused; -3 Jacobian (earlier points
// kept). Each failure prints its lines and the inputs on IWR whatever IPSW.
void TPRI32(Real* SIG, Real* XS, Real* YS, Real* ZS, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* D, const Real* XG, const Real* YG, const Real* ZG,
            Int ND, Int ID, Int IWR, Int IPSW, Int& IERR);
// Stresses SIG (6, order xx, yy, zz, xy, xz, yz) at the centroid XS, YS, ZS from the nodal
// displacements V (12): D'·(B·V - eps0) + sig0, eps0 and sig0 the means of the nodal initial
// strains EPSOI and stresses SIGOI (6x4; IPO 0 none, 1 strains, 2 both, 3 or more stresses).
// IERR 0, or -1 when TETB30 fails (SIG not set).
void TETR32(Real* SIG, Real& XS, Real& YS, Real& ZS, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* D, const Real* XG, const Real* YG, const Real* ZG,
            Int ID, Int IWR, Int IPSW, Int& IERR);

// Consistent load vectors FP (12 x NR) of the tetrahedron for NR load cases, read from P (12 x
// NR) by IOPT: 1 body load of acceleration P(1..3) and density RO (inertia force -RO·∫N a dV);
// 2 tractions per node on the faces coded in IGEO (four digits, face k opposite node k); 3
// pressures (mean of three values per face) on those faces; 4 line load (P(1..3) at the first,
// P(4..6) at the second node) on edge IGEO (1..6). IERR 0; -1 volume below 100 eps (body
// load); -2 illegal IOPT; -3 illegal face digit or edge.
void TETR33(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* P,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR);

// Initial-strain loads FP (12 x NR) = V B^T D' eps0 of the tetrahedron, eps0 the mean of the
// nodal strains EPSOI (6x4xNR, order xx, yy, zz, xy, xz, yz). IERR 0, or -1 when TETB30 fails.
void TETR34(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPSOI, Int NR, Int ID, Int IWR, Int IPSW, Int& IERR);

// Load vectors FP (18 x NR) of the prism from P (18 x NR) by IOPT: 1 inertia -RO int N a dV of
// the acceleration P(1..3); 2 nodal tractions, 3 nodal pressures P(1..6) (pushing into the
// element) on the faces coded in IGEO (five digits 0/1, face 1 first; triangles with INTL,
// sides with INTZ by INTZ - 1 points); 4 linear line load on edge IGEO (1..9). IERR 0; -1
// illegal IOPT (FP untouched); -2 illegal face digit or edge; -3 illegal INTL or INTZ for a
// loaded face; -4 triangle rule refused; -5 Jacobian (body load).
void TPRI33(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* P,
            const Int* IGEO, Int IOPT, Real RO, Int NR, Int INTL, Int INTZ, Int ID, Int IWR,
            Int IPSW, Int& IERR);
// Initial-strain loads FP (18 x NR) = int B^T D' eps0 dV of the nodal strains EPSOI (6x6xNR)
// with INTL (3, 4, 7) by INTZ (2..4) points. IERR 0; -1 illegal rule; -2 triangle rule
// refused; -3 Jacobian.
void TPRI34(Real* FP, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            const Real* EPSOI, Int NR, Int INTL, Int INTZ, Int ID, Int IWR, Int IPSW, Int& IERR);

namespace zorvu {
// D' (6x6): D with its fifth and sixth rows and columns exchanged.
void exchangeShearRows(const Real* D, Real* DP);
}  // namespace zorvu

}  // namespace pelmox
