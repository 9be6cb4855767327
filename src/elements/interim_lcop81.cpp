// Interim stand-in for LCOP81: see the header.
#include "elements/interim_lcop81.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LCOP81(Int /*NSE*/, Int /*NLC*/, const std::array<Int, 3>& /*ENTRY1*/,
            const std::array<Int, 3>& /*ENTRY2*/, Int /*IP61*/, Int /*Q*/, Int& LENGTH,
            Int& IERR) {
  LENGTH = 0;
  IERR = interimRefusal("LCOP81");
}

}  // namespace pelmox
