// Interim stand-in for BIFS05: see the header.
#include "model/interim_bifs05.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void BIFS05(Int /*IELT*/, Int /*IPSW*/, Int& IERR) { IERR = interimCheck("BIFS05"); }

}  // namespace pelmox
