// Interim stand-in for BTSS35: see the header.
#include "elements/zorvu/interim_btss35.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void BTSS35(Int /*INT*/, Real* /*EM*/, const Real* /*EPM*/, const Real* /*EPC*/, const Real* /*COORD*/,
            const Real* /*A1*/, Int /*IOP*/, const Real* /*A2*/, Real* /*WORK*/, Int /*NWORK*/,
            Int /*ISE*/, Int /*IW*/, Int /*IPSW*/, Int& IERR) {
  IERR = interimRefusal("BTSS35");
}

}  // namespace pelmox
