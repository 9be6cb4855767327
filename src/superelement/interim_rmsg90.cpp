// Interim stand-in for RMSG90: see the header.
#include "superelement/interim_rmsg90.hpp"

#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"

namespace pelmox {

void RMSG90(Int IELT, const Int* IERR) {
  interimCheck("RMSG90");
  writeMessage(" *** RMSG90: FACTORISATION FAILURE OF IELT =" + intField(IELT, 8) + " FLAG =" +
               intField(IERR[0], 6) + " MATRIX =" + intField(IERR[1], 5));
}

}  // namespace pelmox
