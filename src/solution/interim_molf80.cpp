// Interim stand-in for MOLF80: see the header.
#include "solution/interim_molf80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only after an eigenvalue solution, which refuses (PREG91, EIGV92).
void MOLF80(Int /*IELT*/, Int /*IPFII*/, Int& IERR) { IERR = interimCheck("MOLF80"); }

}  // namespace pelmox
