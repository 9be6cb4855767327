// Interim stand-in for LDLS80: see the header.
#include "elements/interim_ldls80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LDLS80(Int /*IELT*/, Int /*ISE*/, Int /*NP*/, Int /*IFILE*/, const Int* /*NODES*/, const Real* /*R*/,
            const Real* /*Z*/, const Real* /*D*/, const Real* /*T*/, Int& IERR) {
  IERR = interimRefusal("LDLS80");
}

}  // namespace pelmox
