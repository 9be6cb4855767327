// Interim stand-in for PCAD85: see the header.
#include "model/interim_pcad85.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PCAD85(Int& IERR) { IERR = interimCheck("PCAD85"); }

}  // namespace pelmox
