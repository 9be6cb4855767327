// Interim stand-in for AXCA80: see the header.
#include "retracking/interim_axca80.hpp"

#include "control/interim_registry.hpp"
#include "elements/axisymmetric_control.hpp"

namespace pelmox {

void AXCA80(Int& IAX, Int& IG, Int& IERR) {
  axma.NWAXSY = 0;
  axma.NFF = axma.NFL = axma.NFS = 1;
  axma.NSTPC = 1;
  axma.IZERO = 0;
  axma.IPRT = 1;
  IAX = 1;
  IG = 0;
  IERR = interimCheck("AXCA80");
}

}  // namespace pelmox
