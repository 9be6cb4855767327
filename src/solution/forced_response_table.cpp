// Solution table of the forced response (see the header).
#include "solution/forced_response_table.hpp"

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "solution/frequency_load_input.hpp"
#include "solution/time_history_input.hpp"

namespace pelmox {

void PFOR80(Int IELT, Int& IERR) {
  if (safe.IPSW08() > 3) {
    writeMessage(" ENTERING SUBROUTINE PFOR80");
    writeMessage("     IELT =" + intField(IELT, 8));
  }
  // The work sits in a lambda so that each early return passes through the error print and the
  // leaving trace below.
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    if (safe.IERR() < 0 || e < 1) return -1;
    std::vector<Real> frsp(100, 0.0);
    Int found = 0, f = 0;
    CARD80("FRSP", 0, 100, frsp, found, f);
    if (f < 0) return -2;
    // Without an FRSP command CALTYP is 0, which is neither harmonic nor time domain, so no
    // builder runs and start stays 0.
    const Int CALTYP = found > 0 ? nearestInt(frsp[0]) : 0;
    const bool lohi = globalCommand(1, globalCommandSlot("LOHI")).given();
    const bool frql = globalCommand(1, globalCommandSlot("FRQL")).given();
    if (safe.IERR() < 0) return -1;
    const bool harmonic = CALTYP == 1 || CALTYP == 2, timeDomain = CALTYP == 3 || CALTYP == 4;
    Int start = 0;
    // LOHI takes precedence over FRQL when both are given. FRQL serves the harmonic types only:
    // CALTYP 3 with FRQL alone builds no table.
    if (harmonic && lohi) {
      FRLO86(IELT, 78, start, f);
    } else if (harmonic && frql) {
      FRQL86(IELT, 78, start, f);
    } else if (timeDomain && lohi) {
      LOHI87(IELT, 78, start, f);
    }
    if (f < 0) return -2;
    // Slot 78 counted from 1 lies at e + 77. A 0 is written too, which clears the start of an
    // earlier table, whereas a failed builder returns before this and leaves the slot as it was.
    Int ip = e + 77;
    SCDW00(12, ip, start);
    return safe.IERR() < 0 ? -1 : 0;
  }();
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM PFOR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8));
  }
  if (safe.IPSW08() > 3) writeMessage(" LEAVING  SUBROUTINE PFOR80 IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
