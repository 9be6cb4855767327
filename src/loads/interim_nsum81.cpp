// Interim stand-in for NSUM81: see the header.
#include "loads/interim_nsum81.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void NSUM81(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("NSUM81"); }

}  // namespace pelmox
