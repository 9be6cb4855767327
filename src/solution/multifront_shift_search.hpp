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
};

struct ShiftSearchOutcome {
  Int flag = 0;    // 0; or -2 the factorisation, -3 a Lanczos run, -5 no new shift, -7 capacity
  Int FOUND = 0;   // the eigenvalues accepted
  Int status = 0;  // the status of the last step (0, or 1 a Lanczos run at its restart limit)
};

// NEQ equations, NEV eigenvalues a run, NCV Lanczos vectors, EPS the tolerance (10 EPS the
// separation a shift needs), ELOW and EHIGH the range (eigenvalues), SIGMA the shift without a
// range, PRINT the print option, BUCKL shifts printed as values, CAPACITY the modes the solution
// set holds. Lines on the print and maintenance files.
ShiftSearchOutcome multifrontShiftSearch(Int NEQ, Int NEV, Int NCV, Real EPS, Real ELOW,
                                         Real EHIGH, Real SIGMA, Int PRINT, bool BUCKL,
                                         Int CAPACITY, ShiftSearchSteps& STEPS);

}  // namespace pelmox
