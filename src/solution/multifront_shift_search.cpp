// The shift loop of the multifrontal eigenvalue solution (see the header).
#include "solution/multifront_shift_search.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "deps/blas_lapack.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr Real kTwoPi = 6.283185307179586;

}  // namespace

void printAndMessage(const std::string& TEXT) {
  WRLINE(std::string_view(padded(TEXT, 132)));
  writeMessage(TEXT);
}

ShiftSearchOutcome multifrontShiftSearch(Int NEQ, Int NEV, Int NCV, Real EPS, Real ELOW,
                                         Real EHIGH, Real SIGMA, Int PRINT, bool BUCKL,
                                         Int CAPACITY, ShiftSearchSteps& STEPS) {
  const Real EPSM = dlamch_("E", 1), SEPS = std::sqrt(EPSM);
  const bool upper = EHIGH > SEPS, range = EHIGH - ELOW > SEPS;
  auto frequency = [&](Real value) { return BUCKL ? value : std::sqrt(value) / kTwoPi; };
  Real sigma = SIGMA;
  std::string WHICH = "LM";
  if (EHIGH - ELOW > EPSM) {
    sigma = ELOW;
    WHICH = "LA";
  }
  std::vector<Real> EV(std::size_t(std::max<Int>(NCV, 1)), 0.0);
  auto ev = [&](Int k) -> Real& { return EV[std::size_t(k - 1)]; };
  Int4 NLEFT = 0, NCONV = 0;
  Int NNEG0 = -1, FOUND = 0, status = 0;
  const Int capacityLimit = CAPACITY;
  auto fail = [&](Int flag) { return ShiftSearchOutcome{flag, FOUND, status}; };
  auto noNewShift = [&]() -> ShiftSearchOutcome {
    const std::string a = " *** ERROR Not able to select a new shift for ENR: " +
                          intField(NEV, 6) + " and NLVEC:" + intField(NCV, 6);
    const std::string b = "           Increase ENR or NLVEC at the EIGA input command";
    CHGLIN(2);
    WRLINE(std::string_view(padded(a, 132)));
    WRLINE(std::string_view(padded(b, 132)));
    writeMessageBlanks(1);
    writeMessage(a);
    writeMessage(b);
    return fail(-5);
  };
  // The first k from FROM down with a gap above 10 EPS to the next value (k + 1 beyond the
  // run's values counts as a gap); 0 when there is none.
  auto separated = [&](Int from) {
    for (Int k = from; k >= 1; --k)
      if (k + 1 > NCONV || std::fabs(ev(k + 1) - ev(k)) > 10.0 * EPS) return k;
    return Int(0);
  };
  bool finished = false;
  while (!finished) {
    // Factorisation at the shift; its negative pivots count the eigenvalues below it.
    Int NNEG = 0;
    const Int ef = STEPS.factorise(sigma, NNEG);
    if (ef < 0) return fail(ef);
    status = 0;
    CHGLIN(2);
    const std::string left = "     Number of eigenvalues to the left of shift  " +
                             realField("(1PE14.6)", frequency(sigma)) + " is" +
                             intField(NNEG, 8);
    printAndMessage(left);
    if (STEPS.factorised) STEPS.factorised();
    if (NNEG0 < 0) NNEG0 = NNEG;

    if (range || (!upper && WHICH == "LA")) {
      if (FOUND + NLEFT == NNEG - NNEG0) {
        FOUND += NLEFT;
        printAndMessage("The number of eigenvalues found so far  " + intField(FOUND, 8));
      } else {
        // A value was missed: fewer of the run's values, the shift between two of them.
        NLEFT = Int4((3 * Int(NLEFT) + 3) / 4);
        const Int k = NLEFT >= 4 ? separated(NLEFT) : 0;
        if (k < 1) return noNewShift();
        sigma = 0.5 * (ev(k) + ev(k + 1));
        NLEFT = Int4(k);
        continue;
      }
    } else if (upper) {
      FOUND = NLEFT;
    }
    if (PRINT > 0 && NLEFT > 0) {
      writeMessage("Eigenvalues to the left of" + realField("(1PE14.6)", frequency(sigma)) +
                   " computed by Irls65:");
      for (Int j = 1; j <= NLEFT; ++j)
        writeMessage(intField(j, 6) + realField("(1PE16.8)", frequency(ev(j))));
    }
    if ((upper && NLEFT + 1 <= NCONV && EHIGH < ev(NLEFT + 1)) || NNEG0 + FOUND == NEQ) {
      writeMessage("All eigenvalues found " + intField(FOUND, 8));
      break;
    }
    if (FOUND + NCV > capacityLimit) {
      writeMessage(" *** ERROR The eigen solution set holds at most" +
                   intField(capacityLimit, 6) + " modes;" + intField(FOUND, 6) +
                   " are found and the next Lanczos run could store" + intField(NCV, 6) +
                   " more.");
      return fail(-7);
    }
    // The Lanczos run at this shift.
    const Int irl = STEPS.lanczos(EV.data(), NCONV, NLEFT, sigma, WHICH, FOUND + 1);
    status = irl;
    if (irl < 0 || irl > 1) {
      writeMessage(" *** ERROR The Lanczos run at the shift" +
                   realField("(1PE14.6)", frequency(sigma)) + " failed with flag" +
                   intField(irl, 6));
      return fail(-3);
    }
    if (!range) {
      FOUND += NLEFT;
      break;
    }
    if (!upper) {
      if (FOUND + NLEFT >= NEV) {
        FOUND += NLEFT;
        break;
      }
      WHICH = "LA";
    }
    // The unconverged values above the converged ones, in increasing order.
    if (NCONV > NLEFT) {
      int m = int(NCONV - NLEFT), st = 0;
      dlasrt_("I", &m, EV.data() + NLEFT, &st, 1);
      Int w = NLEFT;
      for (Int i = NLEFT + 1; i <= NCONV; ++i)
        if (NLEFT == 0 || ev(i) > ev(NLEFT)) ev(++w) = ev(i);
      NCONV = Int4(w);
    }
    if (upper) {
      while (NLEFT > 0 && ev(NLEFT) >= EHIGH) --NLEFT;
      if (NLEFT == 0) {
        CHGLIN(2);
        printAndMessage("     All eigenvalues for the shift sigma = " +
                        realField("(1PE14.6)", frequency(sigma)) + " is larger than EHIGH = " +
                        realField("(1PE14.6)", frequency(EHIGH)));
        status = 0;
        break;
      }
    }
    const Int k = separated(NLEFT);
    if (k < 1) return noNewShift();
    NLEFT = Int4(k);
    bool later = false;
    for (Int i = k + 1; i <= NCONV; ++i) later = later || ev(i) > ev(k);
    sigma = later ? 0.5 * (ev(k) + ev(k + 1)) : EHIGH;
  }
  return {0, FOUND, status};
}

}  // namespace pelmox
