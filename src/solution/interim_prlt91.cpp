// Interim stand-in for PRLT91: see the header.
#include "solution/interim_prlt91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRLT91(Int /*IELT*/) { interimCheck("PRLT91"); }

}  // namespace pelmox
