// The load of the direct time integration at any time: linear interpolation (or extrapolation
// beyond the ends) between the columns of a load-history table that lie as plain word ranges
// on a matrix-data file, streamed through /WORK/ in chunks into a column-contiguous vector.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The load at time T into the column-contiguous one-column supermatrix IPR (MDI in array MDI,
// its data from the address in MA word 3): IDT = (file, address, NT) the ascending times,
// IDR = (file, first word, NROW) the NT columns of NROW words one after another. A time within
// 2^-52 of a table time gives that column exactly; a table of one time serves it at every T.
// IERR 0; -6 /WORK/ cannot hold the times and a chunk; -8 T not bracketed or the times not
// ascending; -4 a data handling error while moving the load; -1 another one (or the target
// not a one-column vector of NROW rows).
void INLO80(Real T, Int IPR, Int MDI, const Int* IDT, const Int* IDR, Int& IERR);

}  // namespace pelmox
