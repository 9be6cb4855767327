// Interval search in an ascending table of times: the galloping search with a caller-kept
// start index, which makes a run of searches for increasing times cost amortised constant time.
// Used by the exact modal integration, the load interpolation and the load-history input.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Finds LEFT with XT(LEFT) <= X < XT(LEFT+1) in the ascending XT(1..LXT), starting from the
// interval LEFT holds on entry (any value is accepted). MFLAG 0 inside; -1 below XT(1) (LEFT
// 1); 1 above XT(LXT) (LEFT LXT). X equal to XT(LXT) is inside: LEFT is LXT when the start
// index was LXT - 1 or more, else LXT - 1. LXT below 1 gives LEFT 1, MFLAG -1, nothing read.
void INTERT(const Real* XT, Int LXT, Real X, Int& LEFT, Int& MFLAG);

}  // namespace pelmox
