// Interim stand-in for RESP91: see the header.
#include "retracking/interim_resp91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RESP91(Int /*IELTS*/, Int /*IPMPAI*/, Int /*NAR*/, Int /*W3*/, Int /*W4*/, Int /*W5*/,
            Int& IERR) {
  IERR = interimRefusal("RESP91");
}

}  // namespace pelmox
