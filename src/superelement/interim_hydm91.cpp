// Interim stand-in for HYDM91: see the header.
#include "superelement/interim_hydm91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HYDM91(Int /*IELT*/, const Int* /*HYDM*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("HYDM91");
}

}  // namespace pelmox
