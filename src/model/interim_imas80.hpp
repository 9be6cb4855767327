// Interim stand-in for IMAS80, the superelement's mass option (value 1 of its DYMA command),
// until the analysis-control lookup lands. Without a script it fails with a clear line and
// flag -1; a test sets `scripted` and the value to return.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct Imas80StandIn {
  bool scripted = false;
  Int value = 0;
};
inline Imas80StandIn imas80StandIn;
// Forgets the script.
void resetImas80StandIn();

// IDYMAS := the mass option of the superelement whose MPLCD block starts at IPMPLC. IERR 0 or -1.
void IMAS80(Int IPMPLC, Int& IDYMAS, Int& IERR);

}  // namespace pelmox
