// The curved thick shell drivers of the element loop: ESCT80 for the 6-node triangles (SCTS 26,
// MCTS 27, LCTS 34) and ESQU80 for the 8-node quadrilaterals (SCQS 28, MCQS 29, LCQS 35). They
// read the element's nodes, thickness, material or layers and integration data, call the
// one-layer stiffness and mass kernels for each layer, give the rotation about the shell normal
// a small fictitious stiffness and mass, turn the layers to global axes, sum them and store the
// element's matrices with six freedoms per node; element loads go to the family's load driver.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Driver of basic element ISE of superelement IELT with the element loop's LCTR (NLCTR words),
// GELM (NGELM words) and matrix-data file IFILE. IERR 0; -1 data handling; -2 a called routine
// failed; -3 GELM(2) not ISE or a node outside the coordinate group; -4 integration record
// missing or unusable; -6 IMAS above 3; -25 WORK too small; -41 a single-layer shell with a
// layered material; -43 no material number; -45 a sandwich layer not thicker than 0. A failure
// names the element on the print file.
void ESCT80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void ESQU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);

}  // namespace pelmox
