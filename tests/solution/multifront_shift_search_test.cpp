// The shift loop of the multifrontal eigen solution on diagonal pencils, whose eigenvalues and
// negative pivots are known by hand: the factorisation counts the eigenvalues below the shift,
// the Lanczos run returns the exact values ARPACK would converge to ("LM" the NEV nearest the
// shift, "LA" the NEV lowest above it, then a few unconverged ones) and stores them from the
// mode it is given. Every case ends with the missed-mode check: the eigenvalues below a shift
// just above the highest accepted one number exactly the modes accepted. A count is checked by
// the search itself when the caller keeps the pairs: the fake's further run returns, of the
// values not yet found below the shift, those nearest below it (as ARPACK's "SA" on the
// spectrum without the pairs found), at most furtherLimit a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "solution/multifront_shift_search.hpp"

namespace pelmox {
namespace {

// The diagonal pencil with eigenvalues LAMBDA (ascending) served as the solver would.
struct DiagonalPencil {
  std::vector<Real> lambda;
  Int nev = 4, extra = 3;     // values a run converges, unconverged values it adds
  Int skipOnce = 0;           // a value (1-based) the first run leaves out, 0 none
  Int lanczosFlag = 0;        // the flag every run returns
  std::vector<Real> shifts;   // every factorisation's shift
  std::vector<Int> counts;    // and its negative pivots
  std::vector<Real> stored;   // the solution set, by mode
  int runs = 0;

  ShiftSearchSteps steps() {
    ShiftSearchSteps s;
    s.factorise = [this](Real sigma, Int& nneg) {
      nneg = std::count_if(lambda.begin(), lambda.end(), [&](Real l) { return l < sigma; });
      shifts.push_back(sigma);
      counts.push_back(nneg);
      return Int(0);
    };
    s.lanczos = [this](Real* ev, Int4& nconv, Int4& nleft, Real sigma, const std::string& which,
                       Int first) {
      ++runs;
      std::vector<Real> pool;
      for (std::size_t i = 0; i < lambda.size(); ++i)
        if (!(runs == 1 && Int(i + 1) == skipOnce)) pool.push_back(lambda[i]);
      std::vector<Real> chosen;
      if (which == "LA") {
        for (Real l : pool)
          if (l > sigma) chosen.push_back(l);
      } else {
        chosen = pool;
        std::stable_sort(chosen.begin(), chosen.end(), [&](Real a, Real b) {
          return std::abs(a - sigma) < std::abs(b - sigma);
        });
      }
      const Int take = std::min<Int>(Int(chosen.size()), nev + extra);
      chosen.resize(std::size_t(take));
      std::vector<Real> conv(chosen.begin(), chosen.begin() + std::min<Int>(take, nev));
      std::sort(conv.begin(), conv.end());
      nleft = Int4(conv.size());
      nconv = Int4(take);
      for (std::size_t k = 0; k < conv.size(); ++k) ev[k] = conv[k];
      for (Int k = Int(conv.size()); k < take; ++k) ev[k] = chosen[std::size_t(k)];
      if (stored.size() < std::size_t(first - 1 + nleft)) stored.resize(std::size_t(first - 1 + nleft));
      for (Int k = 0; k < nleft; ++k) stored[std::size_t(first - 1 + k)] = conv[std::size_t(k)];
      return lanczosFlag;
    };
    return s;
  }
  // A count's check: the values found (with their multiplicity), the further runs' shifts.
  std::vector<Real> found;
  std::vector<Real> furtherShifts;
  Int furtherLimit = 1000;
  bool counting = false;

  // steps() with the further run and the store of a count.
  ShiftSearchSteps countingSteps() {
    counting = true;
    ShiftSearchSteps s = steps();
    auto first = s.lanczos;
    s.lanczos = [this, first](Real* ev, Int4& nconv, Int4& nleft, Real sigma,
                              const std::string& which, Int from) {
      const Int flag = first(ev, nconv, nleft, sigma, which, from);
      found.assign(ev, ev + nleft);
      return flag;
    };
    s.further = [this](Real* ev, Int4& nleft, Real sigma, Int want, bool fresh) {
      furtherShifts.push_back(sigma);
      if (fresh) found.clear();
      // The values below SIGMA not found yet: each value of LAMBDA as often as it is there
      // less as often as it was found.
      std::vector<Real> rest;
      for (Real l : lambda) {
        if (!(l < sigma)) continue;
        const auto have = std::count(found.begin(), found.end(), l);
        const auto seen = std::count(rest.begin(), rest.end(), l);
        const auto all = std::count(lambda.begin(), lambda.end(), l);
        if (have + seen < all) rest.push_back(l);
      }
      std::sort(rest.begin(), rest.end(), [](Real a, Real b) { return a > b; });
      const Int take = std::min<Int>({want, Int(rest.size()), furtherLimit});
      std::vector<Real> got(rest.begin(), rest.begin() + take);
      std::sort(got.begin(), got.end());
      nleft = Int4(take);
      for (Int k = 0; k < take; ++k) ev[k] = got[std::size_t(k)];
      found.insert(found.end(), got.begin(), got.end());
      return lanczosFlag;
    };
    s.keep = [this](Int count) {
      std::vector<Real> f = found;
      std::sort(f.begin(), f.end());
      stored.assign(f.begin(), f.begin() + std::min<Int>(count, Int(f.size())));
      return Int(0);
    };
    return s;
  }

  // Eigenvalues below a shift just above the highest of the first FOUND modes stored.
  Int inertiaAboveTop(Int found) const {
    if (found == 0) return 0;
    const Real top = *std::max_element(stored.begin(), stored.begin() + found);
    return std::count_if(lambda.begin(), lambda.end(), [&](Real l) { return l < top * (1 + 1e-9); });
  }
};

// Eigenvalues i + 0.3 (i odd), i = 1..N: no shift lands on one.
std::vector<Real> spread(Int n) {
  std::vector<Real> l;
  for (Int i = 1; i <= n; ++i) l.push_back(Real(i) + (i % 2 ? 0.3 : 0.0));
  return l;
}

class MultifrontEigenSolution : public testing::DhsFixture {};

TEST_F(MultifrontEigenSolution, RangesAreCoveredAndEveryCountConfirmed) {
  struct Case {
    const char* name;
    Real low, high;
    Int skipOnce;
    Int found;  // the eigenvalues of spread(30) in (low, high)
  };
  const Case cases[] = {{"range over several runs", 0.5, 10.5, 0, 10},
                        {"the first run misses value 6", 0.5, 10.5, 6, 10},
                        {"a range above the lowest values", 4.5, 12.5, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagonalPencil p;
    p.lambda = spread(30);
    p.nev = 6;
    p.skipOnce = c.skipOnce;
    ShiftSearchSteps steps = p.steps();
    const ShiftSearchOutcome o =
        multifrontShiftSearch(30, 6, 9, 1e-8, c.low, c.high, 0.0, 0, true, 1000, steps);
    EXPECT_EQ(o.flag, 0);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.FOUND, c.found);
    EXPECT_GT(p.shifts.size(), 1u);
    EXPECT_EQ(p.shifts.front(), c.low);
    // The accepted modes are exactly the eigenvalues of the range, in order.
    for (Int j = 0; j < o.FOUND; ++j) {
      EXPECT_GT(p.stored[std::size_t(j)], c.low) << j;
      EXPECT_LT(p.stored[std::size_t(j)], c.high) << j;
    }
    EXPECT_EQ(p.inertiaAboveTop(o.FOUND) - p.counts.front(), o.FOUND);
    if (c.skipOnce) {
      // The miss was seen at the second factorisation: the shift moved down before the count
      // was accepted.
      ASSERT_GT(p.shifts.size(), 2u);
      EXPECT_LT(p.shifts[2], p.shifts[1]);
    }
    EXPECT_TRUE(anyContains(printLines(), "The number of eigenvalues found so far"));
  }
}

TEST_F(MultifrontEigenSolution, EndsOfTheSearch) {
  struct Case {
    const char* name;
    Real low, high, sigma;
    Int nev, capacity, skipOnce, lanczosFlag;
    Int flag, found;
    const char* line;
  };
  const Case cases[] = {
      {"no range, zero shift: one run", 0.0, 0.0, 0.0, 5, 1000, 0, 0, 0, 5, ""},
      {"every value above the upper limit", 0.5, 0.9, 0.0, 4, 1000, 0, 0, 0, 0,
       "     All eigenvalues for the shift sigma = "},
      {"a miss with fewer than 4 values left", 0.5, 10.5, 0.0, 4, 1000, 2, 0, -5, 0,
       " *** ERROR Not able to select a new shift for ENR: "},
      {"the Lanczos run at its restart limit", 0.0, 0.0, 0.0, 5, 1000, 0, 1, 0, 5, ""},
      {"a failed Lanczos run", 0.0, 0.0, 0.0, 5, 1000, 0, -4, -3, 0,
       " *** ERROR The Lanczos run at the shift"},
      {"more modes than the solution set holds", 0.5, 10.5, 0.0, 4, 6, 0, 0, -7, 0,
       " *** ERROR The eigen solution set holds at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagonalPencil p;
    p.lambda = spread(20);
    p.nev = c.nev;
    p.skipOnce = c.skipOnce;
    p.lanczosFlag = c.lanczosFlag;
    ShiftSearchSteps steps = p.steps();
    const ShiftSearchOutcome o = multifrontShiftSearch(20, c.nev, c.nev + 4, 1e-8, c.low, c.high,
                                                       c.sigma, 0, true, c.capacity, steps);
    EXPECT_EQ(o.flag, c.flag);
    EXPECT_EQ(o.FOUND, c.found);
    if (c.flag == 0) {
      EXPECT_EQ(o.status, c.lanczosFlag);
      EXPECT_EQ(p.inertiaAboveTop(o.FOUND), o.FOUND);
    }
    if (*c.line) {
      EXPECT_TRUE(anyContains(printLines(), c.line) || anyContains(iwLines(), c.line));
    }
    if (c.high == 0.0) {
      EXPECT_EQ(p.shifts.size(), 1u);
    }
  }
}

// A count (no range) at a shift: the first run finds NEV values near it, but misses the second
// copy of a double value or the values below the shift; the check factorisation just above the
// highest value found counts them, and further runs there find them, so that the lowest NEV
// values are kept in order. Runs that cannot find them end with the count of those missing.
TEST_F(MultifrontEigenSolution, CountsAreCheckedAgainstTheNegativePivots) {
  struct Case {
    const char* name;
    std::vector<Real> lambda;
    Int nev;
    Real sigma;
    Int skipOnce, furtherLimit;
    bool buckling;
    std::vector<Real> kept;  // the modes stored
    Int missing, furtherRuns;
  };
  const std::vector<Real> doubles = {1, 1, 4, 4, 9, 9, 16, 16, 25, 25, 36, 36};
  const Case cases[] = {
      {"complete at once", spread(20), 4, 0.0, 0, 1000, false, {1.3, 2, 3.3, 4}, 0, 0},
      {"the second copy of 4 missed", doubles, 4, 0.0, 4, 1000, false, {1, 1, 4, 4}, 0, 1},
      {"a shift above the lowest values", spread(20), 4, 6.5, 0, 1000, false,
       {1.3, 2, 3.3, 4}, 0, 1},
      {"the missed values cannot be found", doubles, 4, 0.0, 4, 0, false, {1, 1, 4, 9}, 2,
       kCountRecoveryRuns},
      // 28 values below a shift near 30 when 2 were asked for: not looked for, all counted.
      {"too many values below the shift", spread(40), 2, 30.0, 0, 1000, false, {29.3, 30}, 28,
       0},
      // Buckling at a shift far below the factors: found again at the check shift.
      {"buckling far above its shift", {100, 200, 300, 300.03, 400, 500}, 4, 1.0, 0, 1000,
       true, {100, 200, 300, 300.03}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiagonalPencil p;
    p.lambda = c.lambda;
    p.nev = c.nev;
    p.extra = 0;
    p.skipOnce = c.skipOnce;
    p.furtherLimit = c.furtherLimit;
    ShiftSearchSteps steps = p.countingSteps();
    const Int n = Int(c.lambda.size());
    const ShiftSearchOutcome o = multifrontShiftSearch(n, c.nev, c.nev + 4, 1e-8, 0.0, 0.0,
                                                       c.sigma, 0, c.buckling, 1000, steps);
    EXPECT_EQ(o.flag, 0);
    EXPECT_EQ(o.missing, c.missing);
    EXPECT_EQ(o.FOUND, Int(c.kept.size()));
    EXPECT_EQ(p.stored, c.kept);
    // One check factorisation, just above the highest value of the first run; every further
    // run is made at it.
    ASSERT_EQ(p.shifts.size(), 2u);
    EXPECT_EQ(Int(p.furtherShifts.size()), c.furtherRuns);
    for (Real at : p.furtherShifts) EXPECT_EQ(at, p.shifts[1]);
    EXPECT_TRUE(anyContains(printLines(), "Number of eigenvalues below the check shift"));
    if (c.missing > c.nev) {
      EXPECT_TRUE(anyContains(printLines(), "too many to look for"));
    }
  }
}

}  // namespace
}  // namespace pelmox
