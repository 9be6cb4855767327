// Wind-up of the program's files before a fatal stop, run by the fatal paths of the print
// module and the message buffer before they stop. What it closes is registered by the layers
// that own the files, so that the shell knows none of them.
#include "shell/windup.hpp"

#include <algorithm>
#include <vector>

#include "platform/types.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/program_start_stop.hpp"

namespace pelmox {

namespace {
std::vector<WindUpAction>& windUpActions() {
  static std::vector<WindUpAction> actions;
  return actions;
}
}  // namespace

void addWindUpAction(WindUpAction action) {
  auto& actions = windUpActions();
  if (action != nullptr && std::find(actions.begin(), actions.end(), action) == actions.end())
    actions.push_back(action);
}

void clearWindUpActions() { windUpActions().clear(); }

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
  for (WindUpAction action : windUpActions()) action();
  writeLine(print, " Rizodir files saved by \"Rizodir:WINDUP\"");
}

}  // namespace pelmox
