// Interim stand-in for RIGL91: see the header.
#include "solution/interim_rigl91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RIGL91(Int /*IELT*/, Int& IERR) { IERR = interimCheck("RIGL91"); }

}  // namespace pelmox
