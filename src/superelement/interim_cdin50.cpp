// Interim stand-in for CDIN50: see the header.
#include "superelement/interim_cdin50.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void CDIN50(Int /*IELT*/, Int& IERR) { IERR = interimCheck("CDIN50"); }

}  // namespace pelmox
