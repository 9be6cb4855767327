// Interim stand-in for MSET51: see the header.
#include "superelement/interim_mset51.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MSET51(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MSET51"); }

}  // namespace pelmox
