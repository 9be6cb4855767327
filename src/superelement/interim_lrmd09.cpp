// Interim LRMD09: the split-run attach is not built yet.
#include "superelement/interim_lrmd09.hpp"

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

void LRMD09(Int IELT, Int& NLIST, Int& IFILE, Int& IERR) {
  NLIST = 0;
  IERR = 0;
  (void)IFILE;
  if (IELT < 0) {
    IERR = -1;
    return;
  }
  Int mode = 0;
  if (IELT == 0 || !SPLT00("GET", "SPLIT", mode)) return;
  const Int nse = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::NSE);
  if (safe.IERR() < 0 || nse == 0) return;
  IERR = -1;
  writeMessage(" *** LRMD09: working files of other processes cannot be attached in this"
               " version; split run refused for element type" + intField(IELT, 8));
}

void registerWorkingFileAttach() { setWorkingFileAttach(&LRMD09); }

}  // namespace pelmox
