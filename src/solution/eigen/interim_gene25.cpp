// Interim stand-in for GENE25: see the header.
#include "solution/eigen/interim_gene25.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void GENE25(Int* /*JPAR*/, Real* /*CONST*/, Int* IERR) { IERR[0] = interimRefusal("GENE25"); }

}  // namespace pelmox
