// Interim stand-in for PKCT80: see the header.
#include "superelement/interim_pkct80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PKCT80(Int /*IELT*/, const Int* /*KCTR*/, Int /*NWKCTR*/, Int& IERR) {
  IERR = interimCheck("PKCT80");
}

}  // namespace pelmox
