// Interim stand-in for BEMS05: see the header.
#include "superelement/interim_bems05.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void BEMS05(Int /*IELT*/, Int& IERR) { IERR = interimCheck("BEMS05"); }

}  // namespace pelmox
