// The shift loop of the multifrontal eigenvalue solution: factorise at a shift, count the
// eigenvalues below it by the negative pivots, run Lanczos there, and move the shift until the
// requested range is covered. A count of a range is accepted only when the negative pivots of
// the next factorisation confirm it; a miss backs off to three quarters of the run's values
// with the shift placed between two well separated ones. The factorisation and the Lanczos run
// are steps of the caller, so that the search can be followed on any pencil.
#pragma once
#include <functional>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// TEXT as a line of the print file (132 characters) and of the maintenance file.
void printAndMessage(const std::string& TEXT);

// The further runs a count check makes at most to find the values it misses.
inline constexpr Int kCountRecoveryRuns = 3;

struct ShiftSearchSteps {
  // Factorises K - SIGMA M; NNEG the negative pivots. A negative flag ends the search with it.
  std::function<Int(Real SIGMA, Int& NNEG)> factorise;
  // After the count line of a factorisation (the caller's status and timing lines).
  std::function<void()> factorised;
  // One Lanczos run at SIGMA storing from mode FIRST: NCONV values into EV, the first NLEFT
  // converged, ascending (IRLS65's flag: 0, 1 a warning, otherwise a failure).
  std::function<Int(Real* EV, Int4& NCONV, Int4& NLEFT, Real SIGMA, const std::string& WHICH,
                    Int FIRST)>
      lanczos;
  // The count check's further run, at the shift of the last factorisation, for NEV eigenvalues
  // below it on the spectrum without the pairs found so far (FRESH: the pairs found so far are
  // dropped first and the run looks for all NEV): its new converged values below the shift,
  // ascending, into EV (NLEFT of them), added to the pairs found. IRLS65's flag. Empty: missed
  // values are counted but not looked for.
  std::function<Int(Real* EV, Int4& NLEFT, Real SIGMA, Int NEV, bool FRESH)> further;
  // Stores the lowest COUNT pairs found as modes 1..COUNT of the solution set (a negative flag
  // ends the search with it). Empty: the runs stored their pairs themselves.
  std::function<Int(Int COUNT)> keep;
};

struct ShiftSearchOutcome {
  Int flag = 0;    // 0; or -2 the factorisation, -3 a Lanczos run, -5 no new shift, -7 capacity
  Int FOUND = 0;   // the eigenvalues accepted
  Int status = 0;  // the status of the last step (0, or 1 a Lanczos run at its restart limit)
  Int missing = 0;  // a count: eigenvalues below the check shift not found (-1: more were
                    // found than the negative pivots count)
};

// A count (no range) is checked the same way: after the run, the matrix is factorised at a
// shift just above the highest value kept, and the values found below it must number its
// negative pivots (for buckling the factors between 0 and the shift); values missed (the second
// copy of a double eigenvalue, the values below a shift inside the spectrum) are looked for by
// further runs at that factorisation, each on the spectrum without the pairs found before,
// until the count is complete or kCountRecoveryRuns runs have been made. A buckling count whose
// highest factor lies above ten times the shift is found again at the check shift, where the
// factors are well separated.
// NEQ equations, NEV eigenvalues a run, NCV Lanczos vectors, EPS the tolerance (10 EPS the
// separation a shift needs), ELOW and EHIGH the range (eigenvalues), SIGMA the shift without a
// range, PRINT the print option, BUCKL shifts printed as values, CAPACITY the modes the solution
// set holds. Lines on the print and maintenance files.
ShiftSearchOutcome multifrontShiftSearch(Int NEQ, Int NEV, Int NCV, Real EPS, Real ELOW,
                                         Real EHIGH, Real SIGMA, Int PRINT, bool BUCKL,
                                         Int CAPACITY, ShiftSearchSteps& STEPS);

}  // namespace pelmox
