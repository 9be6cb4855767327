// Interim stand-in for AXCA80: see the header.
#include "retracking/interim_axca80.hpp"

#include "control/interim_registry.hpp"
#include "elements/axisymmetric_control.hpp"

namespace pelmox {

// Reached by every run: it sets the plain, non-axisymmetric control, and an axisymmetric model is
// refused at its own steps (AXMA80, AXMG80, AXRS80).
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
