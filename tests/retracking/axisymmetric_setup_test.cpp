// AxisymmetricSetup: AXCA80 sets /AXMA/ from the stored AXSY record (count word, then LD, IZERO,
// NFF, NFL, NFS, NSTPC) found through words 97 to 99 of array 56; a run without the record gets
// the single plain pass, and records the harmonic loop could not count are refused.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/axisymmetric_control.hpp"
#include "retracking/axisymmetric_setup.hpp"
#include "retracking/retracking_results_fixture.hpp"

namespace pelmox::testing {
namespace {

class AxisymmetricSetup : public RetrackingResultsFixture {
 protected:
  // The structure's control descriptor (words 4 to 6 of array 59), empty.
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    const Int at = IACD03(59, 6);
    Int ip = at;
    CDAC01(59, ip, 6, 0);
    ASSERT_EQ(at, 1);
  }
  // Stores RECORD (empty: no AXSY) and points words 97 to 99 of array 56 at it.
  static void stored(const std::vector<Real>& record) {
    Int where[3] = {0, 0, 0};
    if (!record.empty()) {
      Int file = 2;
      const Int at = IAMD03(file, static_cast<Int>(record.size()));
      Int ip = at;
      MAWT02(file, ip, static_cast<Int>(record.size()), record.data());
      where[0] = file, where[1] = at, where[2] = static_cast<Int>(record.size());
    }
    Int ip = 97;
    NCDW01(56, ip, 3, where);
  }
};

TEST_F(AxisymmetricSetup, StoredCommandSetsTheHarmonicLoop) {
  struct Case {
    const char* what;
    std::vector<Real> record;
    Int ierr, IAX, IG, LD, IZERO, NFF, NFL, NFS, NSTPC, IPRT;
  };
  const Case cases[] = {
      {"no AXSY", {}, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1},
      {"harmonic 0 alone", {6, 1, 1, 0, 0, 0, 4}, 0, 1, 1, 1, 1, 1, 1, 1, 4, 1},
      {"series 2 to 6 by 2, NSTPC 0", {6, 2, 0, 2, 6, 2, 0}, 0, 2, 1, 2, 0, 2, 6, 2, 1, 0},
      {"21 values announced", {21, 1, 1, 0, 0, 0, 4}, -2, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {"a step of 0", {6, 1, 1, 1, 3, 0, 4}, -3, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {"last below first", {6, 1, 1, 3, 1, 1, 4}, -3, 0, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    resetAxma();
    stored(c.record);
    Int IAX = 0, IG = 0, ierr = 9;
    AXCA80(IAX, IG, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_EQ(IG, c.IG) << c.what;
    EXPECT_EQ(axma.NWAXSY > 0, !c.record.empty()) << c.what;
    if (ierr != 0) continue;
    EXPECT_EQ(IAX, c.IAX) << c.what;
    EXPECT_EQ(axma.LD, c.LD) << c.what;
    EXPECT_EQ(axma.IZERO, c.IZERO) << c.what;
    EXPECT_EQ(axma.NFF, c.NFF) << c.what;
    EXPECT_EQ(axma.NFL, c.NFL) << c.what;
    EXPECT_EQ(axma.NFS, c.NFS) << c.what;
    EXPECT_EQ(axma.NSTPC, c.NSTPC) << c.what;
    EXPECT_EQ(axma.IPRT, c.IPRT) << c.what;
    EXPECT_EQ(axma.NFH, 0) << c.what;
    EXPECT_EQ(axma.IHARM, 0) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
