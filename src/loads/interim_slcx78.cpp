// Interim stand-in for SLCX78: see the header.
#include "loads/interim_slcx78.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void SLCX78(Int NLR, Int /*IFILE*/, Int IPLSIN, Int IPLOIN, Int& IPLSTA, Int& IPLOAC, Int& IERR) {
  IERR = 0;
  // An IPLOIN below 1 is never looked up and counts as zero result cases, so the inputs are then
  // handed back only when NLR is 0 too.
  const Int nres = IPLOIN >= 1 ? ICDR00(61, IPLOIN) : 0;
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  if (NLR == nres) {
    IERR = interimCheck("SLCX78");
    IPLSTA = IPLSIN;
    IPLOAC = IPLOIN;
    return;
  }
  IERR = interimRefusal("SLCX78");
}

}  // namespace pelmox
