// Interim stand-in for ELML80: see the header.
#include "elements/interim_elml80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELML80(Int /*IELT*/, Int /*ISE*/, Int /*IEX*/, Int /*IFILE*/, Int& /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*COOR*/, const Real* /*TH*/, Real /*DELTA*/, Int& IERR) {
  IERR = interimRefusal("ELML80");
}

}  // namespace pelmox
