// Interim stand-in for FREA91: see the header.
#include "solution/interim_frea91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FREA91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("FREA91"); }

}  // namespace pelmox
