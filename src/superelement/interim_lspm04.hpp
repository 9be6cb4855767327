// Interim stand-in for LSPM04, a loader of saved records that is not built yet: see below.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads one supermatrix item of the current record: IARR and IP receive its descriptor's
// array and position, IFILE is the matrix-data file of its blocks. Interim: refuses (IERR -1
// with its line) unless a flag is scripted.
void LSPM04(Int& IARR, Int& IP, Int IFILE);

}  // namespace pelmox
