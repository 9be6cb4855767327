// Interim NRHS03: refuses, since the load matrices cannot be discarded yet.
#include "loads/interim_nrhs03.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void NRHS03(Int IELT, Int /*MPCD1*/, Int /*IPMPLC*/, Int& IERR) {
  IERR = -1;
  writeMessage(" *** ERROR RETURN FROM NRHS03");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     The loads of element" + intField(IELT, 8) +
               " cannot be replaced: load generation is not available in this version.");
}

}  // namespace pelmox
