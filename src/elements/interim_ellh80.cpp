// Interim stand-in for ELLH80: see the header.
#include "elements/interim_ellh80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELLH80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*A1*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("ELLH80");
}

}  // namespace pelmox
