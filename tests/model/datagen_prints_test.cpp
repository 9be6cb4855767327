// Data-generation prints and lookups: PTYP05, BIFS05, FEMA80, PRTY80 on the registered
// cantilever; PCAD85 through the loading action the program registers at start-up.
#include "control/element_control_data.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/program_entry.hpp"
#include "model/datagen_prints.hpp"
#include "model/interface_files.hpp"
#include "model/model_input_fixture.hpp"

namespace pelmox::testing {
namespace {


TEST_F(ModelInput, DataGroupsAreFoundByRecordName) {
  const Int ielt = readCantilever();
  ASSERT_GT(ielt, 0);
  Int ierr = 0;
  std::array<Int, 3> adr{};
  FEMA80("GNODE", ielt, adr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(adr[2], 15);
  FEMA80("BLDEP", ielt, adr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(adr, (std::array<Int, 3>{0, 0, 0})) << "a name without records";
  FEMA80("NOSUCH", ielt, adr, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM FEMA80"));

  // Control data and data-group prints of the superelement (two basic elements after MIGC80
  // would make BIFS05 print; with NIG 0 it prints nothing).
  PTYP05(ielt, ierr);
  EXPECT_EQ(ierr, 0);
  BIFS05(ielt, 1, ierr);
  EXPECT_EQ(ierr, 0);
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, " PRINT OF CD-ARRAYS, KELDAT ELEMENT     1"));
  EXPECT_TRUE(contains(iw, " POINTERS TO LOCAL CD (MPLCD) :"));
  EXPECT_FALSE(contains(iw, " MD-DATA FROM INPUT FILES:")) << "no subelements: nothing printed";

  // With its subelement count set, BIFS05 sums the words per file.
  Int ip = 14 * (ielt - 1) + 1;
  SCDW00(kMpcdArray, ip, 2);
  BIFS05(ielt, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(contains(maintenanceLines(),
                       " MD-DATA FROM INPUT FILES:         132 variables stored in MD-file no.  1"));

  PRTY80(1);
  EXPECT_TRUE(contains(printLines(), "DATAGENERATION - SUPERELEMENT TYPE     1"));
}

TEST_F(ModelInput, SplitRunSuperelementsLoadThroughTheRegisteredAction) {
  const Int list[6] = {11, 12, 13, 21, 22, 23};
  Int ierr = 9;
  PCAD85(2, list, ierr);
  EXPECT_EQ(ierr, 0) << "not a split run: nothing to do";
  SPLT00("PUT", "", 1);
  static std::vector<Int> seen;
  seen.clear();
  setSplitLoadAction([](Int id, Int w3, Int w2, Int nw, Int*, Int& flag) {
    seen.insert(seen.end(), {id, w3, w2, nw});
    flag = 0;
  });
  PCAD85(2, list, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(seen, (std::vector<Int>{11, 13, 12, 7500, 21, 23, 22, 7500}));
  // The program's own action (LRCD85) finds no saved data of process 11: the first entry fails.
  registerDataGenerationActions();
  PCAD85(2, list, ierr);
  EXPECT_EQ(ierr, -1);
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, "*** ERROR RETURN FROM LRCD85 ***"));
  EXPECT_TRUE(contains(iw, " *** ERROR RETURN FROM PCAD85 ***"));
  setSplitLoadAction(nullptr);
  PCAD85(2, list, ierr);
  EXPECT_EQ(ierr, -1) << "no action registered";
}

TEST_F(ModelInput, RestartWithNewLoadsDiscardsTheOldLoads) {
  ASSERT_GT(readCantilever(), 0);
  Int ierr = 0;
  bool exists = false, readit = false;
  Int ielt = 0;
  RTOP09(2, 1, 1, true, exists, readit, ielt, ierr);
  EXPECT_TRUE(exists);
  EXPECT_TRUE(readit);
  EXPECT_EQ(ierr, 0) << "NRHS03 discards the loads of the superelement";
  EXPECT_TRUE(contains(printLines(), " THE LOADS OF SUPERELEMENT       1 WILL BE REPLACED."));
  RTOP09(0, 0, 1, true, exists, readit, ielt, ierr);
  EXPECT_FALSE(readit);
  EXPECT_TRUE(contains(printLines(), "    Superelement type       1 is already included in the database."));
  RTOP09(1, 1, 1, true, exists, readit, ielt, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(readit);
  EXPECT_EQ(iselty.NIAS, 0) << "IRTOP 1 removes the entry to register it anew";
}

}  // namespace
}  // namespace pelmox::testing
