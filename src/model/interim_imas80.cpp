// Interim stand-in for IMAS80 (see the header).
#include "model/interim_imas80.hpp"

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

void resetImas80StandIn() { imas80StandIn = Imas80StandIn{}; }

void IMAS80(Int /*IPMPLC*/, Int& IDYMAS, Int& IERR) {
  IDYMAS = 0;
  IERR = 0;
  if (!imas80StandIn.scripted) {
    zorvu::traceLine(safe.IW(), " *** IMAS80: the mass option lookup is not available in this build");
    IERR = -1;
    return;
  }
  IDYMAS = imas80StandIn.value;
}

}  // namespace pelmox
