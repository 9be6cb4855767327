// Geometric stiffness of a two-node beam (BEAS) from the axial forces that its force recovery
// has just computed, for the second pass of a buckling or stress-stiffening analysis: the
// element's geometric stiffness K_G is either added to its stored stiffness (stress
// stiffening) or stored with reversed sign, -K_G, as its geometric-stiffness matrix (entry
// word 12), which the merge and reduction of the buckling pass collect; the buckling step then
// solves K x = lambda (-K_G) x, so that lambda is the factor on the applied load.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forms K_G of beam ISE of first-level superelement IELT from its data record EC (NEC words,
// at least 35) and its end forces STFO (STFO(1) the axial force at end 1, STFO(2) minus the one
// at end 2; tension positive). IFILE below 1: K_G is added to the element's stiffness (entry
// word 6); otherwise -K_G becomes a new symmetric supermatrix on matrix-data file IFILE, named
// by entry word 12 (a matrix it replaces is released). IERR 0; -1 data handling or a record
// shorter than 35 words; -2 the matrix could not be added or stored.
void FBES79(Int IELT, Int ISE, const Real* EC, Int NEC, const Real* STFO, Int IFILE, Int& IERR);

}  // namespace pelmox
