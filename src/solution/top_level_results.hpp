// Results step of the top level (POSG91): after the solution of the structure and before the
// retracking, every top-level solution other than the static one (eigenvalues, harmonic and
// time-domain responses, displacements read back from a matrix interface file) is printed,
// given its prescribed motions and, for a structure with generalised freedoms, split into its
// two row parts, then registered in the retracking control array MPMARS and the structure's
// retracking control data, and saved when saving is requested. SMSG70 stops a run with split
// working files in which a saved solution would be replaced.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// Results step of structure IELT. IERR 0; -1 data handling, or MPMA70, RETS91, MPNR70 or SAVE95
// failed; -2 CARP80, OPSE80, COPY21, a print, MOLF80, MALL03, MUPA21, MCDE03, MPAR03, ALSM03,
// ZERO21 or the first PART21 failed; -3 the second PART21 failed; -6 a split without a
// first-part matrix; -7 no L*-matrix for a solution kind; -8 SMSG70 refused a replaced solution.
// Kinds finished before a failure keep their entries.
void POSG91(Int IELT, Int& IERR);

// The modal load factors step of POSG91 (IELT, eigenvectors, IERR): MOLF80 unless a test puts
// its own step here.
inline std::function<void(Int, Int, Int&)> modalLoadFactorStep;

// A solution replaced in a run with split working files: the explanation on the print file
// (its first three lines on unit IW too) and IERR -3; without split working files IERR 0 and
// nothing printed.
void SMSG70(Int& IERR);

}  // namespace pelmox
