// Interim stand-in for REDG91: see the header.
#include "superelement/interim_redg91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void REDG91(Int /*IELT*/, const Int* /*MODS*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("REDG91");
}

}  // namespace pelmox
