// Interim stand-in for LMAC04: see the header.
#include "superelement/interim_lmac04.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void LMAC04(Int /*IFLAG*/) {
  const Int flag = interimRefusal("LMAC04");
  if (flag != 0) safe.IERR() = flag;
}

}  // namespace pelmox
