// Interim stand-in for ELMU80: see the header.
#include "elements/interim_elmu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELMU80(Int /*IELT*/, Int /*ISE*/, Int /*IEX*/, Int /*IFILE*/, Int& /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*COOR*/, const Real* /*TH*/, Real /*DELTA*/, Int& IERR) {
  IERR = interimRefusal("ELMU80");
}

}  // namespace pelmox
