// Interim stand-in for RCOS30: see the header.
#include "elements/zorvu/interim_rcos30.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Assigning a default-constructed value empties the std::function, so the next RCOS30 call refuses
// again.
void resetRcos30StandIn() { rcos30StandIn = Rcos30StandIn{}; }

void RCOS30(const Real* XG, const Real* YG, const Real* ZG, const Real* DNDL1, const Real* DNDL2,
            const Real* NL1L2, Real* T, Int IEL, Int INOD, Int NNOD, Int ICODIR, Int IWR,
            Int IPSW, Int& IERR) {
  // Zeroed before the hand-over, so an installed implementation need set IERR only on failure; the
  // refusal path overwrites it.
  IERR = 0;
  if (rcos30StandIn.implementation) {
    rcos30StandIn.implementation(XG, YG, ZG, DNDL1, DNDL2, NL1L2, T, IEL, INOD, NNOD, ICODIR,
                                 IWR, IPSW, IERR);
    return;
  }
  IERR = interimRefusal("RCOS30");
}

}  // namespace pelmox
