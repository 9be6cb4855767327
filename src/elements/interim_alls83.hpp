// Interim stand-in for ALLS83, until the further element matrices of the transition solids can
// be stored: a further matrix of an element.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores the NROW x NCOL matrix A in slot ISLOT of element-table entry IELT on IFILE (IWK, WSUB
// work). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ALLS83(Int IELT, Int IFILE, Int NROW, Int NCOL, const Real* A, Int ISLOT, Int* IWK,
            Real* WSUB, Int& IERR);

}  // namespace pelmox
