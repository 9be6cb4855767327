// The superelement library's message lines, written through the control floor's line helpers.
#include "superelement/superelement_messages.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

std::string seField(Int value, int width) { return intField(value, width); }

// The line is written before TIMR00 starts the timer (last argument 2), so the time spent on this
// message is not part of the measured step.
void seTraceEnter(std::string_view line, SeTraceClock& timer) {
  writeMessage(line);
  TIMR00(timer.clock, timer.cpu, timer.channel, 2);
}

// Mirrors seTraceEnter: TIMR00 with 3 closes the step first, on the same SeTraceClock that the
// entry call filled, and the exit line follows the times.
void seTraceLeave(std::string_view line, SeTraceClock& timer) {
  TIMR00(timer.clock, timer.cpu, timer.channel, 3);
  writeMessage(line);
}

void seErrorBox(std::string_view name, Int flag, int width) {
  writeMessageBlanks(3);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name) + " ***");
  writeMessage("     ERROR FLAG =" + intField(flag, width));
}

void seWarningBox(std::string_view heading, std::string_view label, Int flag, int width) {
  writeMessageBlanks(3);
  writeMessage(heading);
  writeMessage(std::string(label) + intField(flag, width));
}

void seLine(std::string_view text, Int value, int width) {
  writeMessage(std::string(text) + intField(value, width));
}

void seIntegerRows(std::string_view heading, const Int* W, Int N, int width) {
  if (!heading.empty()) writeMessage(heading);
  std::string line;
  for (Int k = 0; k < N; ++k) {
    line += intField(W[k], width);
    // The second condition writes a part-filled last row. With N = 20 both conditions meet at k =
    // 19, so no empty row follows; with N = 0 only the heading appears.
    if ((k + 1) % 10 == 0 || k + 1 == N) {
      writeMessage(line);
      line.clear();
    }
  }
}

// The trace switch is read once here, so entry and exit lines stay paired even if IPSW06 changes
// during the call.
HandoverCall::HandoverCall(std::string_view name, int blanks)
    : name_(name), trace_(safe.IPSW06() >= 2), blanks_(blanks) {}

void HandoverCall::enter(const std::string& args) { seTraceEnter(" Entering " + name_ + args, clock_); }

void HandoverCall::leave() {
  if (!trace_) return;
  seTraceLeave(" Leaving " + name_, clock_);
  writeMessageBlanks(2);
}

// Prints whether or not the call is traced, since a failure must show at any trace level.
void HandoverCall::error(Int& IERR, Int flag) const {
  IERR = flag;
  writeMessageBlanks(blanks_);
  writeMessage(" *** Error return from " + name_ + " ***");
  writeMessage("     Error flag =" + seField(flag, 5));
}

}  // namespace pelmox
