// Interim stand-in for RWAR80: see the header.
#include "elements/interim_rwar80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RWAR80() { interimCheck("RWAR80"); }

}  // namespace pelmox
