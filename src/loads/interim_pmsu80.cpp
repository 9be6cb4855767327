// Interim stand-in for PMSU80: see the header.
#include "loads/interim_pmsu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PMSU80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("PMSU80"); }

}  // namespace pelmox
