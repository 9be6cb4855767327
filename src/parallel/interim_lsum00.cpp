// Interim stand-in for LSUM00: see the header.
#include "parallel/interim_lsum00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LSUM00(Int /*NRES*/, Int /*IRES*/, Int /*ID1*/, Int /*ICPLX*/, Int /*ID2*/, const Real* /*RLSUM*/, Int& IERR) {
  IERR = interimRefusal("LSUM00");
}

}  // namespace pelmox
