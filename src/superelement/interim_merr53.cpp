// Interim stand-in for MERR53: see the header.
#include "superelement/interim_merr53.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MERR53(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MERR53"); }

}  // namespace pelmox
