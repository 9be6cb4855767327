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
// carries the element mass in each direction. No check: the caller has refused the shape.
void DFTA35(Real* EM, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP, Int IELVRS, Int ID,
            Int IWR, Int IPSW);

}  // namespace pelmox
