// Prints of a forced response of the structure on the top level, when FRSP value 7 (PRISOL) is
// positive: WFOR80 every load case of every frequency of a harmonic response as a real and an
// imaginary "DDVECTOR"; WARB80 the displacements (with RESVA, value 8, also the velocities and
// accelerations) of every output time of a time-domain response. Both recover the full vectors
// with RVOI84 and print them node by node in the table of the eigenvalue prints.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Harmonic response IP41FR (prescribed part IPRS, 0 none) of the structure IELT. IERR 0; -1 data
// handling; -2 the full vectors could not be computed; -3 no response table (MPLCD word 162);
// -4 the table is not of type 105; -5 a record whose value 8 is not 7.
void WFOR80(Int IELT, Int IP41FR, Int IPRS, Int& IERR);
// Time-domain response IPMD(1..3) (displacements, velocities, accelerations; prescribed parts
// IPRS(1..3)) of the structure IELT. IERR as WFOR80 with MPLCD word 163 and value 8 equal to 2,
// and -6 when the number of vectors differs from the number of output times.
void WARB80(Int IELT, const Int* IPMD, const Int* IPRS, Int& IERR);

}  // namespace pelmox
