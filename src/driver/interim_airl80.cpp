// Interim stand-in for AIRL80: see the header.
#include "driver/interim_airl80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: reached when EIGA is given, and the eigenvalue solution refuses (PREG91, EIGV92).
void AIRL80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("AIRL80"); }

}  // namespace pelmox
