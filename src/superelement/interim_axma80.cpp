// Interim stand-in for AXMA80: see the header.
#include "superelement/interim_axma80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void AXMA80(Int /*IELT*/, const Int* /*AXSY*/, Int& IERR) { IERR = interimRefusal("AXMA80"); }

}  // namespace pelmox
