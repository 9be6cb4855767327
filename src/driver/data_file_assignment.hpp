// Data-file assignment (UMDF80): the DFIL command moves kinds of generated data to another
// matrix-data file by overwriting words of the assignment table MDFI (control-data array 58,
// 48 words), refusing file 4 for some kinds in runs with split working files. Direct-input
// check (ITCH80): a warning for every IDTY block whose superelement type never occurred.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Applies DFIL. IERR 0, 1 array 58 longer than 48 words, 2 more than 12 DFIL values, -1 data
// handling, -2 a lookup failed, -3 input error in DFIL (nothing changed), -4 array 58 shorter
// than 48 words.
void UMDF80(Int& IERR);
// Warns for the IDTY entries of array 72 whose type is still positive, then releases array 72.
// IERR unchanged, or -1 on a data-handling failure.
void ITCH80(Int& IERR);

}  // namespace pelmox
