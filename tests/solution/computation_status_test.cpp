// Status print of the structure's computation control: one block per present triple with its
// title, header and the status words read; a triple of 15 words stops the print.
#include "loads/loads_fixture.hpp"
#include "solution/computation_status.hpp"

namespace pelmox::testing {
namespace {

using TopLevelSteps = LoadsTest;

TEST_F(TopLevelSteps, StatusPrintShowsEachPresentTriple) {
  // Static solution: five words; retracking: four words; the rest absent.
  const Int p = IACD03(60, 9);
  const Int words[9] = {-1, 0, 0, 0, 2, -1, 0, 0, 0};
  Int ip = p;
  NCDW01(60, ip, 9, words);
  std::vector<Int> mctr(39, 0);
  mctr[3] = 60, mctr[4] = p, mctr[5] = 5;
  mctr[21] = 60, mctr[22] = p + 5, mctr[23] = 4;
  Int ierr = 9;
  PMCT80(mctr.data(), 39, ierr);
  ASSERT_EQ(ierr, 0);
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, " MCTR  status of computation for structure"));
  EXPECT_EQ(count(iw, "     Static solution:"), 1);
  EXPECT_TRUE(contains(iw, "              1   IRTOP = 1       3         4         5"));
  EXPECT_TRUE(contains(iw, "             -1         0         0         0         2"));
  EXPECT_TRUE(contains(iw, "     Retracking:"));
  EXPECT_TRUE(contains(iw, "             -1         0         0         0"));
  EXPECT_FALSE(contains(iw, "     Saving:")) << "absent triples print nothing";
  // A triple of 15 words stops the print; one of 3 shows only the words read.
  mctr[5] = 15;
  PMCT80(mctr.data(), 39, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM PMCT80"));
  mctr[5] = 3;
  mctr[23] = 0;
  PMCT80(mctr.data(), 39, ierr);
  EXPECT_EQ(ierr, 0);
  const auto again = maintenanceLines();
  EXPECT_EQ(again.back(), "             -1         0         0");
}

}  // namespace
}  // namespace pelmox::testing
