// Interim stand-in for INST71: see the header.
#include "retracking/interim_inst71.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void INST71(Int /*IELT*/, Int& IERR) { IERR = interimCheck("INST71"); }

}  // namespace pelmox
