// Interim of TRNS74: no transformation record is written until the real routine lands.
#include "retracking/interim_trns74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void TRNS74(Int IELTM, Int ISUBNO, Int, const Real4*, Int, Int& IERR) {
  IERR = -1;
  writeMessage(" *** TRNS74 NOT AVAILABLE: NO HSUPTRAN RECORD FOR SUBELEMENT" + intField(ISUBNO, 5) +
               " OF ELEMENT" + intField(IELTM, 8));
}

}  // namespace pelmox
