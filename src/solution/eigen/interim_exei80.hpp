// Interim stand-in for EXEI80, until the subsystem that owns it is built: selection of the modes
// of an eigen solution set.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Selects (or, with IELT 0 and no selection data, cuts to the first NOMS) modes of the eigen
// solution set IPOM/IPFI. Interim: it would produce data, so it refuses with a clear line and
// IERR -1.
void EXEI80(Int IELT, Int& IPOM, Int& IPFI, Int& NOMS, Int IPMADI, Int MADI, Int& IERR);

}  // namespace pelmox
