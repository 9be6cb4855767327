// Interim MREA74: no nodal reaction records are written until the real routine lands.
#include "results/interim_mrea74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void MREA74(Int IPMDI, Int, Int, Int, Int, Int, Int, Int& IERR) {
  IERR = -1;
  writeMessage(" *** MREA74 NOT AVAILABLE: NO RVNODREA RECORDS FROM MATRIX" + intField(IPMDI, 8));
}

}  // namespace pelmox
