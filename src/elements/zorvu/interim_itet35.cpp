// Interim stand-in for ITET35: see the header.
#include "elements/zorvu/interim_itet35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ITET35(Real* /*EM*/, Real* /*EMD*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Real /*RO*/, Int /*INT*/, Int /*LUMP*/, Int /*IEL*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("ITET35");
}

}  // namespace pelmox
