// Interim stand-in for ELVP80: see the header.
#include "elements/interim_elvp80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELVP80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int /*INTT*/, Int /*INTZE*/, Int& IERR) {
  IERR = interimRefusal("ELVP80");
}

}  // namespace pelmox
