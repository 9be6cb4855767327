// Interim stand-in for LCOP80: see the header.
#include "loads/interim_lcop80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LCOP80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("LCOP80"); }

}  // namespace pelmox
