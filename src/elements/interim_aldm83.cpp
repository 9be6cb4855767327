// Interim stand-in for ALDM83 (see the header).
#include "elements/interim_aldm83.hpp"

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

// Depending on the accept flag of one shared object, a store call is refused with a trace line or
// kept in call order; resetting also switches accept off.
void resetALDM83StandIn() { aldm83StandIn = ALDM83StandIn{}; }

void ALDM83(Int IEL, Int IFILE, Int N, const Real* EMD, Int* IWORK, Real* WORK, Int& IERR) {
  (void)IWORK;
  (void)WORK;
  IERR = 0;
  if (!aldm83StandIn.accept) {
    zorvu::traceLine(safe.IW(), " *** ALDM83: storing element matrices is not available in this build");
    IERR = -1;
    return;
  }
  ALDM83StandIn::Call call;
  call.element = IEL;
  call.file = IFILE;
  call.order = N;
  // With N at 0 or below, the call is still recorded, with empty values.
  if (N > 0) call.values.assign(EMD, EMD + N);
  aldm83StandIn.calls.push_back(call);
}

}  // namespace pelmox
