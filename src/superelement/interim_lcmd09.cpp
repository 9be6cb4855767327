// Interim stand-in for LCMD09: see the header.
#include "superelement/interim_lcmd09.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void LCMD09(Int /*IA*/, Int /*ISTYP*/, Int& IPA, Int& NWA, Int /*IFLAG*/) {
  IPA = 0;
  NWA = 0;
  const Int flag = interimRefusal("LCMD09");
  if (flag != 0) safe.IERR() = flag;
}

}  // namespace pelmox
