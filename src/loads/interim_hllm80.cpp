// Interim stand-in for HLLM80: see the header.
#include "loads/interim_hllm80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HLLM80(Int /*IELT*/, Int /*ISELTY*/, Int& IERR) { IERR = interimRefusal("HLLM80"); }

}  // namespace pelmox
