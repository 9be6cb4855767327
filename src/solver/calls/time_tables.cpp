// Timers, time-consumption tables and step overviews of the solver (see the header).
#include "solver/calls/time_tables.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "shell/text_utilities.hpp"
#include "solver/calls/parameter_file.hpp"
#include "solver/calls/report_lines.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// An installed systemClock takes precedence, which lets a caller supply its own count, rate and
// wrap limit. The fallback is monotonic and counts microseconds, hence the rate of 1000000; its
// count stays below max, so the wrap correction in QFX_TIMER does not come into play.
QfxSystemClock readSystemClock() {
  if (qfxTimerState.systemClock) return qfxTimerState.systemClock();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  QfxSystemClock c;
  c.count = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  c.rate = 1000000;
  c.max = INT64_MAX;
  return c;
}

// Slots are numbered from one and index arrays of 13 entries as SLOT - 1, so 0 or 14 would write
// outside them.
bool slotOk(Int4 slot) { return slot >= 1 && slot <= 13; }

// A CPU-only row: slot A, combined with slot B by OP ('-', '+', or ' ' for none).
struct CpuRow {
  const char* label;
  int a, b;
  char op;
};
// The one slot number picks both columns of the row, CPU seconds and wall-clock seconds.
struct ClockRow {
  const char* label;
  int slot;
};

// Everything that differs between phases is data here, so a new phase needs an entry in tables()
// plus, where it has speeds, a rule in operationsOf. The CPU rows serve levels below 4 and the
// clock rows level 4 and up; the two lists may show different steps. Both rate names are set or
// both are null, since only cpuRate is tested before the speeds are stored.
struct Table {
  const char* name;
  const char* title;
  const char* cpuHeading;
  const char* twoHeading;
  const char* cpuRate;  // null: no speed
  const char* clockRate;
  std::vector<CpuRow> cpuRows;
  std::vector<ClockRow> clockRows;
};

constexpr const char* kTotal = "Total ....................................";
// The long headings carry three more leading blanks than the short ones and go with titles three
// characters shorter, so the column headings end at the same position in every table. A changed
// title length needs the matching heading.
constexpr const char* kShortCpu = "             CPU-time ";
constexpr const char* kShortTwo = "             CPU-time     Wall Clock-time ";
constexpr const char* kLongCpu = "                CPU-time ";
constexpr const char* kLongTwo = "                CPU-time     Wall Clock-time ";

const std::vector<ClockRow> kAssemblyRows = {
    {"Finite Element Assembly  In-Memory .......", 9},
    {"Finite Element Assembly  Out-of-Memory ...", 11},
    {"Generated Element Assembly  In-Memory ....", 10},
    {"Generated Element Assembly  Out-of-Memory ", 12}};

// Takes the first list by value and appends to that copy, so the shared kAssemblyRows stays
// unchanged and the rows print in argument order.
std::vector<ClockRow> join(std::vector<ClockRow> a, const std::vector<ClockRow>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Table>& tables() {
  // Built on the first call and kept, so pointers to its entries stay valid. A slot has no fixed
  // meaning across phases: slot 9 is in-memory assembly in the ASM clock rows but extract and
  // merge in SOL. The '-' rows remove a part that has its own row: with 5.0 s in slot 3 and 1.5 s
  // in slot 8, the ASM row "Assembly" shows 3.5 s.
  static const std::vector<Table> t = {
      {"ASM", "Time consumptions in ASSEMBLY            ", kShortCpu, kShortTwo,
       "QFXASM_CPU_Rate", "QFXASM_Clock_Rate",
       {{kTotal, 1, 0, ' '}, {"Preparation for assembly .................", 2, 0, ' '},
        {"Preparation of finite elements ...........", 8, 0, ' '},
        {"Assembly .................................", 3, 8, '-'}},
       join(join({{kTotal, 1}, {"Preparation for assembly .................", 2},
                  {"Finite Element Preparation ...............", 8}},
                 kAssemblyRows),
            {{"IO transfer ..............................", 6}})},
      {"FAC", "Time consumptions in FACTORIZATION       ", kShortCpu, kShortTwo,
       "QFXFAC_CPU_Rate", "QFXFAC_Clock_Rate",
       {{kTotal, 1, 0, ' '}, {"Preparation for factorization ............", 2, 0, ' '},
        {"Preparation of finite elements ...........", 8, 0, ' '},
        {"Factorization ............................", 3, 8, '-'}},
       join(join({{kTotal, 1}, {"Preparation for factorization ............", 2},
                  {"Finite Element Preparation ...............", 8}},
                 kAssemblyRows),
            {{"In-Memory Factorization ..................", 5},
             {"Out-of-Memory Factorization ..............", 13},
             {"Out-of-Memory Factorization inc I/O ......", 7},
             {"IO transfer ..............................", 6}})},
      {"MER", "Time consumptions in Load assembly    ", kLongCpu, kLongTwo, nullptr, nullptr,
       {{kTotal, 1, 0, ' '}, {"Preparation ..............................", 2, 0, ' '},
        {"Preparation of finite element loads ......", 8, 0, ' '},
        {"Loadvector assembly.......................", 3, 8, '-'}},
       join(join({{kTotal, 1}, {"Preparation for forward substitution .....", 2},
                  {"Preparation of finite element loads ......", 8}},
                 kAssemblyRows),
            {{"IO transfer ..............................", 6}})},
      {"FSL", "Time consumptions in FORWARD SOLVE    ", kLongCpu, kLongTwo, "QFXFSL_CPU_Rate",
       "QFXFSL_Clock_Rate",
       {{kTotal, 1, 0, ' '}, {"Preparation ..............................", 2, 0, ' '},
        {"Preparation of finite element loads ......", 8, 0, ' '},
        {"Forward Solve ............................", 3, 8, '-'}},
       join(join({{kTotal, 1}, {"Preparation for forward substitution .....", 2},
                  {"Preparation of finite element loads ......", 8}},
                 kAssemblyRows),
            {{"In-Memory Forward Solve ..................", 5},
             {"Out-of-Memory Forward Solve ..............", 7},
             {"IO transfer ..............................", 6}})},
      {"BSL", "Time consumptions in BACKWARD SOLVE   ", kLongCpu, kLongTwo, "QFXBSL_CPU_Rate",
       "QFXBSL_Clock_Rate",
       {{kTotal, 1, 0, ' '}, {"Preparation ..............................", 2, 0, ' '},
        {"Backward Solve ...........................", 3, 2, '-'},
        {"Transfer of solution .....................", 9, 0, ' '}},
       {{kTotal, 1}, {"Preparation ..............................", 2},
        {"In-Memory Backward Solve .................", 5},
        {"Out-of-Memory Backward Solve .............", 7},
        {"Finite element Results ...................", 8},
        {"Finite Element Retracking  In-Memory .....", 9},
        {"Generated Element Retracking In-Memory ...", 10},
        {"Generated Element Retracking Out-of-Memory", 12},
        {"IO transfer ..............................", 6}}},
      {"SOL", "Time consumptions in SUBSTITUTION        ", kShortCpu, kShortTwo, nullptr,
       nullptr,
       {{kTotal, 1, 0, ' '}, {"Preparation ..............................", 2, 0, ' '},
        {"Preparation of Finite element loads ......", 8, 0, ' '},
        {"Extract and Merge ............. ..........", 9, 10, '+'},
        {"Forward Solve ............................", 3, 8, '-'}},
       {{kTotal, 1}, {"Preparation  .............................", 2},
        {"Finite Element Preparation and Results ...", 8},
        {"Finite Element Assembly  Out-of-Memory ...", 11},
        {"GE Assembly and Retracking  In-Memory ....", 10},
        {"GE Assembly  Out-of-Memory ...............", 12},
        {"In-Memory Substitution ...................", 5},
        {"Out-of-Memory Substitution ...............", 7},
        {"Extract and merge ........................", 9},
        {"IO transfer ..............................", 6}}},
      {"MUL", "Time consumptions in MULTIPLICATION      ", kShortCpu, kShortTwo, nullptr,
       nullptr,
       {{kTotal, 1, 0, ' '}, {"Preparation ..............................", 8, 0, ' '},
        {"In-Memory Multiplication .................", 5, 0, ' '},
        {"Out-of-Memory Multiplication .............", 7, 0, ' '},
        {"Extract and Merge ............. ..........", 9, 0, ' '},
        {"IO transfer ..............................", 6, 0, ' '}},
       {{kTotal, 1}, {"Subtotal .................................", 4},
        {"Preparation ..............................", 8},
        {"In-Memory Multiplication .................", 5},
        {"Out-of-Memory Multiplication .............", 7},
        {"Extract and merge ........................", 9},
        {"IO transfer ..............................", 6}}},
  };
  return t;
}

// The last formula serves FSL and BSL, the other two phases with rate names: with INFO(52) = 4 and
// r[3] = 2.0E6 it gives 8.0E6 operations.
Real operationsOf(std::string_view name) {
  const auto& r = qfxState.treeRecord;
  if (name == "ASM") return r[0] + r[1];
  if (name == "FAC") return r[0] + r[1] + r[2];
  return Real(qfxState.INFO(52)) * r[3];
}

// Gives millions of operations per second: 3.0E9 operations in 2 s make 1500. Totals of one second
// or less are too short to measure, and the speed then keeps the zero QFX_TIME_TABLE set, which
// storeSpeeds skips.
void measureSpeeds(const Table& t, const Real4* cpu, const Real4* clock) {
  const Real ops = operationsOf(t.name);
  if (cpu[0] > 1.0f) qfxTimerState.cpuSpeed = Real4(ops / (Real(cpu[0]) * 1000000.0));
  if (clock[0] > 1.0f) qfxTimerState.clockSpeed = Real4(ops / (Real(clock[0]) * 1000000.0));
}

void storeSpeeds(const Table& t) {
  Int4 neq = Int4(qfxState.INFO(8));
  Real4 speed = qfxTimerState.cpuSpeed;
  if (speed > 0.0f) QFX_Parameter(t.cpuRate, 3, &neq, &speed);
  // Both arguments are passed by address, so the size is read again and the second entry does not
  // depend on what the first call left in neq.
  neq = Int4(qfxState.INFO(8));
  speed = qfxTimerState.clockSpeed;
  if (speed > 0.0f) QFX_Parameter(t.clockRate, 3, &neq, &speed);
}

void decayLines(Int unit) {
  const auto& f = qfxState.factorisationRecord;
  // A ratio of exactly 1 prints nothing at all, not even the blank lines.
  if (f[1] == 1.0) return;
  writeLine(int(unit), " ");
  writeLine(int(unit),
            "     Diagonal decay is smallest ratio between assembled and factorized matrix "
            "diagonal entries");
  reportLine(unit, "(5X,A,1P,E20.5)",
             {std::string("Diagonal decay                                :"), f[1]});
  reportLine(unit, "(5X,A,1P,E20.5)",
             {std::string("Value for test of diagonal decay              :"), f[0]});
  writeLine(int(unit), " ");
}

}  // namespace

// Not to be called between the two halves of a QFX_TIMING measurement: the next call would take a
// new first reading, and the stored CLOCKSTART would refer to the old one.
void resetQfxTimerState() { qfxTimerState = QfxTimerState{}; }

// The start values belong to the caller, so measurements can nest as long as each has its own
// pair. OP 1 ignores SLOT. A stop at level 4 or more needs a start at level 4 or more too, because
// lower levels leave CLOCKSTART untouched.
void QFX_TIMER(Int4 OP, Int4 SLOT, Int4 LEVEL, Real4& CPUSTART, Int& CLOCKSTART,
               Real4* CPUSLOTS, Real4* CLOCKSLOTS) {
  if (LEVEL < 2 || (OP != 1 && OP != 2)) return;
  if (OP == 2 && !slotOk(SLOT)) return;
  const Real4 cpuNow = Real4(clock().cpuSeconds());
  if (OP == 1)
    CPUSTART = cpuNow;
  else
    CPUSLOTS[SLOT - 1] += cpuNow - CPUSTART;
  if (LEVEL < 4) return;
  const QfxSystemClock c = readSystemClock();
  if (OP == 1) {
    CLOCKSTART = c.count;
    return;
  }
  // A clock that reports no rate would otherwise cause a division by zero.
  const Int rate = c.rate > 0 ? c.rate : 1;
  Int ticks = c.count - CLOCKSTART;
  Real seconds = Real(ticks) / Real(rate);
  // After a wrap the tick difference is negative and one period brings it back: with rate 1000 and
  // max 1000000, a start at 999500 and a stop at 500 give -999 s + 1000 s = 1 s.
  if (CLOCKSTART > c.count) seconds += Real(c.max) / Real(rate);
  CLOCKSLOTS[SLOT - 1] += Real4(seconds);
}

void QFX_TIMING(Int4 OP, Int4 SLOT, Int4 LEVEL, Real4& CPUSTART, Real4& CLOCKSTART,
                Real4* CPUSLOTS, Real4* CLOCKSLOTS) {
  if (LEVEL < 2 || (OP != 1 && OP != 2)) return;
  if (OP == 2 && !slotOk(SLOT)) return;
  const Real4 cpuNow = Real4(clock().cpuSeconds() + clock().systemSeconds());
  if (OP == 1)
    CPUSTART = cpuNow;
  else
    CPUSLOTS[SLOT - 1] += cpuNow - CPUSTART;
  if (LEVEL < 4) return;
  const Real wall = clock().wallSeconds();
  if (qfxTimerState.firstWall < 0.0) qfxTimerState.firstWall = wall;
  // The subtraction comes before the narrowing to single precision. A reading near 1.6E9 s would
  // be resolved only to 128 s in a Real4, while the distance from the first reading stays small
  // enough to keep fractions.
  const Real4 now = Real4(wall - qfxTimerState.firstWall);
  if (OP == 1)
    CLOCKSTART = now;
  else
    CLOCKSLOTS[SLOT - 1] += now - CLOCKSTART;
}

// The limit also drops a difference row that came out negative.
void QFX_TIME_ROW(std::string_view LABEL, Real4 VALUE, Int4 UNIT) {
  if (VALUE <= 1.0e-5f) return;
  reportLine(UNIT, "(5X,A,F20.4)", {std::string(LABEL), VALUE});
}

// The CPU value alone decides, so a step that mostly waited, say 0 s CPU and 12 s wall clock, gets
// no row.
void QFX_TIME_ROW2(std::string_view LABEL, Real4 CPU, Real4 CLOCK, Int4 UNIT) {
  if (CPU <= 1.0e-5f) return;
  reportLine(UNIT, "(5X,A,2F20.4)", {std::string(LABEL), CPU, CLOCK});
}

void QFX_TIME_TABLE(std::string_view NAME, Int4 MODE, Int4 LEVEL, Int4 UNIT,
                    const Real4* CPUSLOTS, const Real4* CLOCKSLOTS) {
  // Blank-padded names such as "FAC " match too. An unknown name returns before anything is
  // changed, so the speeds of the previous call remain.
  const std::string name(withoutTrailingBlanks(NAME));
  const Table* table = nullptr;
  for (const Table& t : tables())
    if (name == t.name) table = &t;
  if (!table) return;
  const bool mul = name == "MUL", sol = name == "SOL", fac = name == "FAC";
  // MUL prints in mode 2 at any level and in mode 1 only from level 6; the other phases accept
  // mode 1 alone.
  if (mul ? !(MODE == 2 || (MODE == 1 && LEVEL >= 6)) : MODE != 1) return;
  qfxTimerState.cpuSpeed = qfxTimerState.clockSpeed = 0.0f;
  // Without a measured total there is neither a table nor a speed, but the factorization still
  // reports its diagonal decay, which does not depend on the timers.
  if (CPUSLOTS[0] <= 1.0e-5f) {
    if (fac) decayLines(UNIT);
    return;
  }
  // The factorization needs its speeds before printing, as its table ends with the rate lines; the
  // other phases measure after their table.
  if (fac) measureSpeeds(*table, CPUSLOTS, CLOCKSLOTS);
  // SOL and MUL print even at level 0, the others from level 1.
  const bool printTable = LEVEL > 0 || sol || mul;
  if (printTable) {
    const bool two = LEVEL >= 4;
    writeLine(UNIT, "");
    writeLine(UNIT, std::string("     ") + table->title + (two ? table->twoHeading : table->cpuHeading));
    if (two) {
      for (const ClockRow& r : table->clockRows)
        QFX_TIME_ROW2(r.label, CPUSLOTS[r.slot - 1], CLOCKSLOTS[r.slot - 1], UNIT);
    } else {
      for (const CpuRow& r : table->cpuRows) {
        Real4 v = CPUSLOTS[r.a - 1];
        if (r.op == '-') v = v - CPUSLOTS[r.b - 1];
        if (r.op == '+') v = v + CPUSLOTS[r.b - 1];
        QFX_TIME_ROW(r.label, v, UNIT);
      }
    }
  }
  if (fac) {
    if (LEVEL >= 1) {
      writeLine(UNIT, " ");
      const std::string label = "Megaflop rate in factorization, all steps included:";
      if (LEVEL >= 4)
        reportLine(UNIT, "(5X,A,F11.4,9X,F11.4)",
                   {label, qfxTimerState.cpuSpeed, qfxTimerState.clockSpeed});
      else
        reportLine(UNIT, "(5X,A,F11.4)", {label, qfxTimerState.cpuSpeed});
    }
    // Storing does not depend on LEVEL, so the parameter table also learns from silent runs.
    storeSpeeds(*table);
    decayLines(UNIT);
    return;
  }
  // ASM, MER, FSL and BSL end with a blank line even when level 0 suppressed their table. MUL gets
  // none, because printTable is true for it.
  if (!sol && (!mul || printTable)) writeLine(UNIT, " ");
  // MER, SOL and MUL have no rate names and stop here.
  if (table->cpuRate) {
    measureSpeeds(*table, CPUSLOTS, CLOCKSLOTS);
    storeSpeeds(*table);
  }
}

// An unknown KIND returns before the first line is written. The meaning of C1 to C4 depends on
// KIND: C2 counts mixed In-Memory / Out-of-Memory steps for kind 40, but type B In-Memory steps
// for the others.
void QFX_OVERVIEW(Int4 UNIT, Int4 KIND, Int4 TOTAL, Int4 C1, Int4 C2, Int4 C3, Int4 C4,
                  Int4 NEGATIVES) {
  auto count = [&](const char* label, Int4 v) { reportLine(UNIT, "(5X,A,I10)", {std::string(label), v}); };
  const char* title = nullptr;
  switch (KIND) {
    case 35: title = "Assembler overview from QFXFSL"; break;
    case 37: title = "Assembler overview from QFXFAC"; break;
    case 38: title = "Factorization overview from QFXFAC"; break;
    case 39: title = "Substitution overview from QFXFSL"; break;
    case 40: title = "Substitution overview from QFXBSL"; break;
    default: return;
  }
  writeLine(UNIT, "");
  writeLine(UNIT, std::string("     ") + title);
  // The backward substitution has its own three labels and leaves TOTAL, C4 and NEGATIVES unused;
  // with all three counts at zero only the title appears.
  if (KIND == 40) {
    if (C1 > 0) count("Number of In-Memory steps                     :", C1);
    if (C2 > 0) count("Number of In-Memory / Out-of-Memory steps     :", C2);
    if (C3 > 0) count("Number of Out-of-Memory steps                 :", C3);
    return;
  }
  if (KIND == 38 && NEGATIVES > 0) count("Number of negative values on matrix diagonal  :", NEGATIVES);
  // The total and the type A count print even when zero, so an overview of these kinds has at
  // least two rows; types B to D appear only when they occurred.
  count("Total number of steps In- and Out-of-Memory   :", TOTAL);
  count("Number of type A In-Memory steps              :", C1);
  if (C2 > 0) count("Number of type B In-Memory steps              :", C2);
  if (C3 > 0) count("Number of type C In-Memory/Out-of-Memory steps:", C3);
  if (C4 > 0) count("Number of type D Out-of-Memory steps          :", C4);
}

}  // namespace pelmox
