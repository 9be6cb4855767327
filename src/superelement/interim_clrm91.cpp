// Interim stand-in for CLRM91: see the header.
#include "superelement/interim_clrm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only for an axisymmetric model, which AXMA80 refuses before.
void CLRM91(Int /*IPKCTR*/, Int /*NWKCTR*/) { interimCheck("CLRM91"); }

}  // namespace pelmox
