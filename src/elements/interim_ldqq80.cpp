// Interim stand-in for LDQQ80: see the header.
#include "elements/interim_ldqq80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LDQQ80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, const Int* /*NODES*/, const Real* /*R*/,
            const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("LDQQ80");
}

}  // namespace pelmox
