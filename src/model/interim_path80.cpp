// Interim stand-in for PATH80: see the header.
#include "model/interim_path80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PATH80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("PATH80"); }

}  // namespace pelmox
