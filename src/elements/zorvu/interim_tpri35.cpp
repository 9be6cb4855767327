// Interim stand-in for TPRI35: see the header.
#include "elements/zorvu/interim_tpri35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TPRI35(Real* /*EM*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Int /*INTL*/, Int /*INTZ*/, Real /*RHO*/, Int /*IOLUMP*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("TPRI35");
}

}  // namespace pelmox
