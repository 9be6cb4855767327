// Interim stand-in for LTYP04: see the header.
#include "superelement/interim_ltyp04.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void LTYP04(Int /*IELT*/, Int /*IAF*/, Int /*IFILE*/, Int /*IFLAG*/) {
  const Int flag = interimRefusal("LTYP04");
  if (flag != 0) safe.IERR() = flag;
}

}  // namespace pelmox
