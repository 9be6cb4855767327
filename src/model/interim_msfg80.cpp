// Interim stand-in for MSFG80: see the header.
#include "model/interim_msfg80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MSFG80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MSFG80"); }

}  // namespace pelmox
