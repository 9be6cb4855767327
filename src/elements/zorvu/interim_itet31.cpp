// Interim stand-in for ITET31: see the header.
#include "elements/zorvu/interim_itet31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ITET31(Real* /*EK*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, Int /*IEL*/, Int /*INT*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("ITET31");
}

}  // namespace pelmox
