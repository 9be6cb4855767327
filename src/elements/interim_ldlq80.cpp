// Interim stand-in for LDLQ80: see the header.
#include "elements/interim_ldlq80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LDLQ80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, const Int* /*NODES*/, const Real* /*R*/,
            const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("LDLQ80");
}

}  // namespace pelmox
