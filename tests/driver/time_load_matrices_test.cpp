// TimeLoadMatrices: the time-load matrices of LTIL87 and LHIS87, the history rows of HIST87,
// the interpolation matrices of LLIP87 and the selection matrices of LSEL87, read back whole
// and compared with matrices worked out by hand from the command values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/top_structure_support.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/time_load_matrices.hpp"

namespace pelmox::testing {
namespace {

class TimeLoadMatrices : public TopStructureTest {
 protected:
  // Reads DECK; P becomes a 4 x NLC load matrix description.
  void start(const std::string& deck, Int NLC = 6) {
    prepare(deck, NLC);
    MDFILE = ICDR00(58, 36);
    P = MCDE03(5, 4, NLC, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  }
  // A time list of the instants T on MDFILE: (file, first word, count).
  std::array<Int, 3> timeList(const std::vector<Real>& T) {
    Int file = MDFILE;
    const Int at = IAMD03(file, Int(std::max<std::size_t>(T.size(), 1)));
    Int ip = at;
    if (!T.empty()) MAWT02(file, ip, Int(T.size()), T.data());
    return {MDFILE, at, Int(T.size())};
  }
  // The ROWS x COLS values of supermatrix IP, row by row.
  static std::vector<std::vector<Real>> dense(Int IP, Int rows, Int cols) {
    std::vector<Real> a(std::size_t(rows * cols), -99.0);
    std::vector<Real> wsub(std::size_t(safe.MAXSUB() * safe.MAXSUB()));
    Int f = 0;
    TRAM82(a.data(), 41, IP, 1, 1, rows, cols, wsub, -1, f);
    EXPECT_GE(f, 0);
    std::vector<std::vector<Real>> m(static_cast<std::size_t>(rows));
    for (Int i = 0; i < rows; ++i)
      for (Int j = 0; j < cols; ++j) m[std::size_t(i)].push_back(a[std::size_t(j * rows + i)]);
    return m;
  }
  Int MDFILE = 0, P = 0;
};

using Dense = std::vector<std::vector<Real>>;

TEST_F(TimeLoadMatrices, LcomPerInstant) {
  struct Case {
    const char* name;
    std::string deck;
    Int IPLC;  // -1 no matrix, 1 a matrix
    Dense expected;
  };
  const std::vector<Case> cases = {
      {"3, 3, 5 with factors 1, 0.5, 2",
       card8("LCOM", {1, 2, 1, 3, 3, 5}) + card8("SCAL", {2, 0, 1, 1.0, 0.5, 2.0}),
       1,
       {{0, 0, 0}, {0, 0, 0}, {1, 0.5, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}}},
      {"the series 1, 1, NLC without SCAL", card8("LCOM", {1, 0, 2, 1, 1, 3}), -1, {}},
      {"the series with one SCAL factor",
       card8("LCOM", {1, 2, 2, 1, 1, 3}) + card8("SCAL", {2, 0, 2, 4.0}),
       1,
       {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}},
  };
  for (const Case& c : cases) {
    start(c.deck, Int(c.expected.empty() ? 3 : c.expected.size()));
    Int IPLC = 0, IERR = 9;
    LTIL87(P, -1, MDFILE, 1, Int(c.expected.empty() ? 3 : c.expected.size()), IPLC, IERR);
    ASSERT_EQ(IERR, 0) << c.name;
    EXPECT_TRUE(contains(maintenanceLines(), " OUTPUT FROM LTIL87 : IPLC =")) << c.name;
    if (c.IPLC < 0) {
      EXPECT_EQ(IPLC, -1) << c.name;
      continue;
    }
    ASSERT_GT(IPLC, 0) << c.name;
    EXPECT_EQ(dense(IPLC, Int(c.expected.size()), Int(c.expected[0].size())), c.expected)
        << c.name;
  }
  Int IPLC = 0, IERR = 0;
  LTIL87(0, -1, MDFILE, 1, 3, IPLC, IERR);
  EXPECT_EQ(IERR, -3) << "no load matrix";
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM LTIL87"));
}

TEST_F(TimeLoadMatrices, HistoryRows) {
  const Real pi = std::numbers::pi;
  struct Case {
    const char* name;
    std::string hist;
    std::vector<Real> t, h;
    Int IERR;
  };
  const std::vector<Case> cases = {
      {"kind 1: 2 sin(pi t)", card8("HIST", {1, 0, 0, 1, 0, 2, 0, 0}), {0.5, 1.0}, {2.0, 0.0}, 0},
      {"kind 2 with B 0: A e^C + D",
       card8("HIST", {1, 0, 0, 2, 0, 3, 0, 1}) + card8("    ", {0, 0.5}),
       {0.0, 1.0, 7.0},
       {3 * std::exp(1.0) + 0.5, 3 * std::exp(1.0) + 0.5, 3 * std::exp(1.0) + 0.5},
       0},
      {"kind 3 on one card: 0 everywhere", card8("HIST", {1, 0, 0, 3, 0, 1, 1, 1}), {0.0, 2.0},
       {0.0, 0.0}, 0},
      {"value 5 = 3: instants 4 and 5 get 0", card8("HIST", {1, 0, 0, 2, 3, 1, 0, 0}),
       {1, 2, 3, 4, 5}, {1, 1, 1, 0, 0}, 0},
      {"table shorter than the instants",
       card8("HIST", {1, 0, 1, 5, 6, 7, 8, 9}) + card8("    ", {0, 10}),  // value 9: 99 below
       {1, 2, 3, 4, 5, 6, 7, 8},
       {5, 6, 7, 8, 9, 10, 0, 0},
       0},
      {"instants not ascending", card8("HIST", {1, 0, 0, 1, 0, 2, 0, 0}), {1.0, 0.5}, {}, -5},
      {"HIST not given", card8("HIST", {4, 0, 0, 1}), {1.0}, {}, -2},
  };
  for (const Case& c : cases) {
    start(c.hist);
    // B = pi exactly for the sine cases (the card holds 3 decimals).
    if (c.IERR == -5 || std::string(c.name).starts_with("kind 1")) setValue("HIST", 7, pi);
    // The reader refuses a value in the first field of a continuation card; stored there, it is
    // no part of the table all the same.
    if (std::string(c.name).starts_with("table")) setValue("HIST", 9, 99);
    const auto til = timeList(c.t);
    const Int row = MCDE03(5, 1, Int(c.t.size()), safe.MAXSUB(), safe.MAXSUB(), 41, 42);
    Int file = MDFILE;
    ALSM03(41, row, file);
    Int IERR = 9;
    HIST87(1, til.data(), row, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    if (IERR < 0) continue;
    const auto h = dense(row, 1, Int(c.t.size()))[0];
    for (std::size_t k = 0; k < h.size(); ++k)
      EXPECT_NEAR(h[k], c.h[k], 1e-15 * std::max(1.0, std::abs(c.h[k]))) << c.name << " t" << k;
  }
}

TEST_F(TimeLoadMatrices, CombinationTimesHistory) {
  // LCOM 3, 3, 5 with 1, 0.5, 2: L has row 3 = 1.5 and row 5 = 2; the table row h = (1, 2).
  start(card8("LCOM", {1, 2, 1, 3, 3, 5}) + card8("SCAL", {2, 0, 1, 1.0, 0.5, 2.0}) +
        card8("HIST", {7, 0, 1, 1, 2}));
  const auto til = timeList({0.0, 1.0});
  Int IPLC = 0, IERR = 9;
  LHIS87(P, -1, MDFILE, 7, 1, til.data(), IPLC, IERR);
  ASSERT_EQ(IERR, 0);
  ASSERT_GT(IPLC, 0);
  EXPECT_EQ(dense(IPLC, 6, 2), (Dense{{0, 0}, {0, 0}, {1.5, 3}, {0, 0}, {2, 4}, {0, 0}}));
  // A second history into the same matrix (a continuation card) adds its loads.
  LHIS87(P, -1, MDFILE, 7, 1, til.data(), IPLC, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(dense(IPLC, 6, 2), (Dense{{0, 0}, {0, 0}, {3, 6}, {0, 0}, {4, 8}, {0, 0}}));
  // Without LCOM the result is the row itself.
  IPLC = 0;
  LHIS87(P, -1, MDFILE, 7, 0, til.data(), IPLC, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(dense(IPLC, 1, 2), (Dense{{1, 2}}));
}

TEST_F(TimeLoadMatrices, InterpolationAndSelection) {
  start(card12("INDT", {1, 0, 1, 3, 7}) + card12("INDT", {2, 0, 1, 3, 11}), 10);
  // TILO 0, 1, 2; TOUT before, after, between, on an instant.
  const Int A = MCDE03(5, 4, 3, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  auto til = timeList({0.0, 1.0, 2.0});
  const auto tout = timeList({-1.0, 3.0, 0.25, 1.0});
  Int D = 0, IERR = 9;
  LLIP87(A, -1, MDFILE, til.data(), tout.data(), D, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(dense(D, 3, 4), (Dense{{1, 0, 0.75, 0}, {0, 0, 0.25, 1}, {0, 1, 0, 0}}));
  til = timeList({0.0, 2.0, 1.0});
  LLIP87(A, -1, MDFILE, til.data(), tout.data(), D, IERR);
  EXPECT_EQ(IERR, -5) << "TILO not ascending";

  // Selection over the ten columns of P.
  Int NWINDT = 0, S = 0;
  LSEL87(P, -1, MDFILE, 1, NWINDT, S, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(NWINDT, 2);
  const Dense s = dense(S, 10, 2);
  for (Int i = 0; i < 10; ++i) {
    EXPECT_EQ(s[std::size_t(i)][0], i == 2 ? 1.0 : 0.0) << i;
    EXPECT_EQ(s[std::size_t(i)][1], i == 6 ? 1.0 : 0.0) << i;
  }
  LSEL87(P, -1, MDFILE, 2, NWINDT, S, IERR);
  EXPECT_EQ(IERR, -7);
  EXPECT_TRUE(contains(printLines(), "     Last index in INDT =     11"));
  EXPECT_TRUE(contains(printLines(), "     is greater than number of time instants =     10"));
  EXPECT_TRUE(contains(maintenanceLines(),
                       "     INDEX =    11 IN INDT IS GREATER THAN NO. OF TIME INSTANTS =     10"));
}

}  // namespace
}  // namespace pelmox::testing
