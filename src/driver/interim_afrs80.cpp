// Interim stand-in for AFRS80: see the header.
#include "driver/interim_afrs80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: reached when FRSP is given, and the forced response refuses (PREG91, FORC91).
void AFRS80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("AFRS80"); }

}  // namespace pelmox
