// Between the timed passes of an element-load benchmark: the load matrices (and the
// initial-strain matrices) that the previous pass stored for basic elements FIRST .. LAST of the
// entry table are released and their words set to 0, as a run's elements find them before the
// one load pass a run makes. A run never releases a matrix there, so the benchmarks do this
// with their timing paused.
#pragma once
#include <benchmark/benchmark.h>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"

namespace pelmox::bench {

inline void clearStoredLoadMatrix(Int array, Int word) {
  const Int old = ICDR00(array, word);
  if (old <= 0) return;
  RESM03(41, old);
  if (safe.IERR() > 0) safe.IERR() = 0;
  Int at = word;
  SCDW00(array, at, 0);
}

inline void releaseStoredLoadMatrices(benchmark::State& state, Int FIRST, Int LAST) {
  state.PauseTiming();
  for (Int e = FIRST; e <= LAST && safe.IERR() >= 0; ++e) {
    clearStoredLoadMatrix(11, 14 * (e - 1) + 7);
    const Int b = ICDR00(11, 14 * e - 1);
    if (b <= 0) continue;
    const Int m1 = ICDR00(12, b + 1), m2 = ICDR00(12, b + 2);
    clearStoredLoadMatrix(12, b + m1 + 3 * m2 + 6);
  }
  if (safe.IERR() < 0) state.SkipWithError("releasing the stored load matrices failed");
  state.ResumeTiming();
}

}  // namespace pelmox::bench
