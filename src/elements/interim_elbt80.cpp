// Interim stand-in for ELBT80: see the header.
#include "elements/interim_elbt80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELBT80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, const Real* /*EPM*/, Int /*NEPM*/,
            const Real* /*EPC*/, Int /*NEPC*/, const Int* /*NODES*/, const Real* /*COORD*/,
            const Real* /*A1*/, const Real* /*A2*/, Int& IERR) {
  IERR = interimRefusal("ELBT80");
}

}  // namespace pelmox
