// Interim stand-in for NLOA80: see the header.
#include "loads/interim_nloa80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void NLOA80(Int /*IELT*/, Int /*IOPT*/, Int& IERR) { IERR = interimRefusal("NLOA80"); }

}  // namespace pelmox
