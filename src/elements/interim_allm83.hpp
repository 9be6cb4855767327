// Interim stand-in for ALLM83, which stores the full mass matrix EM (N x N, by columns) of element type IEL as a supermatrix, until the
// routine lands. Without a script it stores nothing and fails with a clear line and flag -1, so
// that no run reports success without its matrices; a test that sets `accept` gets every
// call recorded instead.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct ALLM83StandIn {
  struct Call {
    Int element = 0;
    Int file = 0;
    Int order = 0;
    std::vector<Real> values;
  };
  bool accept = false;
  std::vector<Call> calls;
};
inline ALLM83StandIn allm83StandIn;
// Forgets the script and the recorded calls.
void resetALLM83StandIn();

// Stores the full mass matrix EM (N x N, by columns) of element type IEL on file IFILE. IERR 0 (recorded) or -1.
void ALLM83(Int IEL, Int IFILE, Int N, const Real* EM, Int* IWORK, Real* WORK, Int& IERR);

}  // namespace pelmox
