// Interim stand-in for ALDM83, which stores the diagonal mass EMD (N values) of element type IEL as a supermatrix, until the
// routine lands. Without a script it stores nothing and fails with a clear line and flag -1, so
// that no run reports success without its matrices; a test that sets `accept` gets every
// call recorded instead.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct ALDM83StandIn {
  struct Call {
    Int element = 0;
    Int file = 0;
    Int order = 0;
    std::vector<Real> values;
  };
  bool accept = false;
  std::vector<Call> calls;
};
inline ALDM83StandIn aldm83StandIn;
// Forgets the script and the recorded calls.
void resetALDM83StandIn();

// Stores the diagonal mass EMD (N values) of element type IEL on file IFILE. IERR 0 (recorded) or -1.
void ALDM83(Int IEL, Int IFILE, Int N, const Real* EMD, Int* IWORK, Real* WORK, Int& IERR);

}  // namespace pelmox
