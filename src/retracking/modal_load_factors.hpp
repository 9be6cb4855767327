// Whether a superelement has modal load factors (MPLCD slot 161 positive).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// MOLF 1 when slot 161 of the MPLCD table of IELTS is positive, else 0. IERR 0, or -1 (with its
// error lines) when the data handling system reports an error.
void MOLF78(Int IELTS, Int& MOLF, Int& IERR);

}  // namespace pelmox
