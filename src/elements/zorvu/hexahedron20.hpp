// The 20-node isoparametric hexahedron IHEX (ELTYP 20): stiffness (plain Gauss integration, or
// selective integration of the normal and shear parts in the element's objective axes) and
// consistent or lumped mass, both in the packed node-block form: the 3x3 blocks (i, j), j >= i,
// row of blocks by row of blocks, nine words each in column order (1890 words).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (1890): stiffness of the element with nodes XG, YG, ZG (20 each) and elasticity D (6x6,
// order xx, yy, zz, xy, yz, zx). INT1 1..4: that many points per direction over the whole
// matrix; a two-digit INT1 pq (p 1..4, q 0..4): normal part with p, shear and coupling with q
// points in the objective axes. IERR 0, or -1 for an illegal INT1 (EK untouched), a Jacobian
// failure or a failure of the objective axes (error lines on IW whatever IPSW).
void IHEX31(Real* EK, const Real* XG, const Real* YG, const Real* ZG, const Real* D, Int IEL,
            Int INT1, Int IW, Int IPSW, Int& IERR);
// IHEX31 adds each Gauss point's terms two words at a time into the upper blocks kept row by
// row, the plain way's sums in its order (EK bit for bit); off: block by block into EK.
inline bool ihexStiffnessByRows = true;
// The selective rules' return to global axes in two products over all blocks at once; off: two
// 3 x 3 products a block. The same products of the same terms for every word.
inline bool ihexTransformInTwoProducts = true;
// Mass with density RO and INTXI x INTET x INTZE points (3 or 4 each): consistent in EM (1890;
// block (i,j) = RO int Ni Nj dV times the unit matrix) for LUMP other than 1, else the
// diagonal scaled to the total mass in EMD (60). EM is cleared before EMD, so one array may
// serve both when LUMP is not 1. IERR 0, or -1 for other point counts (nothing written) or a
// Jacobian failure.
void IHEX35(Real* EM, Real* EMD, const Real* XG, const Real* YG, const Real* ZG, Real RO,
            Int INTXI, Int INTET, Int INTZE, Int LUMP, Int IEL, Int IW, Int IPSW, Int& IERR);

// Stresses SIG (6 x 64, order xx, yy, zz, xy, xz, yz; all cleared) and point coordinates XGP,
// YGP, ZGP at NSTRXI x NSTRET x NSTRZE (1..4 each) Gauss points, xi fastest, from the
// displacements V (60): D'(B V - eps0) + sig0, IPO 0 none, 1 initial strains EPSOI (6x20; taken
// with its midside columns the mean of their corners, the caller's left as they are), 2 both, 3
// and above initial stresses SIGOI only. IERR 0, -1 an illegal point count (error lines on IW),
// or JACI31's flag.
void IHEX32(Real* SIG, Real* XGP, Real* YGP, Real* ZGP, const Real* V, Int IPO, const Real* EPSOI,
            const Real* SIGOI, const Real* XG, const Real* YG, const Real* ZG, const Real* D,
            Int NSTRXI, Int NSTRET, Int NSTRZE, Int IEL, Int IW, Int IPSW, Int& IERR);
// X, Y, Z: the global coordinates of the natural point (XI, ET, ZE) of the 20-node element.
void XYZ20(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
           Real ET, Real ZE, Int IEL, Int IW, Int IPSW);

namespace zorvu {
// Gauss-Legendre rule of N points (1..4) on -1..1 from NUMCON, ascending; false for another N.
bool hexGaussRule(Int N, Real* X, Real* W);
}  // namespace zorvu

}  // namespace pelmox
