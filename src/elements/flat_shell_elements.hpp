// The flat shell driver of the element loop for the 3-node triangles FTRS (element type 25,
// element version 0) and FTAS (59, version 2220): reads and checks the element's nodes,
// thickness and material, sets up its plane axes (COPL80), has the element library compute the
// stiffness and mass with six freedoms a node, gives FTRS's rotation about the normal a small
// inertia, turns the matrices into the superelement's axes, stores them and calls the element-
// load driver ELFT80. No damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The driver of FTRS and FTAS for basic element ISE of superelement IELT with the element loop's
// LCTR (NLCTR words), GELM (NGELM words) and matrix-data file IFILE. Field 1 of the global ELOP
// command, when above 0, replaces the element version; a negative field is refused. IERR 0, or
// -1 data handling, -2 GELM(2) not ISE or a node outside the coordinate group, -3 a thickness
// record not fetched, -4 geometry number 0 or below -1, a record of the wrong kind, material 0
// or unusable, -5 ELOP, material, axes or the load driver failed (also a negative ELOP field),
// -6 a kernel failed, -7 a store failed, -8 a transformation failed, -45 a thickness not above 0.
// A failure names the element on the print file.
void ESFT80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);

}  // namespace pelmox
