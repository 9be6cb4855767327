// Interim stand-in for TOPS00: see the header.
#include "parallel/interim_tops00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only in a split run, which the start-up refuses (POOL85).
void TOPS00(Int /*ID1*/) { interimCheck("TOPS00"); }

}  // namespace pelmox
