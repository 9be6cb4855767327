// Interim stand-in for TPRI31: see the header.
#include "elements/zorvu/interim_tpri31.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TPRI31(Real* /*EK*/, const Real* /*D*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Int /*INTL*/, Int /*INTZ*/, Int /*ID*/, Int /*IWR*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("TPRI31");
}

}  // namespace pelmox
