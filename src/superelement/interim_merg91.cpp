// Interim stand-in for MERG91: see the header.
#include "superelement/interim_merg91.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/interim_allg91.hpp"

namespace pelmox {

void MERG91(Int IELT, const Int* /*MERG*/, const Int* /*SAVE*/, Int& IERR) {
  const Int ngf = subelementGeneralisedFreedoms(IELT);
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  IERR = ngf == 0 ? interimCheck("MERG91") : interimRefusal("MERG91");
}

}  // namespace pelmox
