// Interpretation print per superelement: the commands given for one superelement (DYMA, the
// eigenvalue, local-coordinate, matrix-interface and result-selection commands, the
// hydrodynamic added mass HYDM, component mode synthesis RCMS and SOLT), each value with its
// explanation line, on the print file and the maintenance file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the interpretation of the commands of superelement IELT (user type ISETYP, LEVEL).
// Nothing when it has no commands of its own but ODIS. IERR 0, -1 control data, -2 a block
// failed (an input error of a block included).
void PINT80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR);

// The HYDM block from the superelement directory MADI (NMADI words). IERR 0, -2 the card
// cannot be read, -3 an input error (printed).
void AHYM80(const Int* MADI, Int NMADI, Int& IERR);
// The RCMS block. IERR 0, -2 the card cannot be read, -7 an inconsistent eigenvector range.
void ACMS80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
