// Interim stand-in for FCHK91: see the header.
#include "superelement/interim_fchk91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FCHK91(Int /*IELT*/, Int* /*KCTR*/, Int& IERR) { IERR = interimCheck("FCHK91"); }

}  // namespace pelmox
