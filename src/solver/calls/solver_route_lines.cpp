// Lines of the multifrontal route's drivers (see the header).
#include "solver/calls/solver_route_lines.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Builds the route drivers' report lines from fixed-width fields; the status line goes to the
// print file through WRLINE, the others through writeMessage. RouteDriverScope brackets a driver
// with them: the constructor starts the clock and notes two data handling words, and finish or
// fail closes the run. No destructor does this, so each return path of a driver has to call one of
// the two.
void multifrontStatusLine(std::string_view text, int column) {
  CHGLIN(1);
  // The text starts after 36 blanks, so column 60 leaves it 23 characters and the solver's name
  // begins in column 60. A longer text is not cut; it moves the name to the right.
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

RouteDriverScope::RouteDriverScope(std::string_view name, Int IELT, Int ISETYP, Int LEVEL,
                                   Int& flag)
    : name_(name), IELT_(IELT), ISETYP_(ISETYP), LEVEL_(LEVEL), flag_(flag) {
  total_.start();
  flag_ = 0;
  print_ = safe.IPSW09();
  if (print_ > 2) {
    writeMessage(" ENTERING " + name_);
    routeInputLines(IELT, ISETYP, LEVEL, flag_);
  }
  keepNwork_ = safe.NWORK();
  keepNiwork_ = safe.NIWORK();
}

void RouteDriverScope::finish() {
  // Both words are put back through references, undoing what the driver set in between.
  safe.NWORK() = keepNwork_;
  safe.NIWORK() = keepNiwork_;
  total_.stop();
  writeMessage(" TIME CONSUMED IN " + name_ + " FOR IELT =" + intField(IELT_, 8) + total_.times());
  if (print_ > 0) writeMessage(" LEAVING  " + name_);
  if (print_ > 2) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(flag_, 4));
  }
}

void RouteDriverScope::fail(Int code) {
  // The flag is the caller's own variable and is set first, so that the IERR field of the error
  // lines shows the code. finish() runs here as well; a driver that calls it again would write the
  // closing lines twice.
  flag_ = code;
  routeErrorLines(name_, code, IELT_, ISETYP_, LEVEL_, flag_);
  finish();
}

}  // namespace pelmox
