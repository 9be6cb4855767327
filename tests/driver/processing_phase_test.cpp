// Tests of the processing phase (PROS91) with the static reduction and recording interims
// standing in for the other steps: the run-log line of a reduced superelement, the refusal of a
// damaged KCTR, of an empty superelement table and of a cycle of repeated superelements, and a
// failing top-level step.
#include "driver/processing_phase.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/superelement_control.hpp"
#include "superelement/output_selection.hpp"

namespace pelmox::testing {
namespace {

class ProcessingPhase : public DriverTest {
 protected:
  // Commands read after ITOP and RETR.
  std::string extraCommands;
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + extraCommands + "Z\n"), 0);
    // What data generation leaves for the processing phase: the file table and the ODIS data.
    Int f = 0, us = 0;
    MDFI80(f);
    ASSERT_EQ(f, 0);
    ODIS80(us, f);
    ASSERT_EQ(f, 0);
  }
  // A first-level top superelement whose KCTR (of LENGTH words) has the stiffness reduction
  // word STIFFNESS (-1 requested, 1 done).
  Int superelement(Int length = kKctrWords, Int stiffness = -1) {
    SuperelementSpec s;
    s.mpcd3 = 0;
    const Int e = makeSuperelement(s);
    const Int k = IACD03(60, 34);
    Int ip = k;
    CDAC01(60, ip, 34, 0);
    ip = e + 59;
    SCDW00(12, ip, k);
    ip = slotOf(e, 13) + 30;
    SCDW00(13, ip, length);
    const Int red = IACD03(62, 7);
    const Int flags[7] = {stiffness, 0, 0, 0, 0, 0, 0};
    ip = red;
    NCDW01(62, ip, 7, flags);
    const Int triple[3] = {62, red, 7};
    ip = k + 9;
    NCDW01(60, ip, 3, triple);
    return e;
  }
  std::vector<std::string> runLog() { return fileLines("KELDAT.MLG"); }
  // Whether a line of the maintenance file holds TEXT (the matrix interface file step, which
  // writes nothing without a MATR card, leaves its timing line there).
  bool maintenanceHas(const std::string& text) {
    for (const auto& l : maintenanceLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Whether a line of the run log (date and time first) holds TEXT.
  bool logHas(const std::string& text) {
    for (const auto& l : runLog())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ProcessingPhase, AReducedSuperelementIsLogged) {
  superelement();
  Int IERR = 9;
  PROS91(IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_TRUE(logHas("PELMOX HAS REDUCED SUPERELEMENT TYPE       1"));
  EXPECT_TRUE(maintenanceHas("TIME CONSUMED IN MATR91"));
  EXPECT_TRUE(maintenanceHas("TIME CONSUMED IN RIGD91"));
  for (const std::string& l : maintenanceLines())
    EXPECT_EQ(l.find("STAT91"), std::string::npos) << "no static solution requested in MCTR";
  EXPECT_TRUE(contains(maintenanceLines(),
                       " ANALYSIS MODULE  -  SUPERELEMENT TYPE     1 (KELDAT ELTYP =       1)"));
}

TEST_F(ProcessingPhase, ReductionFromTheSaveFileIsNotLogged) {
  superelement(kKctrWords, 1);
  Int IERR = 9;
  PROS91(IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_FALSE(logHas("HAS REDUCED"));
}

TEST_F(ProcessingPhase, AKctrLongerThan33WordsIsRefused) {
  superelement(34);
  Int IERR = 0;
  PROS91(IERR);
  EXPECT_EQ(IERR, -6);
  auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt, " *** ERROR RETURN FROM PROS91 ***"));
  EXPECT_TRUE(contains(mnt, "     ERROR FLAG =  -6"));
  EXPECT_TRUE(contains(mnt, "     IELT =       1"));
}

TEST_F(ProcessingPhase, AFailingReductionStepIsAnError) {
  const Int e = superelement();
  Int ip = slotOf(e, 13) + 13;  // NIF -1: the stiffness reduction refuses the superelement
  SCDW00(13, ip, -1);
  Int IERR = 0;
  PROS91(IERR);
  EXPECT_EQ(IERR, -2);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM REDM91 ***"));
}

TEST_F(ProcessingPhase, AnEmptyTableOrACycleOfRepeatedSuperelementsStopsThePhase) {
  Int IERR = 0;
  PROS91(IERR);
  EXPECT_EQ(IERR, -2) << "no superelement";
  // Elements 2 and 3 repeat each other.
  superelement();
  for (Int ielt : {2, 3}) {
    SuperelementSpec s;
    s.IELT = ielt;
    s.ISELTY = -ielt;
    s.nse = ielt == 2 ? -3 : -2;
    makeSuperelement(s);
  }
  PROS91(IERR);
  EXPECT_EQ(IERR, -2);
  EXPECT_TRUE(contains(maintenanceLines(),
                       " *** THE CHAIN OF REPEATED SUPERELEMENTS OF IELT =       2 DOES NOT END"));
}

// A matrix interface file asked for with no file services registered to write it: MATR91 fails.
class ProcessingPhaseWithMatrixFile : public ProcessingPhase {
 protected:
  void SetUp() override {
    extraCommands = card12("MATR", {0, 1});
    ProcessingPhase::SetUp();
  }
};

TEST_F(ProcessingPhaseWithMatrixFile, AFailingTopLevelStepSavesWhatExists) {
  superelement();
  Int IERR = 0;
  PROS91(IERR);
  EXPECT_EQ(IERR, -2);
  EXPECT_TRUE(maintenanceHas("TIME CONSUMED IN MATR91"));
  EXPECT_FALSE(maintenanceHas("TIME CONSUMED IN RIGD91")) << "the steps after the failure do not run";
}

}  // namespace
}  // namespace pelmox::testing
