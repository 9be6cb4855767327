// Mass of the 2-node beam BEAS in global axes: the consistent 12x12 matrix (BEAS35, local part
// BELS35) and the lumped diagonal (BELU35), each with the hydrodynamic added mass of a record
// HYD whose intensities vary linearly over subelements (BHYC35 consistent, BHYD35 lumped).
// HYD: word 4 NP (nearest integer; <= 0 none), words 5..4+NP the relative end points, then
// 3 NP intensities (local x, y, z point after point), then 3 NP words of work.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Consistent global mass EM (12x12) from ends and guiding point X, Y, Z, area A, polar moment
// ITOR, density RHO and node offsets ECC; MSW 1 removes the local axial translation mass before
// added mass and offsets. A beam failing the length test gets a zero matrix.
void BEAS35(Real* EM, Real* HYD, const Real* X, const Real* Y, const Real* Z, Real A, Real ITOR,
            Real RHO, const Real* ECC, Int MSW, Int IEL, Int IPRUNIT, Int IPRINT);
// Local consistent mass EM (12x12) of a beam of length L, without rotary inertia of bending.
void BELS35(Real* EM, Real L, Real RHO, Real A, Real ITOR, Int IEL, Int IPRUNIT, Int IPRINT);
// Adds the consistent added mass of NSE subelements to the local EM: intensities Q (3 per
// point), work copy QW, relative points R (NSE+1), beam length BL. T is printed only.
void BHYC35(Real* EM, const Real* Q, Real* QW, const Real* R, const Real* T, Real BL, Int NSE,
            Int ID, Int IW, Int IPSW);
// Lumped diagonal EMD (12): m/2 on the translations and ROTFAC m L^2/2 on the rotations, plus
// the lumped added mass. A beam failing the length test gets zeros.
void BELU35(Real* EMD, Real* HYD, const Real* X, const Real* Y, const Real* Z, Real A, Real RHO,
            Real ROTFAC, Int IEL, Int IPRUNIT, Int IPRINT);
// Adds the lumped added mass of NSE subelements to the global diagonal EMD.
void BHYD35(Real* EMD, const Real* Q, Real* QW, const Real* R, const Real* X, const Real* Y,
            const Real* Z, Real BL, Int NSE, Int ID, Int IW, Int IPSW);

}  // namespace pelmox
