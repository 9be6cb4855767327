// Interim stand-in for ELVH80: see the header.
#include "elements/interim_elvh80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELVH80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int /*INT1*/, Int& IERR) {
  IERR = interimRefusal("ELVH80");
}

}  // namespace pelmox
