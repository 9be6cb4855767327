// Timers of the solver's phases and their time-consumption tables. A phase keeps CPU and
// wall-clock seconds per step in two arrays of 13 single-precision slots; the timers add one
// measured stretch to a slot (the wall clock as differences of integer ticks, so long uptimes
// lose nothing). At the end of a phase the table is printed and, for the assembly, the
// factorisation and the two substitutions, the measured speed in millions of operations per
// second is blended into the parameter table against the problem size INFO(8).
// The timers only read clocks and add: no allocation, no output.
#pragma once
#include <functional>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// A reading of the system clock: integer count, count rate per second and largest count.
struct QfxSystemClock {
  Int count = 0, rate = 1000, max = 0;
};

struct QfxTimerState {
  // The system clock of the wall-clock timer; null: the steady clock in microseconds.
  std::function<QfxSystemClock()> systemClock;
  Real firstWall = -1.0;          // first wall-clock reading of QFX_TIMING
  Real4 cpuSpeed = 0.0f, clockSpeed = 0.0f;  // speeds of the last table call
};
inline QfxTimerState qfxTimerState;

// Restores the system clock and forgets the first reading and the speeds.
void resetQfxTimerState();

// OP 1 starts a measurement, OP 2 adds the time since the start to SLOT (1..13) of the slot
// arrays. Below LEVEL 2 nothing; from 2 the CPU time, from 4 also the wall clock (a count that
// wrapped adds the clock period max/rate).
void QFX_TIMER(Int4 OP, Int4 SLOT, Int4 LEVEL, Real4& CPUSTART, Int& CLOCKSTART,
               Real4* CPUSLOTS, Real4* CLOCKSLOTS);
// The same on the user-plus-system time and the wall-clock seconds since the first reading.
void QFX_TIMING(Int4 OP, Int4 SLOT, Int4 LEVEL, Real4& CPUSTART, Real4& CLOCKSTART,
                Real4* CPUSLOTS, Real4* CLOCKSLOTS);
// Prints the time table of phase NAME ("ASM", "FAC", "MER", "FSL", "BSL", "SOL", "MUL") for
// MODE (1, or 2 for "MUL") at LEVEL on UNIT and stores the measured speeds.
void QFX_TIME_TABLE(std::string_view NAME, Int4 MODE, Int4 LEVEL, Int4 UNIT,
                    const Real4* CPUSLOTS, const Real4* CLOCKSLOTS);
// One CPU-only row (nothing for a value of 1.0E-5 or less).
void QFX_TIME_ROW(std::string_view LABEL, Real4 VALUE, Int4 UNIT);
// One two-column row (nothing for a CPU value of 1.0E-5 or less).
void QFX_TIME_ROW2(std::string_view LABEL, Real4 CPU, Real4 CLOCK, Int4 UNIT);
// Step counts of kind 35, 37, 38, 39 or 40 (other kinds print nothing).
void QFX_OVERVIEW(Int4 UNIT, Int4 KIND, Int4 TOTAL, Int4 C1 = 0, Int4 C2 = 0, Int4 C3 = 0,
                  Int4 C4 = 0, Int4 NEGATIVES = 0);

}  // namespace pelmox
