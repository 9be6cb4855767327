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

// Turns the circular frequency, the square root of an eigenvalue, into cycles for the printed
// lines; the search itself works on eigenvalues throughout.
constexpr Real kTwoPi = 6.283185307179586;

}  // namespace

void printAndMessage(const std::string& TEXT) {
  WRLINE(std::string_view(padded(TEXT, 132)));
  writeMessage(TEXT);
}

// Each pass factorises at the shift, tests the last run's values against the negative pivots, runs
// Lanczos and places the next shift. Without a range there is one pass, and its values go to
// countCheck when STEPS.keep is set. FOUND grows by a range's batch once the next factorisation
// confirms it, so a batch stays provisional in NLEFT and EV until then.
ShiftSearchOutcome multifrontShiftSearch(Int NEQ, Int NEV, Int NCV, Real EPS, Real ELOW,
                                         Real EHIGH, Real SIGMA, Int PRINT, bool BUCKL,
                                         Int CAPACITY, ShiftSearchSteps& STEPS) {
  // SEPS is about 1e-8: an EHIGH at or below it counts as no upper limit, and an interval no wider
  // than it as no range.
  const Real EPSM = dlamch_("E", 1), SEPS = std::sqrt(EPSM);
  const bool upper = EHIGH > SEPS, range = EHIGH - ELOW > SEPS;
  // An eigenvalue of 39.478 prints as sqrt(39.478) / 6.2832 = 1.0; a buckling factor prints
  // unchanged.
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
  // NNEG0 = -1 marks that nothing has been factorised yet. The first factorisation sets it to the
  // count below the starting shift, and later counts are taken relative to it.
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
  // The check of a count: FOUND values of the first run, ascending in EV, at the shift SIGMA0.
  auto countCheck = [&](Real sigma0, Int found, Int runStatus) -> ShiftSearchOutcome {
    std::vector<Real> values(EV.begin(), EV.begin() + found);
    // FOUND must be at least 1 here, which the NLEFT > 0 test at the call ensures.
    const Real top = values.back();
    if (BUCKL && !(top > 0.0)) {
      // No stability factor was found: nothing to count.
      const Int f = STEPS.keep(found);
      return {f < 0 ? f : 0, found, runStatus};
    }
    // Buckling counts the positive factors (those of tension are not stability factors).
    if (BUCKL) std::erase_if(values, [](Real v) { return !(v > 0.0); });
    // The check shift must lie above the highest value, so that this value is itself among the
    // negative pivots. With top = 40000 and sigma0 = 0 the gap is 0.4 and the check 40000.4; if
    // both are zero, SEPS keeps the shift off the value.
    const Real gap = 1.0e-5 * std::max(std::fabs(top), std::fabs(top - sigma0));
    const Real check = top + (gap > 0.0 ? gap : SEPS);
    // Counted anew at each call, because values grows with every further run.
    auto below = [&] {
      return Int(std::count_if(values.begin(), values.end(),
                               [&](Real v) { return v < check && (!BUCKL || v > 0.0); }));
    };
    Int NNEG = 0;
    const Int ef = STEPS.factorise(check, NNEG);
    if (ef < 0) return fail(ef);
    CHGLIN(2);
    printAndMessage("     Number of eigenvalues below the check shift " +
                    realField("(1PE14.6)", frequency(check)) + " is" + intField(NNEG, 8) +
                    ", found" + intField(below(), 8));
    if (STEPS.factorised) STEPS.factorised();
    // A buckling count far above its shift: found again where the factors lie apart.
    bool fresh = BUCKL && std::fabs(sigma0) < 0.1 * top && STEPS.further;
    Int runs = 0;
    while ((fresh || NNEG > below()) && STEPS.further && runs < kCountRecoveryRuns) {
      // With 12 negative pivots and 10 values below the check, 2 are wanted; a fresh run wants all
      // 12.
      const Int want = fresh ? NNEG : NNEG - below();
      // A search for many more values than the command asked for is not made: the warning
      // below names how many are missing.
      if (want + 1 >= NEQ || want > capacityLimit || want > std::max(NCV, 2 * NEV)) {
        CHGLIN(1);
        printAndMessage(" *** WARNING" + intField(NNEG, 8) + " eigenvalues lie below" +
                        realField("(1PE14.6)", frequency(check)) + "; too many to look for " +
                        "the" + intField(want, 8) + " not found.");
        break;
      }
      ++runs;
      Int4 nleft = 0;
      // The length is not passed to the step, so the buffer has to be large enough beforehand: for
      // want = 2 and NCV = 25 it holds 25 values.
      std::vector<Real> more(std::size_t(std::max<Int>(2 * want + 8, NCV)), 0.0);
      const Int irl = STEPS.further(more.data(), nleft, check, want, fresh);
      if (irl < 0 || irl > 1) {
        writeMessage(" *** ERROR The Lanczos run at the shift" +
                     realField("(1PE14.6)", frequency(check)) + " failed with flag" +
                     intField(irl, 6));
        return fail(-3);
      }
      // The old values go only after the fresh run has succeeded. Clearing the flag makes a
      // following run look just for those still missing.
      if (fresh) values.clear();
      fresh = false;
      values.insert(values.end(), more.begin(), more.begin() + nleft);
      std::sort(values.begin(), values.end());
      printAndMessage("The number of eigenvalues found so far  " + intField(below(), 8));
    }
    const Int have = Int(values.size());
    const Int kept = std::min(have, NEV);
    ShiftSearchOutcome out{0, kept, runStatus};
    // The difference is taken over all values, before the cut to NEV: 12 pivots against 10 values
    // give 2, 9 against 10 give -1. The flag stays 0 in both cases, so a caller learns of an
    // incomplete count only from this field.
    if (NNEG != below()) out.missing = NNEG > below() ? NNEG - below() : -1;
    const Int f = STEPS.keep(kept);
    if (f < 0) return fail(f);
    if (PRINT > 0)
      for (Int j = 0; j < kept; ++j)
        writeMessage(intField(j + 1, 6) + realField("(1PE16.8)", frequency(values[std::size_t(j)])));
    return out;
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
      // On the first pass both sides are zero. Later, with NNEG0 = 3, FOUND = 0 and NLEFT = 5, a
      // count of 8 confirms the batch and 9 means that one was missed.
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
        // Back to the factorisation without a Lanczos run: EV still holds the run's values, and
        // the smaller batch has to be confirmed at the lower shift.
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
    // Either the value following the confirmed ones lies beyond EHIGH, or those below the start
    // and those found make up all NEQ eigenvalues.
    if ((upper && NLEFT + 1 <= NCONV && EHIGH < ev(NLEFT + 1)) || NNEG0 + FOUND == NEQ) {
      writeMessage("All eigenvalues found " + intField(FOUND, 8));
      break;
    }
    // Tested before the run, because the run stores its modes itself and may fill NCV places: 985
    // found and NCV = 20 exceed a capacity of 1000.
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
      if (NLEFT > 0 && STEPS.keep) return countCheck(sigma, FOUND, status);
      break;
    }
    if (!upper) {
      // Without an upper limit the last batch is taken whole: 7 found and 5 new give 12 for NEV =
      // 10.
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
    // For EHIGH = 100 and values 80 and 110 the shift is 95; once its count agrees, 100 < 110 ends
    // the search. With no higher value the shift goes to EHIGH itself.
    sigma = later ? 0.5 * (ev(k) + ev(k + 1)) : EHIGH;
  }
  return {0, FOUND, status};
}

}  // namespace pelmox
