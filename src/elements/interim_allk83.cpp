// Interim stand-in for ALLK83 (see the header).
#include "elements/interim_allk83.hpp"

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

// Calls either fail with -1 or are appended to a shared list that lasts until the reset, which
// also withdraws acceptance.
void resetALLK83StandIn() { allk83StandIn = ALLK83StandIn{}; }

void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWORK, Real* WORK, Int& IERR) {
  (void)IWORK;
  (void)WORK;
  IERR = 0;
  if (!allk83StandIn.accept) {
    zorvu::traceLine(safe.IW(), " *** ALLK83: storing element matrices is not available in this build");
    IERR = -1;
    return;
  }
  ALLK83StandIn::Call call;
  call.element = IELT;
  call.file = IFILE;
  call.order = N;
  // A must hold N * N values, 9 for N = 3; the guard also stops N = -2, whose square is 4.
  if (N > 0) call.values.assign(A, A + N * N);
  allk83StandIn.calls.push_back(call);
}

}  // namespace pelmox
