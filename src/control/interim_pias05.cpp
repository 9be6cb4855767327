// Interim PIAS05: the IAS entries, five words a line.
#include "control/interim_pias05.hpp"

#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void PIAS05(Int& IERR) {
  IERR = 0;
  writeMessage(" TABLE OF SUPERELEMENTS (IAS):");
  for (Int k = 1; k <= iselty.NIAS; ++k) {
    std::string line = " " + intField(k, 5) + ":";
    // Entry k fills words 5(k-1)+1 to 5k, so k = 3 prints words 11 to 15.
    for (Int j = 1; j <= 5; ++j) line += intField(ICDR00(iselty.IAIAS, 5 * (k - 1) + j), 10);
    // Tested before the write, so a line with a failed read is dropped; earlier entries stay
    // printed.
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    writeMessage(line);
  }
}

}  // namespace pelmox
