// Interim stand-in for PRRE78: see the header.
#include "retracking/interim_prre78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRRE78() { interimCheck("PRRE78"); }

}  // namespace pelmox
