// Interim stand-in for PIAS05: see the header.
#include "superelement/interim_pias05.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PIAS05(Int& IERR) { IERR = interimCheck("PIAS05"); }

}  // namespace pelmox
