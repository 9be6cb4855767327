// Interim stand-in for ELBE81: see the header.
#include "elements/interim_elbe81.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELBE81(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/,
            const Real* /*COORD*/, Int /*NEC*/, const Real* /*EC*/, const Real* /*TRAN*/,
            Int /*NTRAN*/, Int /*IFIX*/, Int& IERR) {
  IERR = interimRefusal("ELBE81");
}

}  // namespace pelmox
