// The mass option of a superelement (see the header).
#include "elements/mass_option.hpp"

#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Fetches one integer option from a superelement's stored command, with 0 standing for a command
// that is not there.
void IMAS80(Int IPMPLC, Int& IDYMAS, Int& IERR) {
  IDYMAS = 0;
  IERR = 0;
  std::vector<Real> area;
  const CommandTriple t =
      superelementCommand(readMplcdSlot(IPMPLC, 73), superelementCommandSlot("DYMA"));
  // A failed slot lookup skips the read; the test below catches errors from either step and resets
  // IDYMAS.
  if (safe.IERR() >= 0 && readCommandArea(t, area)) IDYMAS = firstInstanceValue(area, 1);
  if (safe.IERR() < 0) {
    IERR = -1;
    IDYMAS = 0;
    writeMessage(" *** ERROR RETURN FROM IMAS80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
