// The 4-node membrane quadrilateral LQUA (element type 9) with four incompatible modes
// (1 - xi^2, 1 - eta^2 in x and y) condensed out: stiffness and condensation matrix (LQUA31),
// in-plane and normal mass (LQUA35), stresses at the corners and the centre (LQUA32), the
// bilinear interpolation of corner values (ISQU30), edge and body loads (LQUA33) and the
// initial-strain load (LQUA34). Corners anticlockwise at (-1,-1), (1,-1), (1,1), (-1,1); eight
// freedoms ux1, uy1, ..., ux4, uy4; thickness bilinear from four corner values. The modes'
// derivatives use the centre Jacobian, so a linear field excites no mode.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (8x8) and A1 (8x4, Kci Kii^-1) of the element X, Y with corner thicknesses TH, NXI x NETA
// Gauss points (2..4 each). IERR 0; -1 longer diagonal 25 times the shorter or a rule count
// outside 2..4, -2 a corner determinant below 0, -3 Kii not invertible; an error report names
// element ID. Traces from IPSW 2.
void LQUA31(Real* EK, Real* A1, const Real* E, const Real* X, const Real* Y, const Real* TH, Int ID,
            Int NXI, Int NETA, Int IWR, Int IPSW, Int& IERR);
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

}  // namespace pelmox
