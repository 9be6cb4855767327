// Wind-up of the interface-file toolkit, run by the fatal paths of the print module and the
// message buffer before they stop, so that the results files written so far stay readable.
#include "results/windup.hpp"

#include "results/results_files.hpp"

#include "platform/types.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/program_start_stop.hpp"

namespace pelmox {

void closeAllResultsFiles() {
  Int status = 0;
  CLOS73(0, status);
}

void WINDUP() {
  Int4 input = 0, print = 0;
  UNITST(2, input, print);
  writeLine(print, " ***** WINDUP ROUTINE FOR RIZODIR CALLED");
  Int flag = 0;
  GETWUF(flag);
  if (flag != 0) {
    writeLine(print, " ***** ERROR WHEN SAVING MODEL FILE");
    writeLine(print, "       Terminated by Rizodir:WINDUP");
    PGMEND("RIZODIR");
    PGSTOP(1);
  }
  SETWUF();
  closeAllResultsFiles();
  writeLine(print, " Rizodir files saved by \"Rizodir:WINDUP\"");
}

}  // namespace pelmox
