// Print option of the eigenvalue solution (see the header).
#include "control/eigen_print_option.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void OPSE80(Int IELT, Int& IPRINT, Int& IERR) {
  const bool trace = safe.IPSW08() > 3;
  if (trace) {
    writeMessage(" ENTERING OPSE80");
    writeMessage("     IELT   =" + intField(IELT, 9));
  }
  IPRINT = 0;
  IERR = 0;
  auto fail = [&] {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM OPSE80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETER:");
    writeMessage("     IELT   =" + intField(IELT, 9));
  };
  if (safe.IERR() < 0) return fail();
  // The run's cards, or the superelement type's own cards reached through its MPLCD word 73.
  Int base = 1;
  if (IELT != 0) {
    base = readMplcdSlot(mplcdStart(IELT), 73);
    if (safe.IERR() < 0) return fail();
  }
  // Slots of EIGL, EIGH, EIGS, EIGC and EIGA; the first given decides. EIGA's option (value 9,
  // cut toward zero as its interpretation print reads it) asks for the mode shapes in the same
  // table as the other solvers' options do.
  for (const Int slot : {Int{6}, Int{7}, Int{8}, Int{27}, Int{70}}) {
    const CommandTriple t = IELT == 0 ? globalCommand(base, slot) : superelementCommand(base, slot);
    if (safe.IERR() < 0) return fail();
    if (!t.given()) continue;
    std::vector<Real> area;
    if (!readCommandArea(t, area)) return fail();
    if (slot == 70) {
      const bool held = firstInstanceCount(area) >= 9 && std::isfinite(area[9]);
      IPRINT = held ? static_cast<Int>(std::clamp(std::trunc(area[9]), -1.0e9, 1.0e9)) : 0;
    } else {
      IPRINT = firstInstanceValue(area, 9);
    }
    break;
  }
  if (trace) {
    writeMessage(" LEAVING OPSE80");
    writeMessage("     IPRINT =" + intField(IPRINT, 9));
  }
}

}  // namespace pelmox
