// Interim stand-in for SSIT25: see the header.
#include "solution/eigen/interim_ssit25.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SSIT25(Int* /*JPAR*/, Real* /*CONST*/, Int* IERR) { IERR[0] = interimRefusal("SSIT25"); }

}  // namespace pelmox
