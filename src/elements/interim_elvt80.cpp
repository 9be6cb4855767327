// Interim stand-in for ELVT80: see the header.
#include "elements/interim_elvt80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELVT80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int /*INT*/, Int& IERR) {
  IERR = interimRefusal("ELVT80");
}

}  // namespace pelmox
