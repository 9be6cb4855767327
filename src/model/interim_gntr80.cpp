// Interim stand-in for GNTR80: see the header.
#include "model/interim_gntr80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void GNTR80(Int /*IELT*/, Int /*INOD*/, Int* /*IWA*/, Int /*NWARR*/, Int& ITRANS, Real* /*T*/,
            Int& IERR) {
  ITRANS = 0;
  IERR = interimRefusal("GNTR80");
}

}  // namespace pelmox
