// Interim stand-in for MSPR50: see the header.
#include "superelement/interim_mspr50.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MSPR50(Int /*IELT*/, Int& IERR) { IERR = interimCheck("MSPR50"); }

}  // namespace pelmox
