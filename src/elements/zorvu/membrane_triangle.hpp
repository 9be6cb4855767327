// The constant-strain membrane triangle CSTA (element types 3 and 4) in its own plane: stiffness
// (CSTA31), mass (CSTA35), the constant stress (CSTA32), area and edge loads (CSTA33) and the
// initial-strain load (CSTA34). Six freedoms ux1, uy1, ux2, uy2, ux3, uy3; matrices 6 x 6,
// column-major, both triangles filled. Everything of corner 3 is formed by equilibrium from
// corners 1 and 2, so a clockwise numbering gives the same physical results.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK := TH A B^T E B of the triangle X, Y (E 3x3 per unit thickness). IERR 0; 1 when 8A <= L^2
// (L the longest side; warning printed for IPSW >= 0 only); -1 when 100A <= L^2 (EK untouched,
// error printed whatever IPSW). ID names the element in messages; traces from IPSW 2.
void CSTA31(Real* EK, const Real* E, const Real* X, const Real* Y, Real TH, Int ID, Int IWR,
            Int IPSW, Int& IERR);
// EM := consistent (LUMP <= 0) or diagonal (LUMP >= 1) mass of RHO TH A. IERR 0, or -1 when the
// signed area is not positive (clockwise corners, EM untouched, error printed).
void CSTA35(Real* EM, const Real* X, const Real* Y, Real TH, Real RHO, Int LUMP, Int IWR, Int IPSW,
            Int& IERR);
// SIG (sx, sy, txy) := E (B V - e0) + s0, e0 and s0 the corner means of EPSOI (IPO <= 2) and
// SIGOI (IPO >= 2), 3x3 (component, corner). IERR 0, or -1 for a zero area (SIG zero).
void CSTA32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int ID, Int IWR, Int IPSW, Int& IERR);
// F := the nodal forces of an area load (IOP > 0, PX, PY per area) or of a constant edge load
// between corners I and J (IOP < 0, per length); IOP 0 leaves F. I or J outside 1..3 gives the
// zero vector.
void CSTA33(Real* F, const Real* X, const Real* Y, Real PX, Real PY, Int I, Int J, Int IOP, Int ID,
            Int IWR, Int IPSW);
// F := TH A B^T E EPS0, the nodal load of the constant initial strain EPS0 (zero for a zero area).
void CSTA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, Real TH);

}  // namespace pelmox
