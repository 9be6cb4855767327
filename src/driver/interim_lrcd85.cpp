// Interim LRCD85: refuses, since another process's working file cannot be loaded yet.
#include "driver/interim_lrcd85.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void LRCD85(Int ID, Int W3, Int W2, Int /*NW*/, Int* /*BUFFER*/, Int& IERR) {
  IERR = -1;
  writeMessage(" *** ERROR RETURN FROM LRCD85");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     The superelement of the split-run entry" + intField(ID, 8) + intField(W2, 8) +
               intField(W3, 8) + " cannot be loaded from another process in this version.");
}

}  // namespace pelmox
