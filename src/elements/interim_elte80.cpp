// Interim stand-in for ELTE80: see the header.
#include "elements/interim_elte80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELTE80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("ELTE80");
}

}  // namespace pelmox
