// Timers of the analysis phases: clock, CPU and channel seconds of TIMR00, and the time fields
// of their lines (" CPU TIME:", "   CLOCK TIME:", "   CHANNEL TIME:", each value F10.2).
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

struct PhaseTimer {
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  // Starts the timer (TIMR00 mode 0).
  void start();
  // Replaces the start values by the time since the start (TIMR00 mode 1).
  void stop();
  // CPULABEL with the CPU time, then the clock and channel times, each F10.2.
  std::string times(std::string_view CPULABEL) const;
};

// " TIME CONSUMED IN " NAME " FOR IELT =" (I8) and the times of TIMER, after a blank line on
// the message unit.
void writeStepTime(std::string_view NAME, Int IELT, const PhaseTimer& TIMER);

}  // namespace pelmox
