// Lines of the multifrontal route's drivers (see the header).
#include "solver/calls/solver_route_lines.hpp"

#include "control/line_helpers.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void multifrontStatusLine(std::string_view text, int column) {
  CHGLIN(1);
  const std::size_t width = column > 37 ? std::size_t(column - 37) : text.size();
  WRLINE(std::string(36, ' ') + padded(text, std::max(width, text.size())) +
         " MULTIFRONT EQUATION SOLVER -");
}

void solverStepLine(std::string_view label, std::string_view step, Int IELT,
                    const StepTimer& timer) {
  writeMessage(std::string(label) + " " + padded(step, 24) + "IELT =" + intField(IELT, 8) +
               timer.times());
}

void routeInputLines(Int IELT, Int ISETYP, Int LEVEL, Int IERR) {
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 7) + " ISETYP =" + intField(ISETYP, 7));
  writeMessage("     LEVEL =" + intField(LEVEL, 3) + " IERR =" + intField(IERR, 3));
}

void routeErrorLines(std::string_view name, Int flag, Int IELT, Int ISETYP, Int LEVEL, Int IERR) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  routeInputLines(IELT, ISETYP, LEVEL, IERR);
}

}  // namespace pelmox
