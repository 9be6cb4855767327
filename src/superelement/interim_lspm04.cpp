// Interim stand-in for LSPM04: see the header.
#include "superelement/interim_lspm04.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void LSPM04(Int& IARR, Int& IP, Int /*IFILE*/) {
  IARR = 0;
  IP = 0;
  const Int flag = interimRefusal("LSPM04");
  if (flag != 0) safe.IERR() = flag;
}

}  // namespace pelmox
