// Messages of the superelement library on the message unit IW of /SAFE/: the error and warning
// boxes of its routines, numbered lines, and rows of integers ten to a line.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Three empty lines, " *** ERROR RETURN FROM NAME ***" and "     ERROR FLAG =" with FLAG in
// WIDTH columns.
void seErrorBox(std::string_view name, Int flag, int width = 3);
// Three empty lines, HEADING (e.g. " *** WARNING FROM NAME ***") and LABEL with FLAG.
void seWarningBox(std::string_view heading, std::string_view label, Int flag, int width = 3);
// TEXT followed by VALUE in WIDTH columns, as one line.
void seLine(std::string_view text, Int value, int width = 8);
// Prints N integers from W ten to a line, each in WIDTH columns, after HEADING (if any).
void seIntegerRows(std::string_view heading, const Int* W, Int N, int width = 8);
// The step timer of a routine's entry and exit trace.
struct SeTraceClock {
  Real clock = 0, cpu = 0, channel = 0;
};
// Writes the entry LINE of a routine on IW and starts its step timer.
void seTraceEnter(std::string_view line, SeTraceClock& timer);
// Writes the routine's step times and then its exit LINE on IW.
void seTraceLeave(std::string_view line, SeTraceClock& timer);
// One call of a solver hand-over routine NAME (QFXE58, QFXS68, QFXS28): with IPSW06 >= 2 the
// entry line " Entering NAME" and ARGS, and at leave() the times, " Leaving NAME" and two
// empty lines; error() prints BLANKS empty lines, " *** Error return from NAME ***" and
// "     Error flag =" with the flag, and sets IERR. ARGS gives the entry line's arguments; it
// is called only when the line is printed (the routines run once per subelement).
class HandoverCall {
 public:
  template <class Args>
  HandoverCall(std::string_view name, Args&& args, int blanks) : HandoverCall(name, blanks) {
    if (trace_) enter(args());
  }
  void leave();
  void error(Int& IERR, Int flag) const;

 private:
  HandoverCall(std::string_view name, int blanks);
  void enter(const std::string& args);
  std::string name_;
  bool trace_ = false;
  int blanks_ = 1;
  SeTraceClock clock_;
};
// VALUE in WIDTH columns (asterisks when it does not fit).
std::string seField(Int value, int width);

}  // namespace pelmox
