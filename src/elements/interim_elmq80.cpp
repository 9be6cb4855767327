// Interim stand-in for ELMQ80: see the header.
#include "elements/interim_elmq80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELMQ80(Int /*IELT*/, Int /*ISE*/, Int /*IEX*/, Int /*IFILE*/, Int& /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*COOR*/, const Real* /*TH*/, Real /*DELTA*/, Int& IERR) {
  IERR = interimRefusal("ELMQ80");
}

}  // namespace pelmox
