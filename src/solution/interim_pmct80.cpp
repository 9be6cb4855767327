// Interim stand-in for PMCT80: see the header.
#include "solution/interim_pmct80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PMCT80(const Int* /*MCTR*/, Int /*NWMCTR*/, Int& IERR) { IERR = interimCheck("PMCT80"); }

}  // namespace pelmox
