// Interim stand-in for DISP80: see the header.
#include "model/interim_disp80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void DISP80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("DISP80"); }

}  // namespace pelmox
