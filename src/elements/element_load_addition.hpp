// Adding an element's dense block of load vectors to the load matrix already recorded for it:
// the block (one column per load case, one row per element freedom) becomes a rectangular
// supermatrix of MAXSUB partitions and is added into the matrix of element-entry word 7, or
// recorded there when the element has none yet. The inertia-relief loads use it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Adds the NBGLOB x NLC block at IPMDSR of file IFMDSR (by columns) to the load matrix of
// element entry IELTBA (IOP 1; the new matrix's blocks on file IFILE). IERR 0; -1 data
// handling; -2 the block could not be written or added (word 7 keeps the old matrix); -3 IOP
// not 1 or a size below 1.
void ADDP81(Int IELTBA, Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE,
            Int& IERR);

}  // namespace pelmox
