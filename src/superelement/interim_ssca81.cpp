// Interim stand-in for SSCA81: see the header.
#include "superelement/interim_ssca81.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SSCA81(Int /*IELT*/, Int /*IOPT*/, Int /*NWMCTR*/, Int* /*MCTR*/, Int /*NWKCTR*/,
            Int* /*KCTR*/, Int& IERR) {
  IERR = interimRefusal("SSCA81");
}

}  // namespace pelmox
