// Interim stand-in for TETR31: see the header.
#include "elements/zorvu/interim_tetr31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TETR31(Real* /*EK*/, const Real* /*D*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("TETR31");
}

}  // namespace pelmox
