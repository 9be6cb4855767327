// Interim stand-in for TRAN80: see the header.
#include "model/interim_tran80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TRAN80(Int /*IELT*/, Int /*IOPT*/, Int& IERR) { IERR = interimRefusal("TRAN80"); }

}  // namespace pelmox
