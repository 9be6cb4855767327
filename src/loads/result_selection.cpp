// Result selection of a superelement (see the header).
#include "loads/result_selection.hpp"

#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// The storage choice starts from a default by result type and is then changed by the global RSEL
// command and after it by the superelement's own, so the superelement's has the last word. In
// each, a negative value turns storage off, a positive one becomes KSTORE and zero keeps what was
// decided before: a global -1 followed by an own 2 gives 2. A command that cannot be read or is
// empty changes nothing, and a data handling error ends the search with IERR -1.
void RSEL78(Int IELT, Int IRESTY, Int& KSTORE, Int& IERR) {
  IERR = 0;
  KSTORE = 0;
  // The RSEL value of each result type (0: no such type).
  static constexpr Int valueOf[10] = {0, 2, 5, 6, 4, 3, 0, 1, 7, 8};
  if (IRESTY < 1 || IRESTY > 9 || valueOf[IRESTY] == 0) {
    IERR = -2;
  } else {
    KSTORE = IRESTY <= 5 ? 1 : 0;
    const CommandTriple sources[2] = {
        globalCommand(1, globalCommandSlot("RSEL")),
        superelementCommand(IELT > 0 ? readMplcdSlot(mplcdStart(IELT), 73) : 0,
                            superelementCommandSlot("RSEL"))};
    for (const CommandTriple& t : sources) {
      if (safe.IERR() < 0) break;
      // The length is tested before the area is read, so a second card is refused rather than
      // ignored.
      if (t.length > 15) {
        IERR = -3;
        CHGLIN(1);
        WRLINE(std::string_view(" *** Error in direct input *** "));
        WRLINE(std::string_view("     More than one RSEL command can not be given"));
        WRLINE(std::string_view("     (for each superelement)."));
        break;
      }
      std::vector<Real> area;
      if (!readCommandArea(t, area) || area.empty()) continue;
      const Int v = firstInstanceValue(area, valueOf[IRESTY]);
      if (v < 0) KSTORE = 0;
      if (v > 0) KSTORE = v;
    }
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM RSEL78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 8) + " IRESTY =" + intField(IRESTY, 5));
  }
}

}  // namespace pelmox
