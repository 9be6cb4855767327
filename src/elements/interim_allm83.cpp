// Interim stand-in for ALLM83 (see the header).
#include "elements/interim_allm83.hpp"

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

// One shared object decides whether a matrix is refused or copied into its call list, and
// resetting it restores refusal.
void resetALLM83StandIn() { allm83StandIn = ALLM83StandIn{}; }

void ALLM83(Int IEL, Int IFILE, Int N, const Real* EM, Int* IWORK, Real* WORK, Int& IERR) {
  (void)IWORK;
  (void)WORK;
  IERR = 0;
  if (!allm83StandIn.accept) {
    zorvu::traceLine(safe.IW(), " *** ALLM83: storing element matrices is not available in this build");
    IERR = -1;
    return;
  }
  // Refused calls have returned by now, so the list holds accepted ones only, in the order they
  // came.
  ALLM83StandIn::Call call;
  call.element = IEL;
  call.file = IFILE;
  call.order = N;
  if (N > 0) call.values.assign(EM, EM + N * N);
  allm83StandIn.calls.push_back(call);
}

}  // namespace pelmox
