// Initial conditions of a superelement: INCO80 turns its BNINCO records of kind 1 and of kind 2
// each into an administration block (control-data array 6) over values padded to the whole
// input group on the MDFI word-34 file, has XEST85 build the Q-matrix of each kind (MPLCD
// words 220 and 221) and turns both to the node transformations.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Initial-condition matrices of IELT: one column per load case up to the largest case of any
// BNINCO record. IERR 0; -1 a failure of the data handling system, of XEST85 or of the
// transformation; -3 a record whose input group, value count, load case or length is wrong
// (more values than the group has freedoms among them), with the record on IW.
void INCO80(Int IELT, Int& IERR);

}  // namespace pelmox
