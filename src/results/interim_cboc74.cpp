// Interim CBOC74: no boundary-condition records are written until the real routine lands.
#include "results/interim_cboc74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void CBOC74(Int IELT, Int, Int& IPOUT, Int& IERR) {
  IPOUT = 0;
  IERR = -1;
  writeMessage(" *** CBOC74 NOT AVAILABLE: NO RDNODBOC RECORDS FOR ELEMENT" + intField(IELT, 8));
}

}  // namespace pelmox
