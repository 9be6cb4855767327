// Interim stand-in for COCH80: see the header.
#include "model/interim_coch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void COCH80(Int /*IELT*/, Int /*ISELTY*/, Int& IERR) { IERR = interimCheck("COCH80"); }

}  // namespace pelmox
