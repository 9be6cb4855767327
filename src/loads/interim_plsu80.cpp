// Interim stand-in for PLSU80: see the header.
#include "loads/interim_plsu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PLSU80(Int /*IELT*/, Int /*IOPT*/, Int& IERR) { IERR = interimCheck("PLSU80"); }

}  // namespace pelmox
