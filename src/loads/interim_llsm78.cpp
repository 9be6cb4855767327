// Interim stand-in for LLSM78: see the header.
#include "loads/interim_llsm78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LLSM78(Int /*IRES*/, const Int* /*SUMS*/, const Int* /*MDI*/, std::span<Real> /*WORK*/, Real* /*RLSUM*/,
            Int& IERR) {
  IERR = interimRefusal("LLSM78");
}

}  // namespace pelmox
