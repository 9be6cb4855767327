// Interim stand-in for RMAR03: see the header.
#include "retracking/interim_rmar03.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RMAR03(Int /*IP*/, Int& IERR) { IERR = interimCheck("RMAR03"); }

}  // namespace pelmox
