// Interim stand-in for ELTP80: see the header.
#include "elements/interim_eltp80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELTP80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("ELTP80");
}

}  // namespace pelmox
