// Top-level load combinations: combination columns from LCOM and SCAL cards, the reordering into
// the L*-matrix (against the permutation written out by hand and the product of dense matrices),
// the load sums of a result vector through L*, and the LOHI check of the top superelement.
#include "loads/load_combinations.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

using LoadCombinations = LoadsTest;


// A rectangular supermatrix of NROW x NCOL in array 41 on the records file, columns COLUMNS
// (column-major) written into it when given.
Int matrix(Int nrow, Int ncol, const std::vector<Real>& values = {}) {
  const Int ip = MCDE03(5, nrow, ncol, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  Int file = ICDR00(58, 4);
  ALSZ03(41, ip, file);
  if (!values.empty()) {
    std::vector<Real> a = values, wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int f = 0;
    TRAM82(a.data(), 41, ip, 1, 1, nrow, ncol, wsub, 1, f);
    EXPECT_GE(f, 0);
  }
  return ip;
}

TEST_F(LoadCombinations, ColumnsAddTheFactorsOfTheListedCases) {
  ASSERT_EQ(readCommands(card("LCOM", {1, 2, 1, 1, 2, 1}) + card("SCAL", {2, 0, 1, 1.0, 0.5, 2.0}) +
                         card("LCOM", {3, 4, 1, 2, 0, 1}) + card("SCAL", {4, 0, 2, 1.35}) +
                         card("LCOM", {5, 0, 1, 2}) + card("LCOM", {6, 0, 1, 3}) +
                         card("LCOM", {7, 8, 1, 1, 2}) + card("SCAL", {8, 0, 1, 0.7}) + "Z\n"),
            0);
  const Int L = matrix(2, 4);
  struct Case {
    Int id;
    Int flag;
    std::vector<Real> column;
  };
  const std::vector<Case> cases = {
      {1, 0, {3.0, 0.5}},      // 1.0 + 2.0 for case 1, 0.5 for case 2
      {3, 0, {1.35, 1.35}},    // a single factor for all; case 0 skipped
      {5, 0, {0.0, 1.0}},      // no SCAL: factor 1.0
      {6, -6, {}},             // case 3 of 2 rows
      {7, -4, {}},             // one SCAL factor for two cases
  };
  Int col = 0;
  for (const Case& c : cases) {
    Int ierr = 9;
    LCOM80(c.id, ++col, L, ierr);
    EXPECT_EQ(ierr, c.flag) << "LCOM " << c.id;
    if (c.flag != 0) continue;
    Int nrow = 0, ncol = 0;
    const auto a = dense(L, nrow, ncol);
    EXPECT_EQ(a[static_cast<std::size_t>(2 * (col - 1))], c.column[0]) << "LCOM " << c.id;
    EXPECT_EQ(a[static_cast<std::size_t>(2 * (col - 1) + 1)], c.column[1]) << "LCOM " << c.id;
  }
  Int ierr = 9;
  LCOM80(1, 0, L, ierr);
  EXPECT_EQ(ierr, -3);
}

TEST_F(LoadCombinations, ComplexResultCasesGetTheirImaginaryColumnNext) {
  // Three result cases, the second complex with its imaginary part in column 4.
  const Int lca[4] = {3, 0, 4, 0};
  Int IPLOIN = IACD03(61, 4);
  Int ip = IPLOIN;
  NCDW01(61, ip, 4, lca);
  const Int unity = MCDE03(1, 4, 4, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  ASSERT_GT(unity, 0);
  Int IPLSTA = 0, IPLOAC = 0, ierr = 9;
  SLCX78(4, ICDR00(58, 4), unity, IPLOIN, IPLSTA, IPLOAC, ierr);
  ASSERT_EQ(ierr, 0);
  Int nrow = 0, ncol = 0;
  const auto p = dense(IPLSTA, nrow, ncol);
  ASSERT_EQ(nrow, 4);
  std::vector<Real> want(16, 0.0);
  for (auto [r, c] : {std::pair{1, 1}, {2, 2}, {4, 3}, {3, 4}})
    want[static_cast<std::size_t>(r - 1 + 4 * (c - 1))] = 1.0;
  EXPECT_EQ(p, want);
  for (Int k = 0; k < 4; ++k) EXPECT_EQ(ICDR00(61, IPLOAC + k), (std::array<Int, 4>{3, 0, 1, 0})[k]);
  // A real combination L becomes L·P: columns 3 and 4 change places.
  safe.MAXSUB() = 3;
  const std::vector<Real> l = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const Int L = matrix(5, 4, l);
  SLCX78(4, ICDR00(58, 4), L, IPLOIN, IPLSTA, IPLOAC, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lp = dense(IPLSTA, nrow, ncol);
  ASSERT_EQ(ncol, 4);
  for (Int r = 0; r < 5; ++r) {
    const std::array<Int, 4> from = {0, 1, 3, 2};
    for (Int c = 0; c < 4; ++c)
      EXPECT_EQ(lp[static_cast<std::size_t>(r + 5 * c)], l[static_cast<std::size_t>(r + 5 * from[c])]);
  }
  // Without complex cases the pointers come back as they went in.
  const Int real[3] = {2, 0, 0};
  const Int IPREAL = IACD03(61, 3);
  ip = IPREAL;
  NCDW01(61, ip, 3, real);
  SLCX78(2, ICDR00(58, 4), 77, IPREAL, IPLSTA, IPLOAC, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(IPLSTA, 77);
  EXPECT_EQ(IPLOAC, IPREAL);
}

TEST_F(LoadCombinations, ResultSumsEqualLStarTransposedTimesTheLoadSums) {
  // Sums of three load vectors (nine words each) and an L* of 3 x 2 with a negative factor.
  std::vector<Real> s(27);
  for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<Real>(k + 1);
  Int file = ICDR00(58, 4);
  const Int address = IAMD03(file, 27);
  Int ip = address;
  MAWT02(file, ip, 27, s.data());
  const Int sums[3] = {file, address, 27};
  const std::vector<Real> lstar = {1.0, -2.0, 0.5, 0.0, 3.0, 0.0};
  const Int L = matrix(3, 2, lstar);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(41, L, mdi));
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  const int words[6] = {0, 1, 2, 6, 7, 8};
  for (Int ires = 1; ires <= 2; ++ires) {
    Real rl[6];
    Int ierr = 9;
    LLSM78(ires, sums, mdi.data(), wsub, rl, ierr);
    ASSERT_EQ(ierr, 0);
    // Dense L*'·sums, every factor with its sign.
    for (int k = 0; k < 6; ++k) {
      Real want = 0.0;
      for (int i = 0; i < 3; ++i)
        want += lstar[static_cast<std::size_t>(i + 3 * (ires - 1))] *
                s[static_cast<std::size_t>(9 * i + words[k])];
      EXPECT_DOUBLE_EQ(rl[k], want) << "IRES " << ires << " word " << k;
    }
  }
  Real rl[6];
  Int ierr = 9;
  for (Int bad : {0, 3}) {
    LLSM78(bad, sums, mdi.data(), wsub, rl, ierr);
    EXPECT_EQ(ierr, -3) << "IRES " << bad;
  }
  EXPECT_TRUE(contains(maintenanceLines(), "     IRES is wrong or incompatible with other input"));
}

TEST_F(LoadCombinations, LoadHistoriesMustNameExistingLoadCases) {
  ASSERT_EQ(readCommands(card("LCOM", {3, 0, 1, 1, 7}) +
                         card("LOHI", {1, 0, 0, 3, 0, 0, 0, 0, 0}, 9) + "Z\n"),
            0);
  makeSuperelement({6}, 5);
  Int ierr = 9;
  WAVE84(IELT, ierr);
  EXPECT_EQ(ierr, -8);
  const auto lis = printLines();
  EXPECT_EQ(count(lis, "     Loadcase(s) defined in LCOM command with identification no. =     3"), 1);
  EXPECT_TRUE(contains(lis, "     The highest loadcase number found is =     5"));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR IN DIRECT INPUT OR S-FILE ***"));
  // A superelement with NIGRD set is not checked; one without loads is refused.
  set(13, IPMPAR + 2, 1);
  WAVE84(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  setSlot(61, 0);
  WAVE84(IELT, ierr);
  EXPECT_EQ(ierr, -8);
  EXPECT_TRUE(contains(printLines(), "     Loads are not given for the top level superelement."));
}

}  // namespace
}  // namespace pelmox::testing
