// Checks that close the data generation of a superelement: SWAR80 prints the summary of the
// element data-check warnings counted for it (one explanation per warning number, on a page of
// its own) and clears the counters; HYCH80 checks that a superelement asking for hydrodynamic
// added mass meets the restrictions of that computation and reports every one it violates.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the warning summary of superelement IELT (its own ELCH card, else the global one,
// gives the limits of warnings 17 and 22) and zeroes the counters. IERR 0, 1 when warning 16
// (serious) was counted, -2 a failing command lookup.
void SWAR80(Int IELT, Int& IERR);

// Checks the added-mass restrictions of superelement IELT (user type ISETYP, on LEVEL) when it
// has a HYDM command. IERR 0, -1 data handling, -3 a restriction violated, -5 no block of
// control-data array 53.
void HYCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR);

}  // namespace pelmox
