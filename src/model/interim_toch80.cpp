// Interim stand-in for TOCH80: see the header.
#include "model/interim_toch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TOCH80(Int /*IELT*/, Int /*LEVEL*/, Int& /*IERUS*/, Int& IERR) {
  IERR = interimCheck("TOCH80");
}

}  // namespace pelmox
