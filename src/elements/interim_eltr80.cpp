// Interim stand-in for ELTR80: see the header.
#include "elements/interim_eltr80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELTR80(Int /*IELTYP*/, Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/, const Real* /*Y*/, const Real* /*Z*/, const Real* /*TH*/, const Real* /*D*/, const Real* /*T*/, const Real* /*EKIR*/, const Real* /*EKIINV*/, const Real* /*EKTRSI*/, const Real* /*TT*/, Int& IERR) {
  IERR = interimRefusal("ELTR80");
}

}  // namespace pelmox
