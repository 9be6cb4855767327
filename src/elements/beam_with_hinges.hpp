// Stiffness and mass of one 2-node beam BEAS with hinges and flexible ends, stored in the
// element type's matrices of the superelement: EBBE81.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Computes what LCTR (NLCTR words; word 1 stiffness, word 2 mass: -1 consistent, -2/-3
// diagonal) asks for the beam ISE of superelement IELT from its 35-word record EC and stores it
// on file IFILE; with IFIX > 0 the hinges of HING81 (end transformations TRAN) are applied to
// the stiffness (also when it is not stored) and to the consistent mass. INOSTR 1: zero
// stiffness, no hinge step, no axial mass. Uses WORK(1..603) and the hydrodynamic record from
// WORK(604). IERR 0, -1 data handling, -2 a called routine failed, -3 illegal mass option,
// -4 work array too small or added-mass record inconsistent, -5 hinge step failed.
void EBBE81(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* EC, Int NEC, Int IFILE,
            const Real* TRAN, Int NTRAN, Int& IFIX, Int INOSTR, Int& IERR);

}  // namespace pelmox
