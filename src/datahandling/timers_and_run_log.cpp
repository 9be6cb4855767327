// Small services of the data handling system: machine constants, the split-mode store, the
// step timer with its three clocks, the run log "KELDAT.MLG" and the error hook. The run log is
// opened in append mode, extended by one line and closed for every entry, so that successive
// runs and the processes of a split run accumulate their entries in one file.
#include "datahandling/timers_and_run_log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "platform/clock.hpp"
#include "platform/format_engine.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

constexpr Real kDay = 86400.0;

// Writes ITEMS with the format FMT on UNIT; a unit outside 1..99 loses the lines.
void print(Int unit, std::string_view fmt, std::initializer_list<FmtItem> items = {}) {
  if (unit < 1 || unit > kMaxUnit) return;
  writeUnit(static_cast<int>(unit), fmt, std::span<const FmtItem>(items.begin(), items.size()));
}

// Writes one ready-made line on UNIT; a unit outside 1..99 loses it.
void printLine(Int unit, std::string_view line) {
  if (unit < 1 || unit > kMaxUnit) return;
  writeLine(static_cast<int>(unit), line);
}

// TEXT without its trailing blanks.
std::string_view trimmed(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

// The components of a split-mode name as bits (1 SPLIT, 2 SUPER, 4 MATRIX); 0 when the name
// is none of the five modes.
int modeComponents(std::string_view name) {
  if (name == "SPLIT") return 1;
  if (name == "SPLIT+SUPER") return 1 | 2;
  if (name == "MATRIX") return 4;
  if (name == "SPLIT+MATRIX") return 1 | 4;
  if (name == "SPLIT+SUPER+MATRIX") return 1 | 2 | 4;
  return 0;
}

// The components of a stored mode number (1..5); 0 for any other number.
int storedComponents(Int mode) {
  switch (mode) {
    case 1: return 1;
    case 2: return 1 | 2;
    case 3: return 4;
    case 4: return 1 | 4;
    case 5: return 1 | 2 | 4;
    default: return 0;
  }
}

// Print of the seconds used: with the channel line, or the CPU and clock lines only.
void printUsed(Real clock, Real cpu, Real channel, bool withChannel) {
  const Int iw = safe.IW();
  print(iw, "(/5X,'TIME USED  (IN SECONDS)')");
  if (withChannel) {
    print(iw, "(12X,' CAU TIME        :',F10.3)", {cpu});
    print(iw, "(12X,' CHANNEL TIME    :',F10.3)", {channel});
  } else {
    print(iw, "(12X,' CPU TIME        :',F10.3)", {cpu});
  }
  print(iw, "(12X,' REAL-CLOCK TIME :',F10.3)", {clock});
}

// Print of the totals: the clock as days and hh:mm:ss, then the CPU (and channel) seconds.
void printTotals(Real clock, Real cpu, Real channel, bool withChannel) {
  const Int iw = safe.IW();
  const Real wholeDays = std::floor(clock / kDay);
  const Int days = static_cast<Int>(wholeDays);
  const Int rest = static_cast<Int>(std::llround(clock - wholeDays * kDay));
  const Int hh = rest / 3600, mm = rest / 60 % 60, ss = rest % 60;
  print(iw, "(/5X,'REAL-CLOCK TIME:',12X,I2,1X,I2.2,':',I2.2,':',I2.2)", {days, hh, mm, ss});
  if (withChannel) {
    print(iw, "(5X,'TOTAL CAU TIME IN SECONDS    :',3X,F10.3)", {cpu});
    print(iw, "(5X,'TOTAL CHANNEL TIME IN SECONDS:',3X,F10.3)", {channel});
  } else {
    print(iw, "(5X,'TOTAL CPU TIME IN SECONDS:',3X,F10.3)", {cpu});
  }
}

// The warning of an unusable run log: WHAT is "OPEN" or "CLOSE".
void runLogWarning(std::string_view what) {
  const Int iw = safe.IW();
  printLine(iw, "");
  printLine(iw, "");
  std::string line = " *** WARNING ***  \"CMSG00\" WAS NOT ABLE TO ";
  line += what;
  line += " THE MESSAGE FILE \"";
  line += kRunLogFile;
  line += "\".";
  printLine(iw, line);
  ERTR00();
}

}  // namespace

void resetSplitMode() { splitMode = SplitMode{}; }
void resetTimerState() { timerState = TimerState{}; }
void resetRunLog() { runLog = RunLog{}; }

void noteRunWentOnWithout(std::string_view WHAT) {
  for (const std::string& w : runLog.wentOnWithout)
    if (w == WHAT) return;
  runLog.wentOnWithout.emplace_back(WHAT);
}

Real DMCH00(Int I) {
  static constexpr Real kConstants[5] = {2.225073859E-308, 1.797693134E+308,
                                         1.110223024625157E-16, 2.220446049250314E-16,
                                         0.3010299956639812};
  if (I < 1 || I > 5) return 0.0;
  return kConstants[I - 1];
}

bool SPLT00(std::string_view OP, std::string_view NAME, Int& VALUE) {
  const std::string_view op = trimmed(OP);
  if (op == "PUT") {
    splitMode.mode = VALUE;
    return false;
  }
  if (op != "GET") return false;
  VALUE = 0;
  const int asked = modeComponents(trimmed(NAME));
  if (asked == 0) return false;
  VALUE = splitMode.mode;
  return (storedComponents(splitMode.mode) & asked) == asked;
}

bool SPLT00(std::string_view OP, std::string_view NAME, Int&& VALUE) {
  Int value = VALUE;
  return SPLT00(OP, NAME, value);
}

Real CPUS00(Real REF) {
  const float reading = static_cast<float>(clock().cpuSeconds());
  return static_cast<Real>(reading) - REF;
}

Real CLKS00(Real REF) {
  // The count in microseconds since the epoch and its rate, as the system clock gives them.
  constexpr Int rate = 1000000;
  const Int count = static_cast<Int>(std::floor(clock().wallSeconds() * static_cast<Real>(rate)));
  Int withinDay = count % (rate * 86400);
  if (withinDay < 0) withinDay += rate * 86400;
  const Real reading = static_cast<Real>(withinDay) / static_cast<Real>(rate);
  Real result = reading - REF;
  if (REF > reading) result += kDay;
  return result;
}

Real CHNS00(Real REF) { return clock().systemSeconds() - REF; }

LoopStepTimer::LoopStepTimer() { TIMR00(loopClock_, loopCpu_, loopChannel_, 0); }

void LoopStepTimer::stepStarts() { stepStart_ = CLKS00(0.0); }

void LoopStepTimer::stepEnds() { stepClock_ += CLKS00(stepStart_); }

void LoopStepTimer::charged(Real& CLOCK, Real& CPU, Real& CHANNEL) const {
  Real clock = loopClock_, cpu = loopCpu_, channel = loopChannel_;
  TIMR00(clock, cpu, channel, 1);
  // The step's share of the loop; the wall clock of the step and that of the loop advance
  // together, so the share stays within 0..1 but for rounding to the microsecond.
  const Real share = clock > 0.0 ? std::clamp(stepClock_ / clock, 0.0, 1.0) : 0.0;
  CLOCK = stepClock_;
  CPU = cpu * share;
  CHANNEL = channel * share;
}

void TIMR00(Real& CLOCK, Real& CPU, Real& CHANNEL, Int OP) {
  if (OP == -1) {
    printUsed(CLOCK, CPU, CHANNEL, true);
    return;
  }
  if (OP <= -2) {
    print(safe.IW(), "(5X,'CPU Time:',F10.2,'   Clock Time:',F10.2,'   Channel Time:',F10.2)",
          {CPU, CLOCK, CHANNEL});
    return;
  }
  const Real reading = CLKS00(0.0);
  if (reading < timerState.lastReading) timerState.dayOffset += kDay;
  timerState.lastReading = reading;
  const Real clockValue = reading + timerState.dayOffset;
  // CPUS00 and CHNS00 of one reading of the processor times.
  double user = 0.0, system = 0.0;
  clock().processSeconds(user, system);
  const Real cpu = static_cast<Real>(static_cast<float>(user));
  const Real channel = system;
  const bool withChannel = channel > -0.001;
  if (OP == 0 || OP == 2) {
    CLOCK = clockValue;
    CPU = cpu;
    CHANNEL = channel;
  } else {
    CLOCK = clockValue - CLOCK;
    if (CLOCK < 0.0) CLOCK += kDay;
    CPU = cpu - CPU;
    CHANNEL = channel - CHANNEL;
  }
  if (OP == 2) printTotals(CLOCK, CPU, CHANNEL, withChannel);
  else if (OP >= 3) printUsed(CLOCK, CPU, CHANNEL, withChannel);
}

void CMSG00(std::string_view MSG) {
  const Int iw = safe.IW();
  if (runLog.unit <= 0 || runLog.unit > kMaxUnit) {
    // No run log: the entry goes to the message unit only. A unit beyond 99 cannot be opened
    // and is treated the same way.
    printLine(iw, " ROUTINE CMSG00 CALLED:");
    std::string line = " ";
    line += MSG;
    printLine(iw, line);
    return;
  }

  const LocalDateTime now = clock().localNow();
  const Int day = now.day, month = now.month, year = now.year;
  const Int hour = now.hour, minute = now.minute, second = now.second;
  const std::string message(MSG);
  std::string line(message.size() + 31, ' ');
  writeText("(1X,A,' DATE',I3,'/',I2.2,'-',I4,' TIME',I3,':',I2.2,':',I2.2)",
            std::initializer_list<FmtItem>{message, day, month, year, hour, minute, second},
            line);

  // The processes of a split run append to one log: each line goes in one write at the end of
  // the file as it stands then (an existing log is extended, a missing one created).
  const int st = appendLineToFile(kRunLogFile, line);
  if (st != ios::kOk && st != ios::kWriteError && st != ios::kCloseError) {
    runLogWarning("OPEN");
    return;
  }
  if (st == ios::kCloseError) {  // a failed write of the line itself is not reported
    runLogWarning("CLOSE");
    return;
  }
  printLine(iw, line);
}

void CMSG00(std::string_view MSG, Int LENGTH) {
  const std::size_t n = LENGTH <= 0 ? 0 : std::min<std::size_t>(MSG.size(), static_cast<std::size_t>(LENGTH));
  CMSG00(MSG.substr(0, n));
}

void MSGA00(const Int* WORDS, Int NWORDS) {
  printLine(safe.IW(), " ROUTINE MSGA00 CALLED:");
  std::string text;
  if (WORDS != nullptr && NWORDS > 0) {
    text.resize(static_cast<std::size_t>(NWORDS) * sizeof(Int));
    for (Int k = 0; k < NWORDS; ++k)
      for (std::size_t b = 0; b < sizeof(Int); ++b)
        text[static_cast<std::size_t>(k) * sizeof(Int) + b] =
            static_cast<char>((static_cast<std::uint64_t>(WORDS[k]) >> (8 * b)) & 0xFF);
  }
  CMSG00(text);
}

void MSGW00() { printLine(safe.IW(), " DUMMY ROUTINE MSGW00 CALLED:"); }

void ERTR00() {}

}  // namespace pelmox
