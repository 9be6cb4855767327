// Interim stand-in for PMAC80: see the header.
#include "loads/interim_pmac80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PMAC80(Int /*IELT*/, Int /*LEVEL*/, Int /*IOPT*/, Int& IERR) {
  IERR = interimRefusal("PMAC80");
}

}  // namespace pelmox
