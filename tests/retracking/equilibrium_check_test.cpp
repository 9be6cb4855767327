// Tests of the equilibrium check: the residual REXT* - RINT of a superelement whose internal
// forces come in three parts (scripted), with and without a load matrix, the PAC list of its
// subelements' retracking data, and the cases in which no check is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "retracking/equilibrium_check.hpp"
#include "retracking/residual_force_print.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

// Superelement 1, the top of its tree, with three nodes whose freedoms lie in all three parts
// (2 specified, 3 internal, 4 retained rows); part entries are 1000 * part + 10 * row + column.
class EquilibriumCheck : public testing::RetrackingResultsFixture {
 protected:
  // The residual prints EQUI78 asked for: how many, and the node count of the last.
  struct {
    Int count = 0, NNODES = 0;
  } pdif78Calls;

  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    safe.IPSW07() = 0;
    testing::createElementType(1, 7, 2, 2);
    testing::setMparWord(1, mparWord::NIG, 3);
    testing::setMparWord(1, mparWord::NSF, 2);
    testing::setMparWord(1, mparWord::NIF, 3);
    testing::setMparWord(1, mparWord::NRF, 4);
    testing::setControlArray(1, 15, {1, 4, 7, 10});
    testing::setControlArray(1, 22, {1, 3, 5, 7});
    testing::setControlArray(1, 23, {1, 3, 5, 7, 9, 11});
    testing::setControlArray(1, 21, {1, 2, 3, 5, 6, 8, 2, 3, 5, 6, 8, 10});
    testing::setSlot(1, 44, 0);
    std::vector<Int> files(20, 0);
    files[18] = 2;
    Int ip = 1;
    NCDW01(58, ip, 20, files.data());
    equi78InternalForces = [this](Int, Int*, Int, Int, Int, Int, Int& s, Int& i, Int& r, Int& e) {
      s = part(1, 2), i = part(2, 3), r = part(3, 4);
      e = 0;
    };
    pdif78Calls = {};
    equi78ResidualPrint = [this](Int ipresi, Int nnodes, Int, Int, Int& ierr) {
      ++pdif78Calls.count;
      pdif78Calls.NNODES = nnodes;
      residual = testing::readSupermatrix(ipresi);
      ierr = 0;
    };
  }
  void TearDown() override {
    equi78InternalForces = nullptr;
    equi78ResidualPrint = nullptr;
    resetSplitMode();
    RetrackingResultsFixture::TearDown();
  }
  static Int part(Int p, Int rows) {
    std::vector<Real> a;
    for (Int c = 1; c <= 2; ++c)
      for (Int r = 1; r <= rows; ++r) a.push_back(1000.0 * p + 10 * r + c);
    return testing::writeSupermatrix(5, {1, rows + 1}, {1, 3}, a, 2);
  }
  // RINT in the superelement's freedom order: (part, row) of each freedom.
  static std::vector<Real> internalForces() {
    const std::pair<int, int> rows[9] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {1, 2}, {2, 3}, {3, 3}, {3, 4}};
    std::vector<Real> e;
    for (Int c = 1; c <= 2; ++c)
      for (auto [p, r] : rows) e.push_back(1000.0 * p + 10 * r + c);
    return e;
  }
  std::vector<Real> residual;
  Int macd[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(EquilibriumCheck, ResidualIsExternalLessInternalForces) {
  // The top's retrack set: its load combination L is the 2 x 2 identity.
  const Int L = testing::writeSupermatrix(5, {1, 3}, {1, 3}, {1, 0, 0, 1}, 2);
  const Int j = setEntry(1, 2, 1, 5);
  Int ip = 8 * (j - 1) + 2;
  SCDW00(38, ip, L);
  std::vector<Real> load(18);
  for (std::size_t k = 0; k < load.size(); ++k) load[k] = 0.5 * static_cast<Real>(k);
  struct Case {
    const char* what;
    bool loaded;
  } cases[] = {{"no load matrix: the residual is -RINT", false}, {"load matrix P times L = I", true}};
  for (const Case& c : cases) {
    testing::setSlot(1, 103, c.loaded ? testing::writeSupermatrix(5, {1, 10}, {1, 3}, load, 2) : 0);
    residual.clear();
    Int ierr = -9;
    EQUI78(1, j, macd, 0, 0, 2, 5, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    const std::vector<Real> rint = internalForces();
    ASSERT_EQ(residual.size(), rint.size()) << c.what;
    for (std::size_t k = 0; k < rint.size(); ++k)
      EXPECT_DOUBLE_EQ(residual[k], (c.loaded ? load[k] : 0.0) - rint[k]) << c.what << ", word " << k;
  }
  EXPECT_EQ(pdif78Calls.count, 2);
  EXPECT_EQ(pdif78Calls.NNODES, 3);
  // Mode shapes (ILOOP 1) are checked but not printed.
  Int ierr = -9;
  EQUI78(1, j, macd, 0, 0, 2, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(pdif78Calls.count, 2);
}

// RINT(R)* stays only where it became the superelement's MACD(7) (a subelement gave a W*);
// otherwise it goes with the check's other matrices, and checks made again and again take no
// more file space than the first.
TEST_F(EquilibriumCheck, RetainedInternalForcesStayOnlyWhenKept) {
  const Int j = setEntry(1, 2, 1, 5);
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept as MACD(7)" : "not kept");
    equi78InternalForces = [&](Int, Int* m, Int, Int, Int, Int, Int& s, Int& i, Int& r, Int& e) {
      s = part(1, 2), i = part(2, 3), r = part(3, 4);
      if (kept) m[6] = r;
      e = 0;
    };
    std::vector<Int> ends;
    for (int round = 0; round < 4; ++round) {
      macd[6] = 0;
      Int ierr = -9;
      EQUI78(1, j, macd, 0, 0, 2, 5, ierr);
      ASSERT_EQ(ierr, 0);
      if (kept) {
        ASSERT_GT(macd[6], 0);
        EXPECT_EQ(testing::readSupermatrix(macd[6]).size(), 8u) << "RINT(R)* still readable";
        RESM03(41, macd[6]);  // as its later user does
        ASSERT_EQ(safe.IERR(), 0);
      }
      ends.push_back(ICDR00(kAccountArray, 10 * 2 + 5));
    }
    EXPECT_EQ(ends.front(), ends.back());
  }
}

TEST_F(EquilibriumCheck, PacListAndChecksNotMade) {
  // Retrack table of the top and its two subelements; only subelement 1 has a MACD (at 17).
  for (Int a = 32; a <= 35; ++a) {
    const std::vector<Int> column = a == 32 ? std::vector<Int>{1, 2, 3}
                                    : a == 33 ? std::vector<Int>{2, 0, 0}
                                    : a == 34 ? std::vector<Int>{2, 0, 0}
                                              : std::vector<Int>{0, 1, 1};
    Int ip = IACD03(a, 3);
    NCDW01(a, ip, 3, column.data());
  }
  testing::setSlot(1, 33, 1);
  testing::setSlot(1, 34, 3);
  Int ip = IACD03(39, 3);
  const Int ipmar = ip, mars[3] = {1, 17, 0};
  NCDW01(39, ip, 3, mars);
  const Int j = setEntry(1, 2, 1, 5);
  ip = 8 * (j - 1) + 3;
  SCDW00(38, ip, ipmar);
  Int ipmpac = 0, ierr = -9;
  MPAC78(1, 1, 0, ipmpac, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(words(66, ipmpac, 2), (std::vector<Int>{17, 0})) << "subelement 2 has no retracking data";
  // A retrack set that does not exist: -2.
  MPAC78(1, 9, 0, ipmpac, ierr);
  EXPECT_EQ(ierr, -2);

  // IOPEQU 1 with an empty PAC list: no check and no message.
  Int empty = IACD03(66, 1);
  SCDW00(66, empty, 0);
  --empty;
  EQUI78(1, j, macd, empty, 0, 1, 5, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(pdif78Calls.count, 0);
  EXPECT_FALSE(maintenanceHas("EQUI78"));
  // A split run whose superelement does not take part (MPAR word 8 not -1): the error block
  // with flag 0 and the warning.
  Int mode = 1;
  SPLT00("PUT", "", mode);
  EQUI78(1, j, macd, ipmpac, 0, 4, 5, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM EQUI78     ERROR FLAG =     0"));
  const std::vector<std::string> print = printLines();
  auto has = [&](const std::string& t) {
    for (const std::string& l : print)
      if (l.find(t) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(" *** WARNING *** Equivalence check was not performed for this superelement."));
  EXPECT_FALSE(has("restrictions described in Users Manual")) << "only for IOPEQU 2 and 3";
  // MERR78 failing: -20 and the warning.
  resetSplitMode();
  equi78InternalForces = nullptr;
  EQUI78(1, j, macd, ipmpac, 0, 2, 5, ierr);
  EXPECT_EQ(ierr, -20);
}

}  // namespace
}  // namespace pelmox
