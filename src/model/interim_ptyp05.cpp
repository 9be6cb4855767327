// Interim stand-in for PTYP05: see the header.
#include "model/interim_ptyp05.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PTYP05(Int /*IELT*/, Int& IERR) { IERR = interimCheck("PTYP05"); }

}  // namespace pelmox
