// Interim stand-in for ELTU80: see the header.
#include "elements/interim_eltu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELTU80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/,
            const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, Real /*AREA*/, Int& IERR) {
  IERR = interimRefusal("ELTU80");
}

}  // namespace pelmox
