// Lines shared by the drivers of the multifrontal route (preparation, factorisation step of a
// superelement, retracking, static part of the eigenvalue solution): the status line of the
// print file that names the multifront equation solver, the timing line of a solver step, and
// the error lines with the drivers' input parameters, all on the maintenance file unless said.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

// On the print file after CHGLIN(1): TEXT from column 37, and from column COLUMN
// " MULTIFRONT EQUATION SOLVER -".
void multifrontStatusLine(std::string_view text, int column);
// LABEL (" QFX" or " QFY"), STEP padded to 24 characters, "IELT =" with IELT (I8) and the
// times of TIMER, on the maintenance file.
void solverStepLine(std::string_view label, std::string_view step, Int IELT, const StepTimer& timer);
// An empty line, " *** ERROR RETURN FROM " NAME, "     ERROR FLAG =" (I5),
// "     WITH INPUT PARAMETERS:", "     IELT =" (I7) " ISETYP =" (I7) and
// "     LEVEL =" (I3) " IERR =" (I3).
void routeErrorLines(std::string_view name, Int flag, Int IELT, Int ISETYP, Int LEVEL, Int IERR);
// The input-parameter lines alone (the two last lines of routeErrorLines, with their heading).
void routeInputLines(Int IELT, Int ISETYP, Int LEVEL, Int IERR);

// Entry and exit of a top-level driver NAME of the route (QFXS91, QFXE91): the ENTERING line and
// input lines (IPSW09 > 2), NWORK and NIWORK kept; finish() gives them back and writes the
// "TIME CONSUMED" line and the LEAVING lines; fail(code) sets FLAG and writes the error lines first.
class RouteDriverScope {
 public:
  RouteDriverScope(std::string_view name, Int IELT, Int ISETYP, Int LEVEL, Int& flag);
  void finish();
  void fail(Int code);
  // The print level of the LEAVING lines (IPSW09 at entry; the driver may change it).
  Int& printLevel() { return print_; }

 private:
  std::string name_;
  Int IELT_, ISETYP_, LEVEL_;
  Int& flag_;
  Int print_, keepNwork_, keepNiwork_;
  StepTimer total_;
};

}  // namespace pelmox
