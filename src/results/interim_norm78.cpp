// Interim NORM78: no column norm until the real routine lands.
#include "results/interim_norm78.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void NORM78(Int, Int IPMDI, Int ILC, Real& RNORM, Int& IERR) {
  RNORM = 0.0;
  IERR = -1;
  writeMessage(" *** NORM78 NOT AVAILABLE: NO NORM OF COLUMN" + intField(ILC, 6) + " OF MATRIX" +
               intField(IPMDI, 8));
}

}  // namespace pelmox
