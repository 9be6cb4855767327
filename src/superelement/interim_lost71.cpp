// Interim stand-in for LOST71: see the header.
#include "superelement/interim_lost71.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LOST71(Int /*IELTS*/, Int /*IPL*/, Int /*I3*/, Int /*I4*/, Int& ILOC, Int& NLOC, Int& IERR) {
  ILOC = 0;
  NLOC = 0;
  IERR = interimRefusal("LOST71");
}

}  // namespace pelmox
