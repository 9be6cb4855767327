// Interim stand-in for PREM51: see the header.
#include "superelement/interim_prem51.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PREM51(Int /*IELT*/, Int* /*WORK*/, Int& IERR) { IERR = interimRefusal("PREM51"); }

}  // namespace pelmox
