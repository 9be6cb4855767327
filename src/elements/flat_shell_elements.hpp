// The flat shell drivers of the element loop, for the 3-node triangles FTRS (element type 25,
// element version 0) and FTAS (59, version 2220) and the 4-node quadrilaterals FQUS (24, 0) and
// FQAS (60, 1220): read and check the element's nodes, thickness and material, set up its plane
// axes (COPL80), have the element library compute the stiffness and mass with six freedoms a
// node, give FTRS's and FQUS's rotation about the normal a small inertia, turn the matrices into
// the superelement's axes, store them and call the element-load driver ELFT80 or ELFQ80. The
// quadrilateral also checks its shape and corrects a warped element as the ELOP command asks. No
// damping.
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
// The driver of FQUS and FQAS, as ESFT80, with the shear option from word 4 of the thickness
// record; field 1 of the global ELOP command replaces the version when not 0 (a negative one
// refused), field 4 (global, else the superelement's) chooses the warp correction of a warped
// element: 0 none, 1 the projector on the stiffness, 2 the eccentricity on stiffness and
// consistent mass; another option is refused with -5, as are a failing shape check or warp
// correction.
void ESFQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);

}  // namespace pelmox
