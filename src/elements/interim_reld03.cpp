// Interim stand-in for RELD03: see the header.
#include "elements/interim_reld03.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Makes nothing: a release that is left out keeps file space in use and loses no result.
void RELD03(Int /*IELT*/, Int /*IOPT*/, Int& IERR) { IERR = interimCheck("RELD03"); }

}  // namespace pelmox
