// Interim stand-in for AEIG80: see the header.
#include "driver/interim_aeig80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: reached when an eigenvalue command is given, and the eigenvalue solution refuses
// (PREG91, EIGV92).
void AEIG80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("AEIG80"); }

}  // namespace pelmox
