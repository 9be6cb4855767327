// Tests of the top level's L*-matrix and load sums: the unity L*-matrix without combinations,
// the SLCO command's identification, a load matrix of the wrong width, the load sums of each
// result case, and the load sums' checks of their input and of sums left by an earlier run. (The combinations themselves and
// the sums of each case come from routines of the loads subsystem that are interims here.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/top_level_fixture.hpp"
#include "control/command_tables.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "loads/result_case_table.hpp"
#include "solution/top_level_loads.hpp"

namespace pelmox {
namespace {

class TopLevelLoads : public testing::TopLevelFixture {
 protected:
  void SetUp() override {
    TopLevelFixture::SetUp();
    safe.MAXSUB() = 36;
    // Structure 1 with two load cases: MPLCD block at word 1 of array 12, its own load
    // control array (2 cases, both real) at word 1 of array 61, the command directory at word
    // 1 of array 56 (empty).
    put(11, 1, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 200});
    mplcd_.assign(200, 0);
    mplcd_[60] = 1;
    put(12, 1, mplcd_);
    put(61, 1, {2, 0, 0});
    put(56, 1, std::vector<Int>(210, 0));
    // The file numbers of array 58: file 1 for the sums (word 26) and the lists (word 36).
    std::vector<Int> files(40, 0);
    files[25] = 1;
    files[35] = 1;
    files[38] = 1;
    put(58, 1, files);
  }
  void setSlot(Int k, Int value) { put(12, k, {value}); }
  // Stores the SLCO command's values (count word first) on file 1.
  void storeSlco(std::vector<Real> values) {
    std::vector<Real> area = {static_cast<Real>(values.size())};
    area.insert(area.end(), values.begin(), values.end());
    Int file = 1;
    Int at = IAMD03(file, static_cast<Int>(area.size()));
    Int ip = at;
    MAWT02(1, ip, static_cast<Int>(area.size()), area.data());
    put(56, 1 + 3 * (globalCommandSlot("SLCO") - 1), {1, at, static_cast<Int>(area.size())});
  }
  std::vector<std::string> iwLines() {
    closeUnit(testing::kIwUnit);
    std::vector<std::string> l = testing::readLines(dir / "iw.txt");
    testing::openReplacing(testing::kIwUnit, dir / "iw.txt");
    return l;
  }
  bool iwHas(const std::string& text) {
    for (const std::string& l : iwLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<Int> mplcd_;
};

TEST_F(TopLevelLoads, WithoutCombinationsTheResultCasesAreTheLoadCases) {
  // No SLCO command, and one whose list form is 0 (its identification is kept).
  for (bool given : {false, true}) {
    if (given) storeSlco({7.0, 0.0, 0.0});  // RID 7, list form 0
    Int IPLSTA = 0, IDSLCO = -1, IPLOUT = 0, IERR = -9;
    SLCO78(1, 1, IPLSTA, IDSLCO, IPLOUT, IERR);
    EXPECT_EQ(IERR, 0) << given;
    EXPECT_EQ(ICDR00(41, IPLSTA + 2), 1) << "a unity matrix";
    EXPECT_EQ(IPLOUT, 1) << "the structure's own load control array";
    EXPECT_EQ(IDSLCO, given ? 7 : 0);
  }
}

TEST_F(TopLevelLoads, LoadMatrixOfAnotherWidthThanTheLoadCases) {
  storeSlco({3.0, 0.0, 1.0, 1.0, 2.0});  // RID 3, an explicit list of LCOM 1, 2
  const Int load = MCDE03(5, 4, 3, 4, 3, 41, 42);
  setSlot(145, load);
  Int IPLSTA = 0, IDSLCO = 0, IPLOUT = 0, IERR = 0;
  SLCO78(1, 1, IPLSTA, IDSLCO, IPLOUT, IERR);
  EXPECT_EQ(IERR, -6);
  const std::vector<std::string> lines = iwLines();
  auto has = [&](const std::string& t) {
    for (const std::string& l : lines)
      if (l == t) return true;
    return false;
  };
  EXPECT_TRUE(has("     INCONSISTENCE BETWEEN THE DIMENSION OF THE LOAD VECTORS =     3"));
  EXPECT_TRUE(has("     AND NLT =     2"));
  EXPECT_TRUE(has(" *** ERROR RETURN FROM SLCO78"));
}

TEST_F(TopLevelLoads, LoadSumsCheckTheirInputAndReleaseOldSums) {
  Int IPLSTA = 0, IDSLCO = 0, IPLOUT = 0, IERR = 0;
  SLCO78(1, 1, IPLSTA, IDSLCO, IPLOUT, IERR);
  ASSERT_EQ(IERR, 0);
  setSlot(67, 1);
  // Per-load-case sums of 17 words for two load cases: -3.
  put(67, 1, {0, 0, 0, 1, 100, 17, 0, 0, 0});
  LSUM78(1, IPLSTA, IERR);
  EXPECT_EQ(IERR, -3);
  // 18 words, and combined sums of an earlier run: released with the two lines.
  Int file = 1;
  const Int old = IAMD03(file, 12);
  put(67, 1, {0, 0, 0, 1, 100, 18, 1, old, 12});
  setSlot(162, 0);
  LSUM78(1, IPLSTA, IERR);
  EXPECT_EQ(IERR, -5) << "no result-case records";
  EXPECT_TRUE(iwHas("      MGLADI(9) > 0 in LSUM78, ok if restart"));
  // No load cases: nothing to do.
  put(11, 5, {0});
  LSUM78(1, IPLSTA, IERR);
  EXPECT_EQ(IERR, 0);
}

TEST_F(TopLevelLoads, LoadSumsOfEachResultCaseThroughAUnityLStar) {
  // Per-load-case sums of two load cases, nine words each (value 10k + w for word w of case k),
  // and a result-case table of two real cases. The unity L*-matrix is the last record of array
  // 41 (three words), as in a run without SLCO: its copy must not read beyond it.
  std::vector<Real> perCase(18);
  for (Int k = 1; k <= 2; ++k)
    for (Int w = 1; w <= 9; ++w) perCase[static_cast<std::size_t>(9 * (k - 1) + w - 1)] = 10.0 * k + w;
  Int file = 1;
  const Int at = IAMD03(file, 18);
  Int ip = at;
  MAWT02(1, ip, 18, perCase.data());
  setSlot(67, 1);
  put(67, 1, {0, 0, 0, 1, at, 18, 0, 0, 0});
  Int NWAREC = 0, IFMREF = 0, IPMREF = 0, IERR = 0;
  ALRF80(1, 1, 2, NWAREC, IFMREF, IPMREF, IERR);
  ASSERT_EQ(IERR, 0);
  std::vector<Real> table(98, 0.0);
  table[3] = 1.0;
  table[49 + 3] = 2.0;
  ip = IPMREF;
  MAWT02(IFMREF, ip, 98, table.data());
  Int IPLSTA = 0, IDSLCO = 0, IPLOUT = 0;
  SLCO78(1, 1, IPLSTA, IDSLCO, IPLOUT, IERR);
  ASSERT_EQ(IERR, 0);
  ASSERT_EQ(ICDR00(41, IPLSTA + 2), 1) << "a unity matrix";
  LSUM78(1, IPLSTA, IERR);
  ASSERT_EQ(IERR, 0);
  ASSERT_EQ(safe.IERR(), 0);
  // Result case k takes words 1, 2, 3, 7, 8, 9 of load case k.
  EXPECT_EQ(ICDR00(67, 7), 1);
  EXPECT_EQ(ICDR00(67, 9), 12);
  std::vector<Real> combined(12, -1.0);
  ip = ICDR00(67, 8);
  MARD02(1, ip, 12, combined.data());
  const std::vector<Real> expected = {11, 12, 13, 17, 18, 19, 21, 22, 23, 27, 28, 29};
  EXPECT_EQ(combined, expected);
}

}  // namespace
}  // namespace pelmox
