// The membrane triangle with drilling freedoms DFTA in its own plane: nine freedoms ux, uy, rz per
// corner (rz anticlockwise about the normal). The field is the constant-strain triangle's,
// enriched per edge by terms that the corner rotations drive; the field variant IVAR (a digit of
// the option code IELVRS: thousands the integration rule, hundreds stiffness and stresses, tens
// loads, units mass) selects them: 3 and above linear, 2 quadratic edges, 1 cubic edges, 0 and
// below cubic edges corrected so that a rigid rotation stays strain-free. Matrices 9 x 9,
// column-major, both triangles filled.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Digit N (0 units, 1 tens, 2 hundreds, 3 thousands) of the option code IELVRS.
Int optionDigit(Int IELVRS, int n);
// PTS (7 x 2: L1, L2 per point), W (7, summing to 1), NPTS of the rule IRULE (1 one point, 2 the
// mid-sides, 3 four points, 4 seven points); IRULE below 1 becomes 1, above 4 becomes 4.
void DFTI30(Real* PTS, Real* W, Int& NPTS, Int& IRULE);
// N (2 x 9): the displacements (u, v) per freedom at (L1, L2, L3) for the field variant IVAR.
void DFTN30(Real* N, const Real* X, const Real* Y, Real L1, Real L2, Real L3, Int IVAR);
// B (3 x 9): the strains (ex, ey, gxy) per freedom at (L1, L2, L3); R (9): the rotation of the
// linear field plus the mean corner rotation (zero for IVAR <= 0).
void DFTB30(Real* B, Real* R, const Real* X, const Real* Y, Real L1, Real L2, Real L3, Int IVAR);
// EK := the stiffness TH A sum W B^T E B plus the rotation penalty 1e-12 E33 TH A R R^T. IERR 0;
// 1 when 16A <= L^2 (warning printed for IPSW >= 0); -1 when 100A <= L^2, also for clockwise or
// flat corners (EK zero, error printed whatever IPSW).
void DFTA31(Real* EK, const Real* E, const Real* X, const Real* Y, Real TH, Int IELVRS, Int ID,
            Int IWR, Int IPSW, Int& IERR);
// EM := the consistent (LUMP <= 0) or diagonal (LUMP >= 1) mass of RHO TH A; the diagonal
// carries the element mass in each direction. IERR 0, or -1 for clockwise or flat corners (EM
// zero, error printed): a negative mass is never formed.
void DFTA35(Real* EM, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP, Int IELVRS, Int ID,
            Int IWR, Int IPSW, Int& IERR);
// SIGMA (3 x 4): the stresses at corners 1, 2, 3 and the centroid from the displacements V (9).
// Hundreds digit of IELVRS 1 or below: the centroid stress everywhere; else the mid-side
// stresses extrapolated linearly. IPO <= 2 subtracts the interpolated initial strains EPSOI
// (3 x 3 per corner), IPO >= 2 adds the initial stresses SIGOI, on both paths. IERR 0, or -1
// for a zero area (SIGMA zero; error printed).
void DFTA32(Real* SIGMA, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// F (9) := the load of an edge load between corners INOD, JNOD (IOP 1; pairs (1,2), (1,3),
// (2,3), intensities PX, PY at the edge's ends per length) or an area load (IOP 0 per volume,
// times TH; -2 per area; PX, PY per corner); any other IOP the zero vector. IERR 0, or -1 for an
// edge pair not accepted (F zero, error printed).
void DFTA33(Real* F, const Real* X, const Real* Y, const Real* PX, const Real* PY, Real TH, Int INOD,
            Int JNOD, Int IOP, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// F (9) := the integral of B^T E eps0 TH over the element, eps0 interpolated from the corner
// strains EPS0 (3 x 3): a free element under it takes the initial strain without stress.
void DFTA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, Real TH,
            Int IELVRS, Int ID, Int IWR, Int IPSW);

}  // namespace pelmox
