// Interim stand-in for ADAM80: see the header.
#include "driver/interim_adam80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: reached when MDAF, MDAP or MDAS is given, whose modal damping only the forced
// response uses, and that solution refuses (PREG91, FORC91).
void ADAM80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("ADAM80"); }

}  // namespace pelmox
