// Interim ICVT74: the default stress points of a 10-node tetrahedron and the warning that says
// so; no record is written.
#include "results/interim_icvt74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void ICVT74(Int, Int ISE, Int IELTYP, Int, Int, Int& ICOREF, Int& NSTRP, Int& IERR) {
  IERR = 1;
  NSTRP = 4;
  ICOREF = ISE == 0 ? 31 : IELTYP;
  writeMessage(" *** WARNING FROM ICVT74");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED.");
}

}  // namespace pelmox
