// The shift loop of the multifrontal eigen solution on diagonal pencils, whose eigenvalues and
// negative pivots are known by hand: the factorisation counts the eigenvalues below the shift,
// the Lanczos run returns the exact values ARPACK would converge to ("LM" the NEV nearest the
// shift, "LA" the NEV lowest above it, then a few unconverged ones) and stores them from the
// mode it is given. Every case ends with the missed-mode check: the eigenvalues below a shift
// just above the highest accepted one number exactly the modes accepted.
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

}  // namespace
}  // namespace pelmox
