// Orderly stop, walk-back block and wind-up flag. The stop is an exception carrying the exit
// status, so that main can close every unit (flushing what is buffered) before the process
// ends, and tests can catch it. The walk-back block names no calling routines.
#include "shell/orderly_stop.hpp"

#include <string_view>

#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"

namespace pelmox {

void resetWindUpFlag() { windUpFlag = WindUpFlag{}; }

void PGSTOP(Int status) { throw ProgramStop{static_cast<Int4>(status)}; }

void WALK() {
  Int4 input = 0, print = 0;
  UNITST(2, input, print);
  constexpr std::string_view kBlock[] = {
      "        ",
      "        ",
      " %PROGRAM WALKBACK BY DOMRAK:WALK:",
      " _________________________________",
      "        ",
      " %NOT IMPLEMENTED",
  };
  for (std::string_view line : kBlock) writeLine(print, line);
}

void GETWUF(Int& flag) { flag = windUpFlag.flag; }

void SETWUF() { windUpFlag.flag = -1; }

void CLRWUF() { windUpFlag.flag = 0; }

}  // namespace pelmox
