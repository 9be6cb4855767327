// Interim stand-in for IPRI35: see the header.
#include "elements/zorvu/interim_ipri35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void IPRI35(Real* /*EM*/, Real* /*EMD*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Real /*RO*/, Int /*INT*/, Int /*LUMP*/, Int /*IEL*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("IPRI35");
}

}  // namespace pelmox
