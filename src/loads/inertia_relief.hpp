// Inertia relief of a free structure (the INRF command): INRF80 gives every load case of the
// requested range the rigid-body acceleration a = GMASS⁻¹·F of the top superelement, prints it
// (PINR80), carries it down into the axes of every first-level superelement, adds the balancing
// inertia loads of its elements, beams and point masses to its loads and load sums, and rebuilds
// the load sums and load steps of the higher levels.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Inertia relief below the top superelement IELT. IERR 0; -1 data handling; -2 a called routine
// failed; -3 missing load cases or interface data (an IDENT group missing, or a first-level
// superelement not on level 1); -4 a first-level superelement with another number of load
// cases.
void INRF80(Int IELT, Int& IERR);
// The page sub heading of inertia relief, and no table heading.
void INHD80();
// Prints the relief accelerations of IELT (IPRI the print option), summed with its input
// BRIGAC records of the same case. IERR 0; -1 no IDENT group or data handling; -3 NLT or IHLC
// wrong, or no acceleration records; -4 a record of another load case; -5 an input record of
// another load case; -6 a complex input record for a real relief record; -7 an input load case
// outside 1..NIWORK.
void PINR80(Int IELT, Int IPRI, Int& IERR);

}  // namespace pelmox
