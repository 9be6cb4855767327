// Small services of the data handling system that the whole program uses: the machine
// constants DMCH00, the run's storage-split mode SPLT00, the step timer TIMR00 with its clocks
// CPUS00, CLKS00 and CHNS00, the run log "KELDAT.MLG" written by CMSG00 (one line with date and
// time per event, repeated on the message unit IW), and the empty error hook ERTR00.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The run's storage-split mode: 0 none, 1 "SPLIT", 2 "SPLIT+SUPER", 3 "MATRIX",
// 4 "SPLIT+MATRIX", 5 "SPLIT+SUPER+MATRIX".
struct SplitMode {
  Int mode = 0;
};
inline SplitMode splitMode;
// Sets the split mode back to 0 (no mode).
void resetSplitMode();

// State of TIMR00 between calls: the last clock reading (seconds within the day) and the day
// offset, which grows by 86400 whenever a reading is smaller than the one before.
struct TimerState {
  Real lastReading = 0.0;
  Real dayOffset = 0.0;
};
inline TimerState timerState;
// Clears the timer state (last reading and day offset 0).
void resetTimerState();

// The run log: its unit (0 or less sends entries to IW only) and its file in the current folder.
struct RunLog {
  Int unit = 1;
  // What the run went on without (a step's own words, each once): a requested print or result
  // that was not made while the run was continued; the end of the run repeats them.
  std::vector<std::string> wentOnWithout;
  bool errorWentOn = false;  // one of them was reported as an error, not as a warning
};
inline RunLog runLog;
inline constexpr std::string_view kRunLogFile = "KELDAT.MLG";
// Sets the run-log unit back to 1 and forgets what the run went on without.
void resetRunLog();
// Records WHAT among the things the run went on without (once).
void noteRunWentOnWithout(std::string_view WHAT);

// Machine constant I of double precision: 1 smallest positive normalised number, 2 largest
// number, 3 half the machine epsilon, 4 machine epsilon, 5 log10 of 2. Any other I gives 0.
Real DMCH00(Int I);

// Split-mode store. OP "PUT" stores VALUE as the mode (result false); "GET" sets VALUE to 0,
// then for a known mode NAME to the stored mode, and answers whether the stored mode contains
// all components of NAME. Any other OP answers false and leaves VALUE alone.
bool SPLT00(std::string_view OP, std::string_view NAME, Int& VALUE);
// "PUT" form that takes the value directly.
bool SPLT00(std::string_view OP, std::string_view NAME, Int&& VALUE);

// Step timer on the caller's triple (clock, CPU, channel seconds). OP 0 start, 1 stop (seconds
// used since the start), 2 start and print the totals, 3 or more stop and print the seconds
// used, -1 print the triple as seconds used, -2 or less print it on one line. Prints go to IW.
void TIMR00(Real& CLOCK, Real& CPU, Real& CHANNEL, Int OP);

// The seconds of a step called again and again inside a loop, without reading the processor
// times (system calls) around every call: the loop is timed once with TIMR00 from construction,
// the step's clock seconds are summed call by call from the wall clock, and the step is charged
// the loop's CPU and channel seconds in the proportion of its clock seconds to the loop's.
class LoopStepTimer {
 public:
  LoopStepTimer();
  // Around every call of the step.
  void stepStarts();
  void stepEnds();
  // The step's clock seconds and its share of the loop's CPU and channel seconds so far.
  void charged(Real& CLOCK, Real& CPU, Real& CHANNEL) const;

 private:
  Real loopClock_ = 0.0, loopCpu_ = 0.0, loopChannel_ = 0.0;
  Real stepStart_ = 0.0, stepClock_ = 0.0;
};

// CPU seconds of the process (single-precision reading, widened) minus REF.
Real CPUS00(Real REF);
// The system clock's seconds within the day minus REF; 86400 added when REF is greater.
Real CLKS00(Real REF);
// System (channel) seconds of the process minus REF.
Real CHNS00(Real REF);

// Appends " MSG DATE dd/mm-yyyy TIME hh:mm:ss" (local date and time) to the run log and
// repeats the line on IW. An unusable run log is reported only by a warning on IW.
void CMSG00(std::string_view MSG);
// The same for the first LENGTH characters of MSG (limited to 0..its size).
void CMSG00(std::string_view MSG, Int LENGTH);

// Variant of CMSG00 with the message packed into integer words (8 characters a word, NWORDS
// words): writes " ROUTINE MSGA00 CALLED:" on IW first, then makes the run-log entry.
void MSGA00(const Int* WORDS, Int NWORDS);
// Dummy run-log routine: writes " DUMMY ROUTINE MSGW00 CALLED:" on IW.
void MSGW00();

// Hook called after an error print of the data handling system; does nothing.
void ERTR00();

}  // namespace pelmox
