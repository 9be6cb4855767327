// Interim stand-in for QFXP80: see the header.
#include "model/interim_qfxp80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void QFXP80(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, std::array<Int, 4>& SIZES, Int& IERR) {
  SIZES = {0, 0, 0, 0};
  IERR = interimCall("QFXP80", 1);
}

}  // namespace pelmox
