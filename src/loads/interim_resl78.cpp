// Interim stand-in for RESL78: see the header.
#include "loads/interim_resl78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RESL78(const Int* /*DESC*/, Int& /*IRES*/, Int& /*ICPLX*/, Int& /*ID1*/, Int& /*ID2*/, Int& /*IV1*/,
            Int& /*IV2*/, Int& IERR) {
  IERR = interimRefusal("RESL78");
}

}  // namespace pelmox
