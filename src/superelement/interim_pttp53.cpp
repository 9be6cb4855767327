// Interim stand-in for PTTP53: see the header.
#include "superelement/interim_pttp53.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PTTP53(Int /*IAT*/, Int /*IPT*/, Int /*IPOS*/, Int /*LIMIT*/, Int /*NGT*/, Int /*IOP*/,
            Int& IERR) {
  IERR = interimRefusal("PTTP53");
}

}  // namespace pelmox
