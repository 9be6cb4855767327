// Interim stand-in for TETR35: see the header.
#include "elements/zorvu/interim_tetr35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TETR35(Real* /*EM*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Real /*RHO*/, Int /*IOLUMP*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("TETR35");
}

}  // namespace pelmox
