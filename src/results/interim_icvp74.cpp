// Interim ICVP74: the default stress points of a prism and the lines that say so; no record is
// written.
#include "results/interim_icvp74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void ICVP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int, Real*, Int& ICOREF,
            Int& NSTRP, Int& NSTRZE, Int& IERR) {
  IERR = 1;
  ICOREF = IELTYP;
  NSTRP = IELTYP == 32 ? 1 : 4;
  NSTRZE = 2;
  writeMessage(" *** ERROR RETURN FROM ICVP74");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + intField(IELT, 6) + " ISE =" + intField(ISE, 6) + " IELTYP =" +
               intField(IELTYP, 4) + " ISTRPO =" + intField(ISTRPO, 6) + " ISTOR =" +
               intField(ISTOR, 3));
  writeMessage("     ERROR RECOVERY TRIED. DEFAULT STRESS POINTS USED.");
}

}  // namespace pelmox
