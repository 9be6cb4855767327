// Interim stand-in for ALLK83, which stores the stiffness matrix A (N x N, full, by columns) of element type IELT as a supermatrix, until the
// routine lands. Without a script it stores nothing and fails with a clear line and flag -1, so
// that no run reports success without its matrices; a test that sets `accept` gets every
// call recorded instead.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct ALLK83StandIn {
  struct Call {
    Int element = 0;
    Int file = 0;
    Int order = 0;
    std::vector<Real> values;
  };
  bool accept = false;
  std::vector<Call> calls;
};
inline ALLK83StandIn allk83StandIn;
// Forgets the script and the recorded calls.
void resetALLK83StandIn();

// Stores the stiffness matrix A (N x N, full, by columns) of element type IELT on file IFILE. IERR 0 (recorded) or -1.
void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWORK, Real* WORK, Int& IERR);

}  // namespace pelmox
