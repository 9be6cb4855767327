// Transition solids TRS1, TRS2, TRS3 (ELTYP 36-38): a 20-node brick whose 1, 3 or 5 lines of
// nodes through the thickness on the face xi = 1 (and eta = 1) are replaced by shell nodes with
// three translations and three rotations. The brick stiffness of IHEX31 is turned to the local
// axes of the shell points, the normal freedoms of the top and bottom nodes (the stretch of a
// face-centre line) are condensed out, and the result is transformed to the element freedoms.
// TRSI32 and TRSI33 run the same steps the other way for the stresses and the load vectors.
// Work arrays are held inside; nothing survives a call.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EKTRSI (NDOFTR x NDOFTR, global axes) of the transition element ITYPE 1..3 with node
// coordinates XG, YG, ZG (18, 15 or 12), shell thicknesses TH (5), elasticity D (6x6) and
// INTEGR (2..4) Gauss points a direction; VECTOR (45) the axes F_p of the shell points, EKIINV
// (NDOFIN^2) the inverse of the condensed block, EKIR (NDOFIN x NDOFRE) the coupling block, T
// (NDOFRE x NDOFTR) the transformation. IOPVT 1 gives VECTOR and T only (EKTRSI, EKIINV, EKIR
// untouched). IERR 0; -2 a bad type, count, INTEGR or IOPVT; -1 IHEX31 or a matrix kernel
// failed (a singular condensed block); -3 the partition counts. Error lines on LPU.
void TRSI31(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* D, Int IEL, Int INTEGR, Real EPS,
            Int IOPVT, Int LPU, Int IPSW, Real* EKTRSI, Real* VECTOR, Real* EKIINV, Real* EKIR,
            Real* T, Int& IERR);

// Stresses of the transition element from its displacements UTRSI (NDOFTR) and the loads FI
// (NDOFIN) on its condensed freedoms, with the arrays of TRSI31 (VECTOR, EKIINV, EKIR, T): the
// brick's displacements UHEX (60, global) and geometry XH, YH, ZH (20 each) are rebuilt and
// IHEX32 gives SIG (6 x 64) and the points XGSIGP, YGSIGP, ZGSIGP (64 each) of an INTEG1 x
// INTEG2 x INTEG3 grid (2..4 each); IPO, EPSINI (6 x 20), SIGINI as IHEX32 takes them. IERR 0;
// -2 a bad type, count or point count; -1 a matrix kernel or IHEX32 failed; -3 the split.
void TRSI32(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* UTRSI, Int IPO, Real* EPSINI,
            const Real* SIGINI, const Real* D, Int IEL, Int INTEG1, Int INTEG2, Int INTEG3,
            Int LPU, Int IPSW, const Real* VECTOR, const Real* EKIINV, const Real* EKIR,
            const Real* T, const Real* FI, Real* UHEX, Real* XH, Real* YH, Real* ZH, Real* SIG,
            Real* XGSIGP, Real* YGSIGP, Real* ZGSIGP, Int& IERR);

// Load vectors of the transition element for NR load sets GIVEN (60 x NR, nodewise on the
// generated brick) with face codes ISURF and option IOPT as IHEX33 takes them: FTRSI (NDOFTR x
// NR) on the element's freedoms, condensed, and FI (NDOFIN x NR) on the condensed freedoms.
// INTEG1..3 (2..4) go to IHEX33. IERR 0; -2 a bad type, count, point count or NR < 1; -1 a
// matrix kernel or IHEX33 failed; -3 the split.
void TRSI33(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* GIVEN, const Int* ISURF, Int IOPT,
            Real RO, Int NR, Int IEL, Int& INTEG1, Int& INTEG2, Int& INTEG3, Int LPU, Int IPSW,
            const Real* VECTOR, const Real* EKIINV, const Real* EKIR, const Real* T,
            Real* FTRSI, Real* FI, Int& IERR);

}  // namespace pelmox
