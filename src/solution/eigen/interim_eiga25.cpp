// Interim stand-in for EIGA25: see the header.
#include "solution/eigen/interim_eiga25.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void EIGA25(Int* /*JPAR*/, Real* /*CONST*/, Int* IERR) { IERR[0] = interimRefusal("EIGA25"); }

}  // namespace pelmox
