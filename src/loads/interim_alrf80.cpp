// Interim stand-in for ALRF80: see the header.
#include "loads/interim_alrf80.hpp"

#include "control/interim_registry.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

// Reserves the record block first, then stores a descriptor of it and links that descriptor to the
// superelement; success returns from inside the guarded block, so bad arguments and data-handling
// errors share the exit below.
void ALRF80(Int IELT, Int IOPT, Int NLRES, Int& NWAREC, Int& IFMREF, Int& IPMREF, Int& IERR) {
  interimCheck("ALRF80");
  NWAREC = 49;
  IFMREF = 0;
  IPMREF = 0;
  IERR = 0;
  const Int e = mplcdStart(IELT);
  if (safe.IERR() >= 0 && e >= 1 && (IOPT == 1 || IOPT == 2) && NLRES > 0) {
    IFMREF = ICDR00(58, 39);
    if (safe.IERR() >= 0) IPMREF = IAMD03(IFMREF, NLRES * 49);
    const Int descriptor[7] = {0, 0, 105, IFMREF, IPMREF, 49, NLRES};
    Int ip = IACD03(41, 7);
    // Keeps the descriptor's start for the link, whatever NCDW01 does to ip.
    const Int at = ip;
    NCDW01(41, ip, 7, descriptor);
    // Word n of the entry is e + n - 1: with e = 1001, IOPT 1 gives 1162, the 162nd word.
    Int slot = e + (IOPT == 1 ? 161 : 162);
    SCDW00(12, slot, at);
    if (safe.IERR() >= 0) return;
  }
  // IFMREF and IPMREF may already be set here, so only IERR tells failure.
  IERR = -1;
  writeMessage(" *** ERROR RETURN FROM ALRF80");
  writeMessage("     IELT =" + intField(IELT, 8) + " IOPT =" + intField(IOPT, 4) +
               " NLRES =" + intField(NLRES, 8));
}

}  // namespace pelmox
