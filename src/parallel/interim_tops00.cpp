// Interim stand-in for TOPS00: see the header.
#include "parallel/interim_tops00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TOPS00(Int /*ID1*/) { interimCheck("TOPS00"); }

}  // namespace pelmox
