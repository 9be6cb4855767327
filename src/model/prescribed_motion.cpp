// Prescribed motions of a superelement (see the header). Each stored record is its number of
// values followed by the values; a count that runs past the stored words is a damaged record.
#include "model/prescribed_motion.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/record_directory.hpp"

namespace pelmox {

void CDIS80(Int IELT, Int& ITYP, Int& IVEL, Int& IERR) {
  ITYP = IVEL = 0;
  IERR = 0;
  const std::array<Int, 3> dir = recordDirectory(mplcdStart(IELT), "BNDISPL");
  bool disp = false, acc = false;
  if (safe.IERR() >= 0 && dir[2] > 0) {
    std::vector<Real> words(static_cast<std::size_t>(dir[2]));
    Int ip = dir[1];
    MARD02(dir[0], ip, dir[2], words.data());
    for (std::size_t at = 0; safe.IERR() >= 0 && at < words.size();) {
      const Int n = nearestInt(words[at]);
      if (n < 1 || at + static_cast<std::size_t>(n) >= words.size()) {
        IERR = -1;
        break;
      }
      const Int kind = n >= 2 ? nearestInt(words[at + 2]) : 0;
      disp = disp || kind == 1;
      IVEL = (IVEL == 1 || kind == 2) ? 1 : 0;
      acc = acc || kind == 3;
      at += static_cast<std::size_t>(n) + 1;
    }
  }
  if (safe.IERR() < 0) IERR = -1;
  if (IERR < 0) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM CDIS80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 8));
    return;
  }
  ITYP = disp && acc ? 3 : (acc ? 2 : (disp ? 1 : 0));
}

}  // namespace pelmox
