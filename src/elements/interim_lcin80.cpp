// Interim stand-in for LCIN80: see the header.
#include "elements/interim_lcin80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LCIN80(Int IELT, const Real* GELM, Int NGELM, Int* IARR, Int NIARR, Int& INEXT, Real* ARR,
            Int NARR, Int& NEXT, Int& NLAY, Int ISTRES, Int& IERR) {
  NLAY = 0;
  INEXT = NEXT = 1;
  IERR = interimRefusal("LCIN80");
}

}  // namespace pelmox
