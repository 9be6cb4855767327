// Interim stand-in for IPRI31: see the header.
#include "elements/zorvu/interim_ipri31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void IPRI31(Real* /*EK*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, Int /*IEL*/, Int /*INTT*/, Int /*INTZE*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("IPRI31");
}

}  // namespace pelmox
