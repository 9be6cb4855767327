// Interim stand-in for LRMD09: see the header.
#include "superelement/interim_lrmd09.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LRMD09(Int /*IELT*/, Int& IOPEN, Int& IFILE, Int& IERR) {
  IOPEN = 0;
  IFILE = 0;
  IERR = interimCheck("LRMD09");
}

}  // namespace pelmox
