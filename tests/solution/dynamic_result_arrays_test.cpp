// Hand-over of dynamic results: XRET67 on one and on two load histories (hand-made solutions,
// selections and time-load matrices, the columns and load combinations each result case must
// receive), the selections of LSPL27 and their refusals, ZEPL67, XRET66 and ACVE66 on
// hand-made frequency solutions, and a direct frequency-response loop on a 3-freedom model whose
// result arrays the results step of the top level registers: each complex result case against a
// dense complex solve (LAPACK) of the same system.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "solution/dynamic/dynamic_results.hpp"
#include "solution/dynamic/frequency_case_data.hpp"
#include "solution/dynamic/nodal_print_action.hpp"
#include "solution/dynamic/time_case_data.hpp"
#include "solution/dynamic_case_fixture.hpp"
#include "solution/retrack_store_fakes.hpp"
#include "solution/top_level_results.hpp"

namespace pelmox::testing {
namespace {

class DynamicResultArrays : public DynamicCaseFixture {
 protected:
  // The partitions of a run's time-domain matrices: the time axis of a solution in multiples of
  // 3 up to MAXSUB, everything else in MAXSUB; with MAXSUB 3 they all agree with matrix(.., 3).
  static void timeAxisInThrees() { safe.MAXSUB() = 3; }
  // Column C (1-based) of the column-major ROWS-row matrix A.
  static std::vector<Real> column(const std::vector<Real>& a, Int rows, Int c) {
    return {a.begin() + rows * (c - 1), a.begin() + rows * c};
  }
  // The columns COLS (1-based) of A side by side.
  static std::vector<Real> columns(const std::vector<Real>& a, Int rows,
                                   const std::vector<Int>& cols) {
    std::vector<Real> out;
    for (const Int c : cols) {
      const auto v = column(a, rows, c);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
};

// One history of 3 output times, neither RETR nor TOUT: the result cases are the output times.
TEST_F(DynamicResultArrays, OneHistoryHandsOverItsInterleavedColumnsAndItsTimeLoadMatrix) {
  makeSuperelement({4}, 2);
  timeAxisInThrees();
  setSlot(145, matrix(4, 2, randomMatrix(4, 2, 1), 3));
  const Int W = retrackingRecord(5);
  History h;
  h.IRES = 1;
  h.NRES = 3;
  h.TILO = h.HELP = matrix(2, 3, {1, 2, 3, 4, 5, 6}, 3);
  const Int KEY = timeCase({h});
  Int IPXRET[3] = {0, 0, 0}, IPLSTA = 0, ierr = 9;
  ALLX67(IELT, KEY, IPXRET, IPLSTA, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> X = randomMatrix(4, 9, 2);
  const Int sol = matrix(4, 9, X, 3);
  // The nodal print is reached through its registered action; this one records the call.
  nodalResponsePrint = [](Int, Int, Int, Int, const Int*, Int, Int& e) { e = interimCheck("WNOD67"); };
  safe.IPSW06() = 40;  // every trace and matrix print on the way
  XRET67(IELT, KEY, 1, sol, IPXRET, IPLSTA, ierr);
  safe.IPSW06() = 0;
  nodalResponsePrint = nullptr;
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(messageHas(" ENTERING XRET67"));
  EXPECT_TRUE(messageHas(" LEAVING  ZEPL67"));
  EXPECT_TRUE(messageHas(" LEAVING  XRET67"));
  // Displacement, velocity and acceleration of output time t are columns 3t-2, 3t-1, 3t.
  for (Int i = 1; i <= 3; ++i)
    EXPECT_EQ(dense(IPXRET[i - 1]), columns(X, 4, {i, i + 3, i + 6})) << "IPXRET(" << i << ")";
  EXPECT_EQ(IPLSTA, h.TILO) << "the TILO matrix itself";
  EXPECT_EQ(words(72, W, 4), (std::vector<Int>{-1, h.TILO, 0, -1}));
  EXPECT_EQ(words(78, KEY + 5 + 5, 6), std::vector<Int>(6, 0)) << "record words 6-11 cleared";
  EXPECT_EQ(words(78, KEY + 5 + 2, 2), (std::vector<Int>{1, 3})) << "IRES, NRES kept";
  EXPECT_TRUE(interimCalled("WNOD67"));
}

// History 1: 5 output times of which RETR keeps 1, 2, 4, 5 (result cases 1-4); history 2: 3
// output times, all result cases (5-7). Two load cases; TILO 2 x 5 and 2 x 3.
TEST_F(DynamicResultArrays, TwoHistoriesFillTheirOwnResultColumns) {
  struct Case {
    const char* name;
    bool secondHasLoads;
    std::vector<Real> lstar;  // IPLSTA by hand, 2 x 7 column by column
  };
  const Case cases[] = {
      {"both with loads", true, {1, 10, 2, 20, 4, 40, 5, 50, 6, 60, 7, 70, 8, 80}},
      {"second free vibration", false, {1, 10, 2, 20, 4, 40, 5, 50, 0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    fresh();
    makeSuperelement({5}, 2);
    timeAxisInThrees();
    setSlot(145, matrix(5, 2, randomMatrix(5, 2, 3), 3));
    const Int W = retrackingRecord(5);
    History h1, h2;
    h1.IRES = 1;
    h1.NRES = 4;
    h1.TILO = h1.HELP = matrix(2, 5, {1, 10, 2, 20, 3, 30, 4, 40, 5, 50}, 3);
    std::vector<Real> select(20, 0.0);
    const std::vector<Int> kept = {1, 2, 4, 5};
    for (Int r = 1; r <= 4; ++r) select[(kept[r - 1] - 1) + 5 * (r - 1)] = 1.0;
    h1.RETR = matrix(5, 4, select, 3);
    h2.IRES = 5;
    h2.NRES = 3;
    if (c.secondHasLoads) {
      h2.TILO = h2.HELP = matrix(2, 3, {6, 60, 7, 70, 8, 80}, 3);
    } else {
      h2.HELP = MCDE03(5, 1, 3, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
    }
    const Int KEY = timeCase({h1, h2});
    Int IPXRET[3] = {0, 0, 0}, IPLSTA = 0, ierr = 9;
    ALLX67(IELT, KEY, IPXRET, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    const Int lstar = IPLSTA;
    const std::vector<Real> X1 = randomMatrix(5, 15, 4), X2 = randomMatrix(5, 9, 5);
    XRET67(IELT, KEY, 1, matrix(5, 15, X1, 3), IPXRET, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    XRET67(IELT, KEY, 2, matrix(5, 9, X2, 3), IPXRET, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(IPLSTA, lstar) << c.name << ": the array of ALLX67 collects both";
    for (Int i = 1; i <= 3; ++i) {
      auto expected = columns(X1, 5, {i, i + 3, i + 9, i + 12});
      const auto second = columns(X2, 5, {i, i + 3, i + 6});
      expected.insert(expected.end(), second.begin(), second.end());
      EXPECT_LE(relDiff(dense(IPXRET[i - 1]), expected), 1e-15) << c.name << ", IPXRET(" << i
                                                                 << ")";
    }
    Int rows = 0, cols = 0;
    EXPECT_EQ(dense(IPLSTA, rows, cols), c.lstar) << c.name;
    EXPECT_EQ(cols, 7) << c.name;
    EXPECT_EQ(words(72, W, 4), (std::vector<Int>{-1, lstar, 0, -1})) << c.name;
  }
}

TEST_F(DynamicResultArrays, SelectionsOfTheSolutionColumnsAndTheirRefusals) {
  makeSuperelement({4}, 1);
  const Int F = ICDR00(58, 22);
  const Int sol6 = matrix(4, 6, randomMatrix(4, 6, 6)), sol7 = matrix(4, 7, randomMatrix(4, 7, 7));
  const Int help2 = MCDE03(5, 1, 2, 2, 2, 41, 42), help3 = MCDE03(5, 1, 3, 2, 2, 41, 42);
  struct Case {
    const char* name;
    Int solution, help, flag;
  };
  for (const Case c : {Case{"3 NT columns, HELP of NT", sol6, help2, 0},
                       {"HELP of NT + 1", sol6, help3, -5},
                       {"3 NT + 1 columns", sol7, help2, -4},
                       {"no solution", 0, help2, -3}}) {
    Int S[3] = {-1, -1, -1}, ierr = 9;
    LSPL27(41, c.solution, 41, c.help, 3, 41, 42, F, S, ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    if (c.flag < 0) {
      EXPECT_EQ((std::vector<Int>{S[0], S[1], S[2]}), std::vector<Int>(3, 0)) << c.name;
      continue;
    }
    for (Int k = 1; k <= 3; ++k) {
      std::vector<Real> e(12, 0.0);
      e[(k - 1) + 6 * 0] = 1.0;
      e[(k + 2) + 6 * 1] = 1.0;
      EXPECT_EQ(dense(S[k - 1]), e) << c.name << ", selection " << k;
    }
  }
  EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM LSPL27"));
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(DynamicResultArrays, ProcessedHistoryLosesItsMatrixWords) {
  makeSuperelement({3}, 1);
  History h;
  h = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, {12, 13, 14}, {15, 16, 17}, {18, 19, 20}};
  const Int KEY = timeCase({h, h});
  Int ierr = 9;
  ZEPL67(KEY, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(words(78, KEY + 25, 20),
            (std::vector<Int>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(words(78, KEY + 5 + 5, 1), (std::vector<Int>{6})) << "history 1 untouched";
  for (const Int ILOHI : {3, 0}) {
    ZEPL67(KEY, ILOHI, ierr);
    EXPECT_EQ(ierr, -3) << "ILOHI " << ILOHI;
  }
  EXPECT_EQ(words(78, KEY + 5, 6), (std::vector<Int>{1, 2, 3, 4, 5, 6}));
}

// Two frequencies of two solutions each on 3 freedoms and 2 load cases.
TEST_F(DynamicResultArrays, FrequencySolutionsGoToTheColumnsOfTheirResultCases) {
  struct Case {
    const char* name;
    std::vector<Int> resultCases;  // of solutions 1-4 (empty: solution j is result case j)
    Int NLRES;
  };
  for (const Case& c : {Case{"solution j is result case j", {}, 4},
                        Case{"solutions 3 and 4 share result case 3", {1, 2, 3, 3}, 3}}) {
    fresh();
    makeSuperelement({3}, 2);
    setSlot(145, matrix(3, 2, randomMatrix(3, 2, 8)));
    retrackingRecord(4);
    const Int KEY = frequencyCase({1.0, 2.0}, {2, 2}, {{1, 1}, {2, 1}, {1, 1}, {2, 1}},
                                  c.resultCases);
    Int IPXTOT = 0, IPLSTA = 0, ierr = 9;
    ALLX66(IELT, 3, c.NLRES, IPXTOT, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    // Frequency 2 (solutions 3 and 4) first: it must leave result cases 1 and 2 alone.
    const std::vector<Real> xr = randomMatrix(3, 2, 9), xi = randomMatrix(3, 2, 10);
    const std::vector<Real> pre = {0.5, 0, 0, 2.0}, pim = {0, 0.25, 0, 0};
    XRET66(KEY, 3, 2, matrix(3, 2, xr), matrix(3, 2, xi), matrix(2, 2, pre), matrix(2, 2, pim),
           IPXTOT, IPLSTA, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    std::vector<Real> x(static_cast<std::size_t>(3 * 2 * c.NLRES), 0.0), l(4 * c.NLRES, 0.0);
    // Result case S receives the real part in column 2S - 1 and the imaginary in 2S.
    auto add = [&](Int S, Int j) {
      for (Int r = 0; r < 3; ++r) {
        x[r + 3 * (2 * S - 2)] += xr[r + 3 * (j - 1)];
        x[r + 3 * (2 * S - 1)] += xi[r + 3 * (j - 1)];
      }
      for (Int r = 0; r < 2; ++r) {
        l[r + 2 * (2 * S - 2)] += pre[r + 2 * (j - 1)];
        l[r + 2 * (2 * S - 1)] += pim[r + 2 * (j - 1)];
      }
    };
    add(3, 1);
    add(c.resultCases.empty() ? 4 : 3, 2);
    EXPECT_LE(relDiff(dense(IPXTOT), x), 1e-15) << c.name;
    EXPECT_EQ(dense(IPLSTA), l) << c.name;
  }
}

TEST_F(DynamicResultArrays, AccelerationsAreTheScaledSolutionsAdded) {
  makeSuperelement({3}, 2);
  setSlot(145, matrix(3, 2, randomMatrix(3, 2, 11)));
  const Int KEY = frequencyCase({1.0, 3.0}, {1, 1}, {{1, 1}, {2, 1}});
  Int IPXTOT = 0, IPLSTA = 0, IPVTOT = 0, IPATOT = 0, ierr = 9;
  ALLX66(IELT, 2, 2, IPXTOT, IPLSTA, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IPLSTA, 0) << "no retracking record: the placements take a template of their own";
  ALVA66(IELT, 1, IPXTOT, IPVTOT, IPATOT, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> xr = randomMatrix(3, 1, 12), xi = randomMatrix(3, 1, 13);
  const Real omega = 3.0;
  const Int pre = matrix(2, 1, {0, 1}), pim = matrix(2, 1, {0, 0});
  ACVE66(KEY, 2, 1, matrix(3, 1, xr), matrix(3, 1, xi), pre, pim, -omega * omega, IPATOT, IPLSTA,
         ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> a(12, 0.0);
  for (Int r = 0; r < 3; ++r) {
    a[r + 6] = -9.0 * xr[r];
    a[r + 9] = -9.0 * xi[r];
  }
  EXPECT_LE(relDiff(dense(IPATOT), a), 1e-15);
}

// The direct frequency response of a 3-freedom model with structural damping g:
// ((1 + i g) K - w^2 M) x = a (R_L + i R_K), load case 1's imaginary part in load case 2.
TEST_F(DynamicResultArrays, DirectFrequencyLoopLeavesWhatTheResultsStepRetracks) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  clearRetrackingTypes();
  makeSuperelement({3}, 2, -1, {2, 0});
  set(13, IPMPAR + 13, 3);  // MPCD word 14: the 3 freedoms the structure keeps
  const std::vector<Real> K = spdMatrix(3, 21), M = {2, 0, 0, 0, 1, 0, 0, 0, 1.5};
  const std::vector<Real> R = randomMatrix(3, 2, 22);
  const Real g = 0.05;
  setSlot(145, matrix(3, 2, R));
  retrackingRecord(4);
  const std::vector<std::array<Real, 2>> pairs = {{1, 1.5}, {2, 0.5}, {1, -2.0}, {2, 1.0}};
  const std::vector<Real> omega = {0.7, 1.9};
  frequencyCase(omega, {2, 2}, pairs);
  // Complex solve of N right-hand sides (BR + i BI) by the real form of order 6.
  auto solve = [&](Real w, const std::vector<Real>& br, const std::vector<Real>& bi, int n,
                   std::vector<Real>& xr, std::vector<Real>& xi) {
    std::vector<Real> a(36), b(static_cast<std::size_t>(6 * n));
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const Real re = K[i + 3 * j] - w * w * M[i + 3 * j], im = g * K[i + 3 * j];
        a[i + 6 * j] = re;
        a[(i + 3) + 6 * (j + 3)] = re;
        a[(i + 3) + 6 * j] = im;
        a[i + 6 * (j + 3)] = -im;
      }
    for (int c = 0; c < n; ++c)
      for (int i = 0; i < 3; ++i) {
        b[i + 6 * c] = br[i + 3 * c];
        b[i + 3 + 6 * c] = bi[i + 3 * c];
      }
    const int six = 6;
    std::vector<int> piv(6);
    int info = 0;
    dgesv_(&six, &n, a.data(), &six, piv.data(), b.data(), &six, &info);
    ASSERT_EQ(info, 0);
    xr.assign(static_cast<std::size_t>(3 * n), 0.0);
    xi.assign(static_cast<std::size_t>(3 * n), 0.0);
    for (int c = 0; c < n; ++c)
      for (int i = 0; i < 3; ++i) {
        xr[i + 3 * c] = b[i + 6 * c];
        xi[i + 3 * c] = b[i + 3 + 6 * c];
      }
  };
  // The loop of the direct method; the dense solve stands in for the complex factorisation.
  Int KEY = 0, NLRES = 0, NFR = 0, IPXTOT = 0, IPLSTA = 0, ierr = 0;
  GKEY66(IELT, KEY, ierr);
  GNOR66(KEY, NLRES, ierr);
  ALLX66(IELT, 3, NLRES, IPXTOT, IPLSTA, ierr);
  ASSERT_EQ(ierr, 0);
  GNFR66(KEY, NFR, ierr);
  Int ISOL = 1;
  for (Int IFR = 1; IFR <= NFR; ++IFR) {
    Real w = 0.0;
    Int NLC = 0, PRE = 0, PIM = 0, RRE = 0, RIM = 0;
    GFRQ66(KEY, IFR, w, ierr);
    GNLC66(KEY, IFR, NLC, ierr);
    HLOA66(IELT, KEY, ISOL, NLC, PRE, PIM, RRE, RIM, ierr);
    ASSERT_EQ(ierr, 0) << "frequency " << IFR;
    std::vector<Real> xr, xi;
    solve(w, dense(RRE), dense(RIM), static_cast<int>(NLC), xr, xi);
    XRET66(KEY, ISOL, NLC, matrix(3, NLC, xr), matrix(3, NLC, xi), PRE, PIM, IPXTOT, IPLSTA,
           ierr);
    ASSERT_EQ(ierr, 0) << "frequency " << IFR;
    for (const Int ip : {PRE, PIM, RRE, RIM}) RESM03(41, ip);
    ISOL += NLC;
  }
  // The results step registers the direct harmonic response (forced-response control word 2).
  const Int used = IACD03(59, 0) - 1;
  if (used < 60) IACD03(59, 60 - used);
  put(59, 1, std::vector<Int>(60, 0));
  put(59, 10, {59, 41, 4});
  put(59, 41, {0, 1, 0, 0});
  const std::vector<Real> frsp = {9, 2, 0, 0, 0, 0, 31, 0, 0, 1};
  Int file = 1;
  const Int at = IAMD03(file, 10);
  Int ip = at;
  MAWT02(1, ip, 10, frsp.data());
  put(56, 1 + 3 * (globalCommandSlot("FRSP") - 1), {1, at, 10});
  safe.NMPMAR() = 8;
  safe.NMARS() = 0;
  installRetrackStore();
  POSG91(IELT, ierr);
  setRetrackStoreActions({});
  ASSERT_EQ(ierr, 0);
  const std::vector<Registered> r = registered();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].ID2, 3);
  EXPECT_EQ(r[0].ID1, 31);
  EXPECT_EQ(r[0].NLR, 8) << "real and imaginary column of 4 result cases";
  ASSERT_EQ(r[0].MACD[3], IPXTOT);
  ASSERT_EQ(r[0].IPL, IPLSTA);
  // Each result case against the dense solve of its own load, and its load R L*.
  const std::vector<Real> response = dense(IPXTOT), lstar = dense(IPLSTA);
  const std::vector<Real> loads = product(R, lstar, 3, 2, 8);
  for (Int j = 1; j <= 4; ++j) {
    const Int L = static_cast<Int>(pairs[j - 1][0]);
    const Real a = pairs[j - 1][1];
    std::vector<Real> br(3), bi(3, 0.0), xr, xi;
    for (Int i = 0; i < 3; ++i) {
      br[i] = a * R[i + 3 * (L - 1)];
      if (L == 1) bi[i] = a * R[i + 3];
    }
    solve(omega[(j - 1) / 2], br, bi, 1, xr, xi);
    EXPECT_LE(relDiff(column(response, 3, 2 * j - 1), xr), 1e-13) << "result case " << j;
    EXPECT_LE(relDiff(column(response, 3, 2 * j), xi), 1e-13) << "result case " << j;
    EXPECT_LE(relDiff(column(loads, 3, 2 * j - 1), br), 1e-15) << "load of result case " << j;
    EXPECT_LE(relDiff(column(loads, 3, 2 * j), bi), 1e-15) << "load of result case " << j;
  }
}

}  // namespace
}  // namespace pelmox::testing
