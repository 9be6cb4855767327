// Interim stand-in for SCOR91: see the header.
#include "solution/interim_scor91.hpp"

#include "control/command_lookups.hpp"
#include "control/interim_registry.hpp"

namespace pelmox {

void SCOR91(Int /*IELT*/, Int& IERR) {
  // FRSP value 3 (SCORR): 1 static back substitution, 2 mode acceleration, else no correction.
  Int scorr = 0, f = 0;
  CARP80("FRSP", 0, 3, scorr, f);
  if (f == -4) scorr = 0;  // fewer than 3 values: no correction asked
  if (f < 0 && f != -4) {
    IERR = interimRefusal("SCOR91");
    return;
  }
  IERR = scorr == 1 || scorr == 2 ? interimRefusal("SCOR91") : interimCheck("SCOR91");
}

}  // namespace pelmox
