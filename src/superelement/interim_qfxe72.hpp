// Interim QFXE72, the host's store of subelement results after retracking, until the
// retracking through the solver builds it. It would store data, so it refuses: a line on the
// message unit and a negative flag, unless a test scripts its flag. A scripted call records
// what it was given (mode, subelement, list and values) for the test to read.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// One recorded call of the interim.
struct Qfxe72Call {
  Int IELT = 0, MODE = 0, ISUB = 0, NCOL = 0;
  std::vector<Int> INDX;
  std::vector<Real> A;
};
inline std::vector<Qfxe72Call> qfxe72Calls;

// IELT, MODE, NSUB entries of LSUB, IPTR delimiting INDX, values A of NCOL columns. Records the
// call; IERR -1 with a line unless a flag is scripted.
void QFXE72(Int IELT, Int MODE, Int NSUB, const Int* LSUB, const Int* IPTR, Int* INDX,
            Real* A, Int NCOL, Int& IERR);

}  // namespace pelmox
