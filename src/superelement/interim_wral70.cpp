// Interim stand-in for WRAL70: see the header.
#include "superelement/interim_wral70.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void WRAL70(Int /*IELTS*/, Int /*IPL*/, Int /*IOPT*/, Int& IERR) { IERR = interimCheck("WRAL70"); }

}  // namespace pelmox
