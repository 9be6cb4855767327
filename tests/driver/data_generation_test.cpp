// Tests of data generation: the save of generated data (SAVE95), the restart marks (RMRK85),
// the result cases of the top level (SLCA80, SLCO80) and the steps that data generation runs
// for a superelement restored from the save file, seen through the recording interims.
#include <gtest/gtest.h>

#include <fstream>

#include <array>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/save_file_open.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/data_generation_phase.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/restart.hpp"
#include "driver/retracking_check.hpp"
#include "driver/structure_control.hpp"
#include "driver/superelement_control.hpp"
#include "solution/result_cases.hpp"
#include "datahandling/work_arrays.hpp"
#include "superelement/save_file_blocks.hpp"
#include "superelement/save_file_restart.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox::testing {
namespace {

// Exercises saving, restart and result-case routines on superelements written word by word into
// data handling. prepare() builds MCTR from a deck and stores the superelement before it calls
// CTRS80, which takes the flags of the one and works on the other. The save tests add a requested
// SAVE entry, run SAVE95 and read save file 1 back through savedRecords(). Other tests write
// load-case tables, element groups or subelement lists by hand and check error flags, stored words
// and printed lines. Tests that loop over decks reset data handling first, so nothing stored for
// one case reaches the next.
class DataGeneration : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
  }
  // Opens save file 1 (blocks of 512 words) for the records the save writes.
  void openSaveFile() {
    SAOP04(1, 512, 20, "save1.dhs", "NEW", "DIRECT");
    // SAOP04 takes no flag argument here; its result is read from the shared IERR.
    ASSERT_EQ(safe.IERR(), 0) << "SAOP04";
  }
  struct Record {
    std::array<Int, 2> MARK{};
    std::vector<Int> MASK;
  };
  // The marks and masks of the records on save file 1 in file order; the file is left at its
  // end for the next record.
  static std::vector<Record> savedRecords() {
    std::vector<Record> out;
    SADM04(1);
    TPRW04(1);
    Int ICON = 0;
    Int mark[2] = {0, 0};
    // ICON goes in as 0 for the first record and as 1 for each later one, and comes back as 0
    // while a record was found. The body therefore sets it to 1 before the loop calls LCON04
    // again.
    for (LCON04(ICON, mark); ICON == 0 && safe.IERR() >= 0; LCON04(ICON, mark)) {
      Record r;
      r.MARK = {mark[0], mark[1]};
      // Work word 2 holds the number of mask words, which start at word 3: a mask of 1 and 101 has
      // 2 in word 2 and fills words 3 and 4.
      for (Int k = 1; k <= iworkWord(2); ++k) r.MASK.push_back(iworkWord(2 + k));
      out.push_back(r);
      ICON = 1;
    }
    EXPECT_EQ(safe.IERR(), 0) << "reading save file 1";
    TPME04(1);
    return out;
  }
  // Reads DECK, builds MCTR and the KCTR of superelement S.
  Int prepare(const std::string& deck, const SuperelementSpec& s) {
    // An ASSERT can't stand in a function that returns a value, so a failure here is recorded and
    // the set-up goes on.
    EXPECT_EQ(readCommands(deck + "Z\n"), 0);
    Int ICHECK = 0, IMSTAT = 0, ISTATC = 0, IPILE = 0, f = 0, ISTATA = 0;
    CTRM80(1, ICHECK, IMSTAT, ISTATC, IPILE, f);
    const Int e = makeSuperelement(s);
    CTRS80(s.ISELTY, s.IELT, s.level, ICHECK, IMSTAT, ISTATC, IPILE, false, ISTATA, f);
    EXPECT_EQ(f, 0);
    return e;
  }
  // The SAVE entry of MCTR with the sequential save requested: (-1, 0) in array 62.
  static std::array<Int, 3> saveEntry() {
    const Int first = IACD03(62, 2);
    Int ip = first;
    const Int flags[2] = {-1, 0};
    NCDW01(62, ip, 2, flags);
    return {62, first, 2};
  }
};

TEST_F(DataGeneration, SaveOfAFirstLevelSuperelementAtDataGeneration) {
  SuperelementSpec s;
  s.loadCases = 2;
  s.records = {"BNLOAD"};
  const Int e = prepare(card12("ITOP", {2}) + card12("RETR", {3}), s);
  const Int k = slotOf(e, 60);
  ASSERT_EQ(kctrVector(k, 6), (std::vector<Int>{-1, 0, 0, 0, 0, 0, 0, 0, -2, -1}));
  // A sequential save requested in MCTR.
  const std::array<Int, 3> MSCTR = saveEntry();
  // SAVE is vector 6 of KCTR and each vector has a triple of three words, so its array, address
  // and length start 3 x 5 = 15 words into the record.
  const Int KSCTR[3] = {ICDR00(60, k + 15), ICDR00(60, k + 16), ICDR00(60, k + 17)};
  openSaveFile();
  Int IERR = 9;
  // The request comes in through MSCTR and the completion is noted through KSCTR: the -1 in the
  // first SAVE word becomes 1 once the three records are written.
  SAVE95(1, MSCTR.data(), KSCTR, 1, 1, 1, IERR);
  ASSERT_EQ(IERR, 0);
  const std::vector<Record> saved = savedRecords();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].MARK, (std::array<Int, 2>{1, 1}));
  EXPECT_EQ(saved[0].MASK, (std::vector<Int>{1, 101})) << "no exclusions";
  EXPECT_EQ(saved[1].MARK, (std::array<Int, 2>{-1, 1}));
  EXPECT_EQ(saved[1].MASK, (std::vector<Int>{1}));
  EXPECT_EQ(saved[2].MARK, (std::array<Int, 2>{0, -1}));
  EXPECT_EQ(saved[2].MASK[0], 11) << "the counters as free data";
  EXPECT_EQ(kctrVector(k, 6)[0], 1) << "data preparation is done once its records are saved";
  EXPECT_TRUE(contains(printLines(), "- DATA PREPARATION FOR SUPERELEMENT TYPE     1 IS SAVED"));

  // No sequential save requested: nothing is written.
  const Int none[3] = {62, MSCTR[1], 0};
  // With length 0 in the triple there is no SAVE vector to ask for anything, so the call ends with
  // flag 0 and the file still holds three records.
  SAVE95(1, none, KSCTR, 1, 1, 1, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(savedRecords().size(), 3u);
}

// Leaving out openSaveFile makes the first write fail. The first SAVE word must then stay at -1,
// because a 1 would count the data as saved although no record exists.
TEST_F(DataGeneration, SaveRefusesAFailedRecordWithoutMarkingItDone) {
  SuperelementSpec s;
  s.loadCases = 1;
  const Int e = prepare(card12("ITOP", {2}) + card12("RETR", {3}), s);
  const Int k = slotOf(e, 60);
  const std::array<Int, 3> MSCTR = saveEntry();
  const Int KSCTR[3] = {ICDR00(60, k + 15), ICDR00(60, k + 16), ICDR00(60, k + 17)};
  // Save file 1 is not open: the first record cannot be written.
  Int IERR = 0;
  SAVE95(1, MSCTR.data(), KSCTR, 1, 1, 1, IERR);
  EXPECT_EQ(IERR, -1);
  EXPECT_EQ(kctrVector(k, 6)[0], -1) << "still requested";
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM SAVE95"));
}

// RMRK85 returns pairs of marks in one array, first those to load, then those to skip. The fourth
// REST value is TCODE: 2 takes an element with its subtree, which adds the pair -7, 1 for element
// 7, while -2 takes elements alone, which gives five pairs for element 5. A negative element
// number excludes that element.
TEST_F(DataGeneration, RestartMarksOfSelectedSuperelements) {
  struct Case {
    const char* name;
    std::string deck;
    Int IERR;
    std::vector<Int> load, skip;
  };
  const std::vector<Case> cases = {
      {"element 7 with its subtree",
       card8("REST", {2, 0, 0, 2, 0, 7}),
       0,
       {0, -1, 7, 0, -7, 1},
       {}},
      {"element 7 and element 5 alone",
       card8("REST", {2, 0, 0, -2, 5, 7}),
       0,
       {0, -1, 7, 0, 5, 1, 5, 3, 5, 4, 5, 5, 5, 6},
       {}},
      {"excluded element 4",
       card8("REST", {2, 0, 0, 2, -4}),
       0,
       {0, -1, 0, 1, 0, 3, 0, 4, 0, 5, 0, 6},
       {4, 3, 4, 4, 4, 5, 4, 6, 4, 1, -4, 1}},
      {"everything", card8("REST", {1}), 0, {0, 0}, {}},
      {"TCODE 3", card8("REST", {2, 0, 0, 3, 0, 7}), -5, {}, {}},
      {"option 5", card8("REST", {5}), -3, {}, {}},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    ASSERT_EQ(readCommands(c.deck + "Z\n"), 0) << c.name;
    std::vector<Int> marks(200, 0);
    Int NPMARK = 9, NNMARK = 9, IERR = 9;
    RMRK85(100, marks.data(), NPMARK, NNMARK, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    if (IERR < 0) continue;
    EXPECT_EQ(std::vector<Int>(marks.begin(), marks.begin() + 2 * NPMARK), c.load) << c.name;
    // The skip marks start right after the load marks: with 6 load pairs they begin at word 13.
    EXPECT_EQ(std::vector<Int>(marks.begin() + 2 * NPMARK, marks.begin() + 2 * (NPMARK + NNMARK)),
              c.skip)
        << c.name;
  }
  EXPECT_TRUE(contains(maintenanceLines(),
                       "     THE OPTION TCODE =    3 OF REST-CARD, IS NOT IMPLIMENTED."));
  // No room for any mark.
  std::vector<Int> marks(4, 0);
  Int NPMARK = 0, NNMARK = 0, IERR = 0;
  RMRK85(0, marks.data(), NPMARK, NNMARK, IERR);
  EXPECT_EQ(IERR, -4);
}

TEST_F(DataGeneration, ResultCasesOfTheLoadCases) {
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + "Z\n"), 0);
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = makeSuperelement(s);
  // Load-case table: three load cases, load case 2 complex.
  const Int B = IACD03(61, 4);
  // The table holds the number of load cases and then one word for each, where 1 means complex: 3
  // cases, of which the second is complex.
  const Int table[4] = {3, 0, 1, 0};
  Int ip = B;
  NCDW01(61, ip, 4, table);
  ip = e + 60;
  SCDW00(12, ip, B);
  Int LC1 = 0, LC2 = 0, IFMREF = 0, IPMREF = 0, IERR = 9;
  safe.IPSW08() = 4;
  SLCA80(1, 1, LC1, LC2, IFMREF, IPMREF, IERR);
  safe.IPSW08() = 0;
  ASSERT_EQ(IERR, 0);
  // The trace prints the last record (result case 3) as the one-row matrix RESF.
  EXPECT_TRUE(contains(maintenanceLines(), "    MATRIX:     RESF   NUMBER:     3"));
  EXPECT_EQ(LC1, 1);
  EXPECT_EQ(LC2, 3);
  const Int descriptor = slotOf(e, 162);
  ASSERT_GT(descriptor, 0);
  const Int file = ICDR00(41, descriptor + 3), address = ICDR00(41, descriptor + 4);
  EXPECT_EQ(IPMREF, address + 3 * 49) << "moved past the three records";
  // Each record is 49 words. The fill of -1 can't be taken for a result, since none of the
  // expected words is negative.
  std::vector<Real> r(3 * 49, -1.0);
  ip = address;
  MARD02(file, ip, 3 * 49, r.data());
  for (int lc = 1; lc <= 3; ++lc) {
    // Record lc starts 49(lc - 1) words in, so record 2 begins at index 49. It alone has 6 and 1
    // in words 5 and 6, which goes with the C printed after load case 2.
    const Real* w = r.data() + (lc - 1) * 49;
    EXPECT_EQ(w[0], 10.0);
    EXPECT_EQ(w[1], lc);
    EXPECT_EQ(w[3], lc);
    EXPECT_EQ(w[4], lc == 2 ? 6.0 : 0.0) << "record " << lc;
    EXPECT_EQ(w[5], lc == 2 ? 1.0 : 0.0) << "record " << lc;
    EXPECT_EQ(w[6], 1.0);
    EXPECT_EQ(w[7], 10.0);
    EXPECT_EQ(w[8], lc);
  }
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, "     *** CONNECTION BETWEEN INPUT LOADS AND RESULTCASES *** "));
  EXPECT_TRUE(contains(lis, "       2         2 C"));
  EXPECT_FALSE(contains(lis, "       1         1 C"));
}

// A superelement without a load-case table is no error: STAR80 returns 0, a message is written and
// the slot of the result-case records stays 0.
TEST_F(DataGeneration, NoLoadCaseGivesNoResultCase) {
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + "Z\n"), 0);
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = makeSuperelement(s);
  Int IERR = 9;
  STAR80(1, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(slotOf(e, 162), 0);
  EXPECT_TRUE(
      contains(maintenanceLines(), " SLCA80: LOADS ARE NOT GIVEN, RDRESREF ARE NOT CREATED"));
}

// SLCO names LCOM numbers; an LCOM starts with its own number and lists load cases from its fourth
// value on. Entry 6 has no LCOM, 0 isn't accepted as a load case, and load case 3 lies beyond the
// table of 2, so each of these decks gives -4.
TEST_F(DataGeneration, LoadCombinationsOfTheSlcoCommand) {
  struct Case {
    const char* name;
    std::string deck;
    Int IERR;
    const char* line;  // on the print file
  };
  const std::vector<Case> cases = {
      {"one combination of load cases 1 and 2",
       card8("SLCO", {0, 0, 1, 5}) + card8("LCOM", {5, 0, 1, 1, 2}), 0, " LOAD COMBINATION      1"},
      {"an SLCO entry naming no LCOM",
       card8("SLCO", {0, 0, 1, 5, 6}) + card8("LCOM", {5, 0, 1, 1, 2}), -4,
       " *** Input error *** in LCOM command"},
      {"load case 0 in the LCOM list", card8("SLCO", {0, 0, 1, 5}) + card8("LCOM", {5, 0, 1, 0, 2}),
       -4, " *** Input error *** in LCOM command"},
      {"load case beyond the table", card8("SLCO", {0, 0, 1, 5}) + card8("LCOM", {5, 0, 1, 3}), -4,
       "     the highest existing loadcase number =      2"},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    resetIselty();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + c.deck + "Z\n"), 0)
        << c.name;
    SuperelementSpec s;
    s.mpcd3 = 0;
    const Int e = makeSuperelement(s);
    const Int B = IACD03(61, 3);
    const Int table[3] = {2, 0, 0};
    Int ip = B;
    NCDW01(61, ip, 3, table);
    ip = e + 60;
    SCDW00(12, ip, B);
    Int IERR = 9;
    SLCO80(1, 1, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
    EXPECT_TRUE(contains(printLines(), c.line)) << c.name;
  }
}

TEST_F(DataGeneration, RestoredSuperelementRunsOnlyItsControlSteps) {
  // A restart from the permanent working files; the superelement comes from the save file
  // without new loads and without commands of its own.
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = prepare(card8("REST", {0, 1}) + card12("RETR", {3}), s);
  ASSERT_GT(slotOf(e, 60), 0);
  // Calls recorded while the superelement was prepared would blur the result, so the registry is
  // emptied just before INTF80.
  resetInterimRegistry();
  Int ICHECK = 9, IERR = 9;
  INTF80(1, std::string(75, ' '), ICHECK, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(ICHECK, 0);
  EXPECT_TRUE(interimRegistry.calls.empty())
      << "steps d to q and u to am are not run for it";
  const auto mnt = maintenanceLines();
  // The closing part prints the table of superelements (PIAS05); PCAD85 has nothing to load
  // outside a split run.
  EXPECT_TRUE(contains(mnt, " TABLE OF SUPERELEMENTS AND TRANS-ELEMENTS INCLUDED IN THIS RUN"));
  EXPECT_FALSE(contains(mnt, " *** ERROR RETURN FROM PIAS05 ***"));
  EXPECT_FALSE(contains(mnt, " *** ERROR RETURN FROM PCAD85 *** "));
  EXPECT_TRUE(contains(mnt, " FROM SAVE-FILE :  -  SUPERELEMENT TYPE    1"));
  EXPECT_TRUE(contains(mnt, " DATA PREPARATION PERFORMED"));
  EXPECT_FALSE(contains(mnt, " *** ERROR RETURN FROM INTF80 ***"));
}

TEST_F(DataGeneration, AStepWarningEndsWithFlagOneAndAnErrorStopsTheLoop) {
  SuperelementSpec s;
  s.mpcd3 = 0;
  const Int e = prepare(card8("REST", {0, 1}) + card12("RETR", {3}), s);
  // The element loop's warning comes from an element of type 1, which is not implemented; its
  // error from a GELMNT1 record that runs past the end of its group.
  const Int file = ICDR00(58, 2);
  // Record 1 has count 8 and takes words 1 to 9; record 2 has count 12 and takes words 10 to 22.
  // That is why the second group starts at 700010 with 13 words.
  const Real records[22] = {8, 1, 1, 1, 0, 1, 2, 0, 0, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Int ip = 700001;
  MAWT02(file, ip, 22, records);
  struct Case {
    Int groupWords, IERR;
  };
  // With 9 words the first group holds its whole record, and the element type that is not
  // implemented gives flag 1. With 5 words the record would need 4 more than the group has, which
  // gives -2.
  for (const Case c : {Case{9, 1}, Case{5, -2}}) {
    const Int groups[6] = {file, 700001, c.groupWords, file, 700010, 13};
    ip = slotOf(e, 57) + 18;
    NCDW01(57, ip, 6, groups);
    // The stiffness asked again (the first run marked it computed).
    const Int kctr = slotOf(e, 60);
    ip = ICDR00(60, kctr + 1);
    // The first triple of KCTR gives the array and address of LCTR, whose first word goes back to
    // -1, requested.
    SCDW00(ICDR00(60, kctr), ip, -1);
    Int ICHECK = 0, IERR = 9;
    INTF80(1, std::string(75, ' '), ICHECK, IERR);
    EXPECT_EQ(IERR, c.IERR) << "GELMNT1 group of " << c.groupWords << " words";
  }
  EXPECT_TRUE(contains(maintenanceLines(), "     ERROR FLAG=   -2"));
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

TEST_F(DataGeneration, LoadingFromAnotherProcessClosesItsSaveFileOnEveryExit) {
  ASSERT_EQ(readCommands(card12("ITOP", {1}) + "Z\n"), 0);
  // Another process's save file R7.DHS holding nothing but its end mark (two dummy blocks).
  {
    const std::vector<Int> endMark(2 * 512, 0);
    // The inner block ends the stream's life, so the file is written out and closed before LRCD85
    // opens it.
    std::ofstream f("R7.DHS", std::ios::binary);
    f.write(reinterpret_cast<const char*>(endMark.data()), static_cast<std::streamsize>(endMark.size() * 8));
  }
  std::vector<Int> work(400, 0);
  Int IERR = 9;
  LRCD85(7, 1, 1, 400, work.data(), IERR);
  EXPECT_EQ(IERR, 0) << "no REST command: nothing to load";
  EXPECT_EQ(saveFileSlotWord(3, kSlotMaxLength), 0) << "save file 3 closed";
  // 100 words are too few for the marks, while 400 were enough. This error comes after save file 3
  // was opened, so the error exit has to close it as well.
  LRCD85(7, 1, 1, 100, work.data(), IERR);
  EXPECT_EQ(IERR, -1) << "no room for the marks";
  EXPECT_EQ(saveFileSlotWord(3, kSlotMaxLength), 0) << "save file 3 closed after the error";
  EXPECT_TRUE(contains(maintenanceLines(), "    Error detected in RMRK85"));
  LRCD85(7, 1, 1, 400, work.data(), IERR);
  EXPECT_EQ(IERR, 0) << "opened again";
  LRCD85(8, 1, 1, 400, work.data(), IERR);
  EXPECT_EQ(IERR, -1) << "R8.DHS does not exist";
  EXPECT_TRUE(contains(maintenanceLines(), "    Error detected in SAOP04"));
}

TEST_F(DataGeneration, FreeDataOfTheSaveFileMustMatchTheEntryLengths) {
  struct Case {
    Int NIELT, NMPCD, NMPAR, NMACD, IERR, NIELTAfter;
  };
  // The first case raises the last element number from 3 to 9. The others offer 12 with one wrong
  // entry length each, and the number has to stay at 9: a refused record must not change the
  // counters.
  safe.lastElementNumber() = 3;
  safe.NMACD() = 16;
  // A MACD record of 12 words: the retracking routines address 16.
  for (const Case c : {Case{9, 14, 36, 16, 0, 9}, Case{12, 15, 36, 16, -4, 9},
                       Case{12, 14, 40, 16, -4, 9}, Case{12, 14, 36, 12, -4, 9}}) {
    const Int w = IACD03(8, 5);
    const Int counters[5] = {c.NIELT, c.NMPCD, c.NMPAR, c.NMACD, safe.NMPMAR()};
    Int ip = w;
    NCDW01(8, ip, 5, counters);
    const Int p = IACD03(2, 6);
    const Int item[6] = {11, -1, -1, 8, w, 5};
    ip = p;
    NCDW01(2, ip, 6, item);
    Int IERR = 9;
    RFRE85(2, p, 6, 1, IACD03(1, 0), 0, IERR);
    EXPECT_EQ(IERR, c.IERR) << "NMPCD " << c.NMPCD << " NMPAR " << c.NMPAR << " NMACD " << c.NMACD;
    EXPECT_EQ(safe.lastElementNumber(), c.NIELTAfter);
    EXPECT_EQ(safe.NMPCD(), 14);
    EXPECT_EQ(safe.NMPAR(), 36);
    EXPECT_EQ(safe.NMACD(), 16);
  }
  EXPECT_TRUE(contains(maintenanceLines(),
                       " *** MESSAGE FROM RFRE85 - NELT UPDATED TO       9 AFTER "
                       "READING FREE DATA FROM SAVE-FILE."));
}

// The path starts at the fifth RETR value, and each value is a position among the subelements of
// the element reached so far. The top has three, so 4 is refused. Position 1 leads to basic
// element 2, where a further 2 is refused; after position 2, a further 1 at a basic element is
// accepted.
TEST_F(DataGeneration, RetrackingPathsAreCheckedAgainstTheHierarchy) {
  struct Case {
    const char* name;
    std::vector<double> card;
    Int IERR;
  };
  const std::vector<Case> cases = {
      {"no path", {2}, 0},
      {"path 2 1 to a basic element", {2, 0, 0, 0, 2, 1}, 0},
      {"path 4 beyond three subelements", {2, 0, 0, 0, 4}, -4},
      {"negative position", {3, 0, 0, 0, -1}, -4},
      {"path 1 2 to a basic element", {2, 0, 0, 0, 1, 2}, -4},
      {"option 7", {7}, -4},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    resetIselty();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", c.card) + "Z\n"), 0) << c.name;
    // A top structure (element 1, level 2) of three basic elements 2, 3 and 4.
    SuperelementSpec top;
    top.level = 2;
    top.nse = 3;
    top.mpcd3 = 0;
    const Int e = makeSuperelement(top);
    for (Int k : {2, 3, 4}) {
      SuperelementSpec b;
      b.IELT = k;
      b.nse = 0;
      makeSuperelement(b);
    }
    const Int list = IACD03(14, 3);
    const Int subs[3] = {2, 3, 4};
    Int ip = list;
    NCDW01(14, ip, 3, subs);
    ip = e + 13;
    SCDW00(12, ip, list);
    Int IERR = 9;
    CONR80(1, IERR);
    EXPECT_EQ(IERR, c.IERR) << c.name;
  }
  EXPECT_TRUE(contains(printLines(), " *** ERROR in RETR command ***"));
}

TEST_F(DataGeneration, SizeEstimateFlagReachesThePhase) {
  // NSF 6 and NIF 12 in one partition each, every submatrix filled: ss 36, si 72, ii 144.
  SuperelementSpec s;
  const Int e = makeSuperelement(s);
  const Int mpar = ICDR00(12, e + 12);
  for (const auto& [word, value] : std::vector<std::pair<Int, Int>>{{13, 6}, {14, 12}, {17, 1}, {18, 1}}) {
    Int ip = mpar + word - 1;
    SCDW00(13, ip, value);
  }
  const Int status = IACD03(27, 6);
  // The last three words are the partition limits: 6 variables starting at 1 put the next start at
  // 7, and 12 more put the end at 19.
  const Int table[6] = {1, 1, 1, 1, 7, 19};
  Int ip = status;
  NCDW01(27, ip, 6, table);
  ip = e + 26;
  SCDW00(12, ip, status);
  safe.MAXSUB() = 12;
  safe.IPSW05() = 0;
  Int sizes[4] = {0, 0, 0, 0};
  EXPECT_EQ(estimateSuperelementSizes(s.IELT, 1, false, sizes), 0);
  // 252 is 36 + 72 + 144, all three submatrices, and 216 is 72 + 144, without ss.
  EXPECT_EQ(std::vector<Int>(sizes, sizes + 4), (std::vector<Int>{252, 252, 216, 12}));
  EXPECT_EQ(safe.IPSW05(), 0) << "the print switch is restored";
  EXPECT_TRUE(contains(maintenanceLines(), " variables, kopt=2"))
      << "raised to 1 at level 1 while no superelement went to the solver";
  // An estimate that cannot copy the control data reports its failure to the phase.
  const Int keep = safe.NIWORK();
  // A work array of 100 words is too small for the copy. NIWORK and the error flag are shared, so
  // both are put back afterwards.
  safe.NIWORK() = 100;
  EXPECT_LT(estimateSuperelementSizes(s.IELT, 1, false, sizes), 0);
  safe.NIWORK() = keep;
  safe.IERR() = 0;
}

TEST_F(DataGeneration, RetrackingOfABranchAndEverythingBelowIt) {
  // Top structure 1 (level 3) of superelement 2 (level 2, basic elements 4 and 5) and basic
  // element 3; element 6 repeats element 2.
  struct Node {
    Int ielt, level, nse;
    std::vector<Int> subs;
  };
  // Element 6 has no list of its own; its nse of -2 is minus the number of the element it repeats.
  const std::vector<Node> nodes = {{1, 3, 3, {2, 3, 6}}, {2, 2, 2, {4, 5}}, {3, 1, 0, {}},
                                   {4, 1, 0, {}},        {5, 1, 0, {}},     {6, 2, -2, {}}};
  struct Case {
    const char* name;
    std::vector<double> card;
    std::vector<Int> visited;  // elements of the DATA FROM MPCD lines, in order
  };
  // RETR 3 visits everything below the path and RETR 2 only the path. For the whole structure that
  // is 2, 4, 5, then 3, then element 6, which appears as 2, 4, 5 because it repeats element 2.
  // Below subelement 1, the top is passed first, and then elements 4 and 5 follow.
  const Case cases[] = {
      {"whole structure", {3}, {2, 4, 5, 3, 2, 4, 5}},
      {"below subelement 1", {3, 0, 0, 0, 1}, {1, 4, 5}},
      {"only the branch", {2, 0, 0, 0, 1}, {1}},
  };
  for (const Case& c : cases) {
    resetDataHandling();
    openDataHandling();
    resetIselty();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", c.card) + "Z\n"), 0) << c.name;
    for (const Node& n : nodes) {
      SuperelementSpec spec;
      spec.IELT = n.ielt;
      spec.level = n.level;
      spec.nse = n.nse;
      spec.mpcd3 = 0;
      const Int e = makeSuperelement(spec);
      if (n.subs.empty()) continue;
      const Int list = IACD03(14, Int(n.subs.size()));
      Int ip = list;
      NCDW01(14, ip, Int(n.subs.size()), n.subs.data());
      ip = e + 13;
      SCDW00(12, ip, list);
    }
    safe.IPSW07() = 3;
    const std::size_t before = maintenanceLines().size();
    Int IERR = 9;
    CONR80(1, IERR);
    safe.IPSW07() = 0;
    EXPECT_EQ(IERR, 0) << c.name;
    const auto lines = maintenanceLines();
    std::vector<Int> visited;
    // Starting at before skips the lines of earlier cases. The element number begins at index 26,
    // the length of the searched text.
    for (std::size_t k = before; k < lines.size(); ++k)
      if (lines[k].rfind(" DATA FROM MPCD FOR IELT= ", 0) == 0)
        visited.push_back(std::stoll(lines[k].substr(26, 8)));
    EXPECT_EQ(visited, c.visited) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
