// Interim stand-in for PRTY80: see the header.
#include "model/interim_prty80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRTY80(Int /*ISELTY*/) { interimCheck("PRTY80"); }

}  // namespace pelmox
