// Interim stand-in for CWAR80 (see the header).
#include "elements/interim_cwar80.hpp"

#include <string>

#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

// Keeps one shared counter per warning number, which runs across all elements until reset, so the
// print limit applies to a warning and not to an element.
void resetCwar80StandIn() { cwar80StandIn = Cwar80StandIn{}; }

void CWAR80(Int IWARN, const Int* IDS, Int IUNIT, Int& IERR) {
  IERR = 0;
  if (IWARN < 1 || IWARN > 22) {
    IERR = -3;
    zorvu::traceLine(IUNIT, " *** ERROR RETURN FROM CWAR80");
    zorvu::traceInt(IUNIT, "     ILLEGAL VALUE ON INPUT PARAMETER IWARN = ", IWARN);
    return;
  }
  // Warning 22 uses slot 21. Counting goes on after the 20th line.
  const Int n = ++cwar80StandIn.WARNCT[static_cast<std::size_t>(IWARN - 1)];
  if (n <= 20)
    zorvu::traceLine(IUNIT, " *** WARNING " + std::to_string(IWARN) + "  ISE=" +
                                std::to_string(IDS[0]) + " IELT=" + std::to_string(IDS[1]));
}

}  // namespace pelmox
