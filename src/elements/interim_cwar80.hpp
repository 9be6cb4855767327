// Interim stand-in for CWAR80, the counted element data-check warnings, until the element base
// lands: it counts warning IWARN and prints a short numbered line while the count is at most 20.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

struct Cwar80StandIn {
  std::array<Int, 50> WARNCT{};
};
inline Cwar80StandIn cwar80StandIn;
// Clears the counters.
void resetCwar80StandIn();

// Counts warning IWARN (1..22) for the element pair IDS (ISE, IELT), printing its short line on
// IUNIT while its count is at most 20. IERR -3 for IWARN outside 1..22, else 0.
void CWAR80(Int IWARN, const Int* IDS, Int IUNIT, Int& IERR);

}  // namespace pelmox
