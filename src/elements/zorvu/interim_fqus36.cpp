// Interim stand-in for FQUS36: see the header.
#include "elements/zorvu/interim_fqus36.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FQUS36(const Real* /*X*/, const Real* /*Y*/, const Real* /*SM*/, Real* /*EKT*/, Int /*IPSW*/,
            Int /*IWR*/, Int& IERR) {
  IERR = interimRefusal("FQUS36");
}

}  // namespace pelmox
