// Interim stand-in for PINT80: see the header.
#include "driver/interim_pint80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PINT80(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, Int& IERR) {
  IERR = interimCheck("PINT80");
}

}  // namespace pelmox
