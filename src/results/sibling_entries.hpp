// Entries of the family's nonlinear analysis program that the retracking of nonlinear result
// cases calls. This program has no nonlinear analysis: each entry only writes on the
// maintenance unit IW of /SAFE/ that it was entered, and the three that report a status fail,
// so that the caller ends its nonlinear branch. No other argument is read or changed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Saving of nonlinear results: writes the entry line; the 19th argument IERR becomes -1.
void CONSAV(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&,
            Int&, Int&, Int&, Int&, Int& IERR);
// Nonlinear results to control data: writes the entry line; the 13th argument IERR becomes -1.
void CONFCD(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int& IERR);
// Output of nonlinear results: writes the entry line only.
void OUT(Int&, Int&, Int&, Int&);
// Nonlinear results from control data: writes the entry line; the 13th argument IERR becomes -1.
void FROMCD(Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int&, Int& IERR);

}  // namespace pelmox
