// Interim stand-in for ADDD54: see the header.
#include "superelement/interim_addd54.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ADDD54(Int /*IELT*/, Int /*IM*/, Int /*IPPM*/, Int& IERR) { IERR = interimRefusal("ADDD54"); }

}  // namespace pelmox
