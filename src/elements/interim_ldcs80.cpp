// Interim stand-in for LDCS80: see the header.
#include "elements/interim_ldcs80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LDCS80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, const Int* /*NODES*/, const Real* /*R*/,
            const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("LDCS80");
}

}  // namespace pelmox
