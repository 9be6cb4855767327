// Component-mode synthesis and generalised freedoms (see the header).
#include "model/generalised_freedoms.hpp"

#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// The RCMS command of superelement E (MPLCD start): given, and its value 2.
bool rcms(Int E, Int& value2) {
  // VALUE2 is set even when the command is not given, so callers look at it only after a true
  // return.
  std::vector<Real> area;
  const CommandTriple t = superelementCommand(readMplcdSlot(E, 73), superelementCommandSlot("RCMS"));
  readCommandArea(t, area);
  value2 = firstInstanceValue(area, 2);
  return t.given();
}

}  // namespace

void GDOF80(Int IELT, Int LEVEL, Int& IMODS, Int& IGF, Int& IERR) {
  IMODS = IGF = 0;
  IERR = 0;
  if (IELT < 1) {
    IERR = -5;
  } else {
    const Int master = masterElement(IELT);
    const Int e = mplcdStart(master);
    Int v2 = 0;
    if (master > 0 && rcms(e, v2)) {
      if (v2 < 0) {
        // MPLCD word 13 points into array 13, and offset 20 is word 21 of that stretch: a pointer
        // of 200 clears word 220.
        Int ip = readMplcdSlot(e, 13) + 20;
        SCDW00(13, ip, 0);
      } else {
        IMODS = 1;
      }
    }
    const Int nse = elementEntryWord(master, 1), list = readMplcdSlot(e, 14);
    // Subelements are looked at only for LEVEL above 1; otherwise IGF stays 0. A data handling
    // failure ends the loop and becomes IERR -1 below.
    for (Int k = 0; LEVEL > 1 && list > 0 && k < nse && safe.IERR() >= 0; ++k) {
      const Int sub = masterElement(ICDR00(14, list + k));
      if (sub < 1) continue;
      const Int es = mplcdStart(sub);
      Int s2 = 0;
      // A given RCMS command decides alone: with a negative value 2 the subelement does not count,
      // even if its word 21 is positive. Word 21 is consulted only when there is no command.
      if (rcms(es, s2) ? s2 >= 0 : readMpcdWord(es, 21) > 0) IGF = 1;
    }
    if (safe.IERR() < 0 || master < 1) IERR = -1;
  }
  if (IERR < 0) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM GDOF80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 8) + " LEVEL =" + intField(LEVEL, 5));
  }
}

}  // namespace pelmox
