// Interim stand-in for GSCD80: see the header.
#include "superelement/interim_gscd80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void GSCD80(Int /*IELT*/, Int* /*WORK*/) { interimCheck("GSCD80"); }

}  // namespace pelmox
