// Interim stand-in for FHLO80: see the header.
#include "loads/interim_fhlo80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FHLO80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("FHLO80"); }

}  // namespace pelmox
