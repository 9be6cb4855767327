// Interim stand-in for FBES79, the geometric stiffness of a two-node beam from its axial
// forces, until the geometric-stiffness routines are built. It would produce a matrix, so it
// refuses.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would add the geometric stiffness of beam ISE of superelement IELT (beam record EC of NEC
// words, axial forces STFO(2); IFILE the buckling file, below 1 stress stiffening) to the
// superelement's. Interim: writes the refusal line on IW and returns IERR -1.
void FBES79(Int IELT, Int ISE, const Real* EC, Int NEC, const Real* STFO, Int IFILE, Int& IERR);

}  // namespace pelmox
