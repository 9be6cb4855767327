// Interim stand-in for PRSE50: see the header.
#include "superelement/interim_prse50.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRSE50(Int /*IELT*/, Int /*IOPT*/, std::array<Int, 4>& SIZES, Int& IERR) {
  SIZES = {0, 0, 0, 0};
  IERR = interimCheck("PRSE50");
}

}  // namespace pelmox
