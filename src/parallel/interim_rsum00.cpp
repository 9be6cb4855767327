// Interim stand-in for RSUM00: see the header.
#include "parallel/interim_rsum00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RSUM00(Int /*K*/, Int /*INDEX*/, Int /*ICPLX*/, Int /*ICASE*/, const Real* /*SUMS*/,
            Int& ISTAT) {
  ISTAT = interimRefusal("RSUM00");
}

}  // namespace pelmox
