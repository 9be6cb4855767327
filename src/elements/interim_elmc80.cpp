// Interim stand-in for ELMC80: see the header.
#include "elements/interim_elmc80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELMC80(Int /*IELT*/, Int /*ISE*/, Int /*IEX*/, Int /*IFILE*/, Int& /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*COOR*/, const Real* /*TH*/, Real /*DELTA*/, Int& IERR) {
  IERR = interimRefusal("ELMC80");
}

}  // namespace pelmox
