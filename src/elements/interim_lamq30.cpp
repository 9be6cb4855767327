// Interim stand-in for LAMQ30: see the header.
#include "elements/interim_lamq30.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LAMQ30(const Real* XG, const Real* YG, const Real* ZG, Real IFLAG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  IERR = interimRefusal("LAMQ30");
}

}  // namespace pelmox
