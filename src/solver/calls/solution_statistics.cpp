// Linear-solution statistics report (see the header).
#include "solver/calls/solution_statistics.hpp"

#include <string>

#include "shell/text_utilities.hpp"
#include "solver/calls/parameter_file.hpp"
#include "solver/calls/report_lines.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// Prints counts, sizes, operation numbers and times for one named phase of a linear solution, all
// read from the shared solver state. The public routine picks the phase, passes preparation and
// the two substitutions to helpers, and prints the factorisation and condition phases itself. The
// state is only read until the closing step, which clears two phase timers when the level is 0 or
// more. The third timer also decides whether operation counts appear at levels 0 and 1, so one
// call affects what later calls print.
const std::string kTitle = " === Linear Solution Statistics === ";

void count(Int unit, const std::string& label, Int value) {
  reportLine(unit, "(5X,A,I10)", {label, value});
}

// The speed starts at 0, so a lookup that leaves it untouched stays below both thresholds used
// here, 1.0 and 0.1, and no estimate is printed.
Real4 speedFor(const char* name, Int neq) {
  Int4 size = Int4(neq);
  Real4 speed = 0.0f;
  QFX_Parameter(name, 2, &size, &speed);
  return speed;
}

void estimate(Int unit, Int neq, const std::string& label, const char* speedName,
              Real4 threshold, Real ops, const std::string& unitText) {
  const Real4 speed = speedFor(speedName, neq);
  // Written as a negated comparison so that a NaN speed also leaves here.
  if (!(speed > threshold)) return;
  // Speeds are in millions of operations per second: a speed of 500 with 2e9 operations gives 2e9
  // / 5e8 = 4 seconds. The format has no decimals, so fractions of a second are lost.
  const Real4 rate = speed * 1000000.0f;
  const Real4 value = Real4(ops / Real(rate));
  reportLine(unit, "(5X,A,F11.0,A)", {label, value, unitText});
}

// Adds up entries, not bytes, from the array lengths at the time of the call.
Int integerMemory() {
  const QfxSolverState& s = qfxState;
  return Int(s.xnpc.size() + s.npc.size() + s.xnod.size() + s.mdof.size() + s.meqn.size() +
             s.minex.size() + s.xceq.size() + s.ceq.size() + s.msica.size() + s.mtree.size() +
             s.msifa.size() + qfxWork.IWORK.data.size());
}

// Silent when the count is 0. The FAC and CON phases call this before any test of the level, so
// negative pivots are reported even at a negative level.
void negativePivots(Int unit) {
  if (qfxState.INFO(33) > 0)
    count(unit, "Number of negative pivot elements on diagonal         :", qfxState.INFO(33));
}

// The levels are nested: above 0 adds memory, above 1 the step times, above 2 the node and
// operation counts. Level 2 therefore prints times but no node counts. The estimates at the end do
// not depend on the level.
void prep(Int4 level, Int unit) {
  QfxSolverState& s = qfxState;
  const Real opsE = s.treeRecord[0], opsG = s.treeRecord[1], opsF = s.treeRecord[2],
             opsS = s.treeRecord[3];
  writeLine(int(unit), " ");
  count(unit, "Number of equations                           :", s.INFO(8));
  count(unit, "Number of equation groups                     :", s.INFO(11));
  count(unit, "Order of the largest equation group           :", s.INFO(13));
  count(unit, "Order of the largest front matrix             :", s.INFO(14));
  count(unit, "Memory requirement for in-core equation group :", s.INFO(20));
  count(unit, "Size of the triangular L factorized matrix    :", s.INFO(16));
  count(unit, "Available real work area                      :", s.INFO(10));
  count(unit, "Reordering method used                        :", s.INFO(35));
  std::string method;
  // A code and its tenfold share one text, except that 3 has no such partner. With any other code
  // the text stays empty and its line is left out, while the number above is still printed.
  switch (s.INFO(35)) {
    case 1: case 10: method = " : Multiple Minimum Degree reordering method."; break;
    case 2: case 20: method = " : Multiple Minimum Fill reordering method."; break;
    case 3: method = " : Nested Dissection reordering method."; break;
    case 4: case 40: method = " : Incomplete Nested Dissection and Multiple Minimum Degree."; break;
    case 5: case 50: method = " : Incomplete Nested Dissection and Multiple Minimum Fill."; break;
    default: break;
  }
  if (!method.empty()) reportLine(unit, "(50X,A)", {method});
  if (level > 0) {
    count(unit, "Allocated Integer memory storage              :", integerMemory());
    count(unit, "Memory requirement for in-core factorization  :",
          s.INFO(16) + s.INFO(17) + s.INFO(18));
    if (level > 2) {
      count(unit, "Number of internal qfx-nodes                  :", s.INFO(6));
      count(unit, "Number of assembly steps                      :", s.INFO(12));
      count(unit, "Number of supernodal row indices              :", s.INFO(15));
      count(unit, "Maximum number of qfx-nodes in an element     :", s.INFO(24));
      count(unit, "Maximum number of free variables in an element:", s.INFO(25));
      const Real total = opsE + opsG + opsF;
      reportLine(unit, "(5X,A,F20.0)", {std::string("Operations to assemble finite elements        :"), opsE});
      reportLine(unit, "(5X,A,F20.0)", {std::string("Operations to assemble generated coefficient  :"), opsG});
      reportLine(unit, "(5X,A,F20.0)", {std::string("Number of operations to factorize matrix      :"), opsF});
      reportLine(unit, "(5X,A,F20.0)", {std::string("Operations to compute the triangular factor   :"), total});
      reportLine(unit, "(5X,A,F20.0)", {std::string("Number of operations to compute one solution  :"), opsS});
    }
    if (level > 1) {
      const std::pair<const char*, Real> times[] = {
          {"Time to prepare for QFX-package               :", s.phaseTimers[0]},
          {"Time to perform symbolic assembly of elements :", s.phaseTimers[1]},
          {"Time for ordering of equation system          :", s.phaseTimers[2]},
          {"Time used for tree search                     :", s.phaseTimers[3]},
          {"Time used in symbolic factorization           :", s.phaseTimers[4]},
      };
      // A step that took no time is listed only from level 4.
      for (const auto& [label, t] : times)
        if (t > 0.0 || level > 3) reportLine(unit, "(5X,A,F15.4)", {std::string(label), t});
    }
  }
  const Int neq = s.INFO(8);
  // The factorisation estimates include the assembly operations; the assembly estimates leave out
  // the factorisation itself.
  const Real factor = opsE + opsG + opsF, assembly = opsE + opsG;
  estimate(unit, neq, "Estimated CPU to compute the triangular factor:", "QFXFAC_CPU_Rate", 1.0f, factor, "seconds");
  estimate(unit, neq, "Estimated clock time to factorize matrix      :", "QFXFAC_Clock_Rate", 1.0f, factor, "seconds");
  estimate(unit, neq, "Estimated CPU to assemble mass matrix         :", "QFXASM_CPU_Rate", 1.0f, assembly, "seconds");
  estimate(unit, neq, "Estimated clock time to assemble mass matrix  :", "QFXASM_Clock_Rate", 1.0f, assembly, "seconds");
  estimate(unit, neq, "Estimated CPU time in forward substitution    :", "QFXFSL_CPU_Rate", 1.0f, opsS, "s one loadcase.");
  // The clock estimates of the substitutions accept speeds above 0.1: a stored speed of 0.5 gives
  // a line here but would give none for CPU time.
  estimate(unit, neq, "Estimated clock time substitute one loadvector:", "QFXFSL_Clock_Rate", 0.1f, opsS, "seconds");
  estimate(unit, neq, "Estimated CPU time for back substitution      :", "QFXBSL_CPU_Rate", 1.0f, opsS, "s each resultcase.");
  estimate(unit, neq, "Estimated clock time to solve each loadcase   :", "QFXBSL_Clock_Rate", 0.1f, opsS, "seconds");
}

void decayTest(Int unit) {
  reportLine(unit, "(/,5X,A,1P,E20.4)",
             {std::string("Value for test of diagonal decay                      :"),
              qfxState.factorisationRecord[0]});
}

void solve(Int4 level, Int unit, Real time, const char* rateLabel) {
  const QfxSolverState& s = qfxState;
  // Levels 0 and 1 need a running ordering timer, which is cleared at the end of an earlier
  // report; from level 2 the lines appear regardless.
  if (!(level >= 0 && (s.phaseTimers[2] > 0.0 || level > 1))) return;
  const Real ops = Real(s.INFO(52)) * s.treeRecord[3];
  reportLine(unit, "(/,/,A)", {kTitle});
  reportLine(unit, "(A,1P,E20.0)",
             {std::string("Number of operations to compute the solution          :"), ops});
  // The divisor holds two million, so half of the operations count for the timed pass: 4
  // right-hand sides of 1e6 operations in 0.5 s give 4e6 / 1e6 = 4. The test on the time prevents
  // a division by zero.
  if (time > 0.0)
    reportLine(unit, "(A,1P,E20.4)", {std::string(rateLabel), ops / (time * 2000000.0)});
}

}  // namespace

void QFX_STATISTICS(Int4 LEVEL, Int4 UNIT, std::string_view PHASE) {
  QfxSolverState& s = qfxState;
  // Blank-padded phase names must match too: "FAC " is compared as "FAC".
  const std::string phase(withoutTrailingBlanks(PHASE));
  const Int unit = UNIT;
  const Real testValue = s.factorisationRecord[0], decay = s.factorisationRecord[1],
             condition = s.factorisationRecord[2];
  if (phase == "PREP") {
    if (LEVEL >= 0) prep(LEVEL, unit);
  } else if (phase == "FAC") {
    reportLine(unit, "(/,/,A)", {kTitle});
    negativePivots(unit);
    if (LEVEL >= 0 && (s.phaseTimers[2] > 0.0 || LEVEL > 1))
      reportLine(unit, "(A,1P,E20.4)",
                 {std::string("Number of operations to compute the triangular factor :"),
                  s.treeRecord[0] + s.treeRecord[1] + s.treeRecord[2]});
    // Test values of exactly 1, of 0 and below are not reported, and the decay is then left out
    // with them.
    if (testValue > 0.0 && testValue != 1.0) {
      decayTest(unit);
      reportLine(unit, "(5X,A,1P,E20.4)",
                 {std::string("Diagonal decay                                        :"), decay});
    }
  } else if (phase == "CON") {
    negativePivots(unit);
    if (testValue > 0.0 && testValue != 1.0) {
      decayTest(unit);
      reportLine(unit, "(5X,A,1P,E20.4)",
                 {std::string("Estimated diagonal decay ratio                        :"), decay});
    }
    if (condition > 0.0 && condition < 1.0)
      reportLine(unit, "(5X,A,1P,E20.4)",
                 {std::string("An estimate of the matrix condition number            :"),
                  condition});
  } else if (phase == "FSL") {
    solve(LEVEL, unit, s.phaseTimers[7],
          "Megaflop rate in forward solve                        :");
  } else if (phase == "BSL") {
    if (LEVEL < 0) return;
    solve(LEVEL, unit, s.phaseTimers[8],
          "Megaflop rate in backward solve                       :");
  }
  // Runs for unknown phases as well. The timers are cleared even when the unit is 0 or negative;
  // only the closing line depends on the unit.
  if (LEVEL >= 0) {
    s.phaseTimers[2] = 0.0;
    s.phaseTimers[6] = 0.0;
    if (unit > 0) writeLine(int(unit), "     ");
  }
}

}  // namespace pelmox
