// Interim stand-in for CPRR91: see the header.
#include "retracking/interim_cprr91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void CPRR91(Int /*IFR*/, Int /*ITNS*/, Int /*IPL*/, Int /*NOREAC*/, Int /*IPMPAI*/, Int /*NAR*/,
            Int /*IFIRST*/,
            Int& IERR) {
  IERR = interimRefusal("CPRR91");
}

}  // namespace pelmox
