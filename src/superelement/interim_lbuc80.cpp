// Interim stand-in for LBUC80: see the header.
#include "superelement/interim_lbuc80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LBUC80(Int /*IELT*/, Int /*IOPT*/, Int* /*KCTR*/, Int& IERR) {
  IERR = interimRefusal("LBUC80");
}

}  // namespace pelmox
