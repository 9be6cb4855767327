// Interim stand-in for LANZ25: see the header.
#include "solution/eigen/interim_lanz25.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LANZ25(Int* /*JPAR*/, Real* /*CONST*/, Int* IERR) { IERR[0] = interimRefusal("LANZ25"); }

}  // namespace pelmox
