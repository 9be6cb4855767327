// Interim stand-in for WAVE84: see the header.
#include "loads/interim_wave84.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void WAVE84(Int /*IELT*/, Int& IERR) { IERR = interimCheck("WAVE84"); }

}  // namespace pelmox
