// Interim stand-in for ADDQ54: see the header.
#include "superelement/interim_addq54.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ADDQ54(Int /*IELT*/, Int /*MODE*/, Int& IERR) { IERR = interimRefusal("ADDQ54"); }

}  // namespace pelmox
