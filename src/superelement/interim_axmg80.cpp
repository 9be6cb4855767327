// Interim stand-in for AXMG80: see the header.
#include "superelement/interim_axmg80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void AXMG80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("AXMG80"); }

}  // namespace pelmox
