// Timers of the analysis phases (see the header).
#include "driver/phase_timer.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

// Between start() and stop() the three fields hold start readings, so times() gives elapsed
// seconds only once stop() has run.
void PhaseTimer::start() { TIMR00(clock, cpu, channel, 0); }

void PhaseTimer::stop() { TIMR00(clock, cpu, channel, 1); }

std::string PhaseTimer::times(std::string_view CPULABEL) const {
  return std::string(CPULABEL) + realField("(F10.2)", cpu) +
         "   CLOCK TIME:" + realField("(F10.2)", clock) +
         "   CHANNEL TIME:" + realField("(F10.2)", channel);
}

// TIMER must already be stopped, as its fields are printed as they stand.
void writeStepTime(std::string_view NAME, Int IELT, const PhaseTimer& TIMER) {
  writeMessageBlanks(1);
  writeMessage(" TIME CONSUMED IN " + std::string(NAME) + " FOR IELT =" + intField(IELT, 8) +
               TIMER.times(" CPU TIME:"));
}

}  // namespace pelmox
