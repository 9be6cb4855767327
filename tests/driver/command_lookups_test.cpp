// Tests of the stored-command lookups on commands read by the command reader: first instances
// and single values, the accepted names of each lookup, overwriting a value, identified
// commands with their list expansions (lists, series, SCAL factors, whole instances), the
// sign summary and slot lookups, and the bounds every lookup checks before it reads or writes.
// Expected lists are worked out by hand from the cards.
#include "control/command_lookups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/command_reader.hpp"
#include "driver/driver_test_support.hpp"

namespace pelmox::testing {
namespace {

// The fixture's deck is shared by all tests of the class. GoogleTest builds a new fixture object
// and runs SetUp before each test, so the cards are read anew each time. A changed card here
// changes expected lists, lengths and instance offsets in several tests below.
class CommandLookups : public DriverTest {
 protected:
  // The base class and the data handling have to be set up before cards are read. The ASSERT on
  // the reader's code ends SetUp early if the deck is refused, and GoogleTest then skips the test
  // body.
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
    // The order of instances of one command matters, not only their identifiers: the third TILO
    // card is later found by its offset, and storeValue counts LCOM instances. LCOM 2 with its
    // continuation card is one instance of 16 values, so its value 9 is the first field of the
    // second card.
    const std::string input =
        card12("CMAS", {2, 0, 0, 0, 5}) + card12("CMAS", {9}) +          // CMAS twice
        card8("SLCO", {1, 2.5}) + card8("PTOL", {0.5}) +
        card12("RETR", {0}) + card12("RETR", {-3}) +                     // DIPS80: 0 then -3
        card8("SAVE", {-1}) +                                            // DIPS80: only -1
        card8("LCOM", {1, 0, 1, 10, 20, 30}) +                           // list 10 20 30
        card8("LCOM", {2, 7, 1, 1, 2, 3, 4, 5}) + card8("", {0, 6, 7}) +  // value 9: 99 below
        card8("LCOM", {3, 0, 3, 1}) +                                    // mode 3
        card8("TILO", {7, 0, 2, 0, 0.5, 2}) +                            // series 0 .. 2 by 0.5
        card8("TILO", {8, 0, 2, 0, 0, 2}) +                              // step 0 becomes 1
        card8("TILO", {9, 0, 2, 4, 1, 2}) +                              // end below start
        card8("TILO", {10, 0, 2, 0, 0.001, 1000}) +                      // 1,000,001 values
        card8("TILO", {11, 0, 1, 0}) +                                   // empty list
        card12("INDT", {4, 0, 1, 3, 4, 0, 0}) +                          // 3 4 0 0 0 0 0 0 0
        card8("SCAL", {1, 0, 2, 1.5}) +                                  // one factor for all
        card8("SCAL", {2, 0, 1, 1, 2, 1.0e-12}) +                        // tiny factor dropped
        card8("HIST", {5, 1, 2, 3}) + "Z\n";
    ASSERT_EQ(readCommands(input), 0);
    // The reader refuses a value in the first field of a continuation card; stored there, it is
    // left out of the list all the same.
    storeValue("LCOM", 2, 9, 99.0);
  }
  // Writes V as value K of the INSTANCE-th stored instance of the global command NAME.
  static void storeValue(std::string_view name, Int instance, Int K, Real V) {
    // The address in the triple points at the count word of the first instance; the values follow
    // it. Value K of an instance therefore lies K words after its count.
    const CommandTriple t = globalCommand(1, globalCommandSlot(name));
    Int at = t.address;
    // Each instance takes its count plus one word. For LCOM instance 2 the first instance counts 8
    // values, so the walk moves 9 words on. The calls get the copy ip, which keeps the position in
    // at out of their reach.
    for (Int i = 1; i < instance; ++i) {
      Real count = 0;
      Int ip = at;
      MARD02(t.file, ip, 1, &count);
      at += nearestInt(count) + 1;
    }
    Int ip = at;
    Real count = 0;
    MARD02(t.file, ip, 1, &count);
    // A K beyond the count would overwrite the count word of the next instance and break every
    // later walk. The ASSERT returns from this helper only; the caller goes on with a recorded
    // failure.
    ASSERT_LE(K, nearestInt(count)) << name;
    ip = at + K;
    MAWT02(t.file, ip, 1, &V);
  }
};

TEST_F(CommandLookups, FirstInstanceAndItsValues) {
  std::vector<Real> v(40, -1);
  Int found = 0, flag = 0;
  // The array of 40 would hold both CMAS instances with their counts (26 words), so the 12 found
  // comes from the end of the first instance and not from a lack of room.
  CARD80("CMAS", 0, 40, v, found, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(found, 12);
  EXPECT_EQ(v[0], 2.0) << "only the first instance";
  EXPECT_EQ(v[4], 5.0);
  Int ipar = 0;
  CARP80("CMAS", 0, 5, ipar, flag);
  EXPECT_EQ(ipar, 5);
  Real par = 0;
  CARF80("SLCO", 0, 2, par, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(par, 2.5);
  CARP80("SLCO", 0, 2, ipar, flag);
  EXPECT_EQ(ipar, 3) << "halves are rounded away from zero";
  CARU80("CMAS", 0, 5, 6.0, flag);
  EXPECT_EQ(flag, 0);
  CARP80("CMAS", 0, 5, ipar, flag);
  EXPECT_EQ(ipar, 6) << "CARU80 changes the stored command for every later reader";
}

// The flag tells two refusals apart: -3 for a name the lookup does not take, even when the command
// is in the deck (RETR with CARD80), and -5 from CARU80 when there is no stored command to
// overwrite. Reading an accepted command that was not given is no error: ELCH and EIGL return 0.
TEST_F(CommandLookups, AcceptedNamesAndAbsentCommands) {
  struct Case {
    const char* name;
    int lookup;  // 0 CARD80, 1 CARP80, 2 CARF80, 3 CARU80
    Int flag;
  } cases[] = {{"SLCO", 0, -3}, {"PTOL", 1, -3}, {"PTOL", 0, 0},  {"ELCH", 2, 0},
               {"ELCH", 1, -3}, {"SOLM", 3, -5}, {"XXXX", 0, -3}, {"EIGL", 0, 0},
               {"EIGL", 3, -5}, {"RETR", 0, -3}};
  for (const auto& c : cases) {
    std::vector<Real> v(20);
    // The flag starts at 99, a value no case expects, so a lookup that leaves it unset fails the
    // comparison.
    Int found = 0, flag = 99, ipar = 0;
    Real par = 0;
    switch (c.lookup) {
      case 0: CARD80(c.name, 0, 20, v, found, flag); break;
      case 1: CARP80(c.name, 0, 1, ipar, flag); break;
      case 2: CARF80(c.name, 0, 1, par, flag); break;
      default: CARU80(c.name, 0, 1, 1.0, flag); break;
    }
    EXPECT_EQ(flag, c.flag) << c.name << " lookup " << c.lookup;
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM CARD80"));
}

TEST_F(CommandLookups, BoundsAreCheckedBeforeAnythingIsReadOrWritten) {
  std::vector<Real> v(4, -1);
  Int found = 0, flag = 0;
  CARD80("CMAS", 0, 4, v, found, flag);
  EXPECT_EQ(flag, -4) << "NARR smaller than the instance";
  EXPECT_EQ(found, 12) << "IFOUND tells the size needed";
  EXPECT_EQ(v[0], 12.0);
  EXPECT_EQ(v[1], -1.0) << "nothing beyond the count is written";
  std::vector<Real> shortArray(3, -1);
  CARD80("CMAS", 0, 100, shortArray, found, flag);
  EXPECT_EQ(flag, -4) << "an array shorter than NARR is not written beyond its end";
  Int ipar = 0;
  // CMAS stores 12 values, so fields 1 to 12 are valid: 0 and 13 give -4 and 12 is the last one
  // accepted. The negative IELT gives -2 although its field 1 is valid. CARP80 and CARU80 have to
  // agree on each case.
  struct Case {
    Int ielt, field, flag;
  } cases[] = {{-1, 1, -2}, {0, 0, -4}, {0, 13, -4}, {0, 12, 0}};
  for (const auto& c : cases) {
    CARP80("CMAS", c.ielt, c.field, ipar, flag);
    EXPECT_EQ(flag, c.flag) << "IELT " << c.ielt << " IFIELD " << c.field;
    CARU80("CMAS", c.ielt, c.field, 1.0, flag);
    EXPECT_EQ(flag, c.flag) << "CARU80 IELT " << c.ielt << " IFIELD " << c.field;
  }
  Int mark = 0;
  DIPS80(71, 1, mark, flag);
  EXPECT_EQ(flag, -1) << "slot outside the table";
  DINP80(1, 13, ipar, flag);
  EXPECT_EQ(flag, -4) << "field beyond the instance";
}

TEST_F(CommandLookups, SlotLookupErrorLines) {
  // From the error-return line to the end of the maintenance file, after each failed call.
  struct Case {
    const char* what;
    bool sign;
    Int slot, field;
    std::vector<std::string> lines;
  } cases[] = {
      {"DIPS80 slot outside the table", true, 71, 1,
       {" *** ERROR RETURN FROM DIPS80", "     MADPOS =    71 IFIELD =     1"}},
      {"DINP80 field beyond the instance", false, 1, 13, {" *** ERROR RETURN FROM DINP80"}},
  };
  for (const Case& c : cases) {
    Int out = 0, flag = 0;
    if (c.sign) DIPS80(c.slot, c.field, out, flag);
    else DINP80(c.slot, c.field, out, flag);
    EXPECT_LT(flag, 0) << c.what;
    const std::vector<std::string> all = maintenanceLines();
    std::vector<std::string> tail;
    // The search runs backwards because the file may already hold the same error line from an
    // earlier call. The tail must match completely, so an extra line after the error fails too; if
    // the line is not found, the tail stays empty and the comparison fails.
    for (std::size_t i = all.size(); i-- > 0;)
      if (all[i] == c.lines.front()) {
        tail.assign(all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
        break;
      }
    EXPECT_EQ(tail, c.lines) << c.what;
  }
}

TEST_F(CommandLookups, IdentifiedCommandsExpandTheirLists) {
  // The third field of a card selects how its list is given: LCOM 1 has mode 1 and lists values,
  // TILO 7 has mode 2 and gives start 0, step 0.5 and end 2, hence 2 / 0.5 + 1 = 5 values. Flag 6
  // means the identifier is absent among the given instances, 5 that the command was not given at
  // all. Length -1 marks one SCAL factor for all.
  struct Case {
    const char* name;
    Int id;
    Int flag, length;
    std::vector<Real> list;
    Real par;
  } cases[] = {
      {"LCOM", 1, 0, 3, {10, 20, 30}, 0},
      {"LCOM", 2, 0, 7, {1, 2, 3, 4, 5, 6, 7}, 7},
      {"LCOM", 3, -5, 0, {}, 0},
      {"LCOM", 4, 6, 0, {}, 0},
      {"TILO", 7, 0, 5, {0, 0.5, 1, 1.5, 2}, 0},
      {"TILO", 8, 0, 3, {0, 1, 2}, 0},
      {"TILO", 9, 0, 1, {4}, 0},
      {"TILO", 11, 0, 1, {}, 0},
      {"INDT", 4, 0, 2, {3, 4}, 0},
      {"SCAL", 1, 0, -1, {1.5}, 0},
      {"SCAL", 2, 0, 2, {1, 2}, 0},
      {"HIST", 5, 0, 8, {5, 1, 2, 3, 0, 0, 0, 0}, 0},
      {"TOUT", 1, 5, 0, {}, 0},
      {"CMAS", 1, -3, 0, {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<Real> v(50, -9);
    Int length = -99, flag = 99;
    Real par = -9;
    CARI80(c.name, c.id, 0, 50, v, length, par, flag);
    EXPECT_EQ(flag, c.flag) << c.name << " " << c.id;
    EXPECT_EQ(length, c.length) << c.name << " " << c.id;
    // Only the values listed in the case are compared. TILO 11 therefore checks just the length 1
    // of its empty list.
    for (std::size_t i = 0; i < c.list.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.list[i]) << c.name << " " << c.id << " [" << i << "]";
    if (c.flag == 0 && std::string(c.name) == "LCOM") {
      EXPECT_EQ(par, c.par) << c.id;
    }
  }
  EXPECT_TRUE(contains(maintenanceLines(), "     THE REFERENCED RECORD WAS NOT FOUND"));
}

TEST_F(CommandLookups, SeriesLongerThanTheArrayIsRefused) {
  std::vector<Real> v(50, -9);
  Int length = 0, flag = 0;
  Real par = 0;
  CARI80("TILO", 10, 0, 50, v, length, par, flag);
  EXPECT_EQ(flag, -2) << "POIN80 failed";
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM POIN80"));
  // The instance has 8 values, so v[0] to v[7] may be filled before the expansion is refused; v[8]
  // is the first element that must keep its -9.
  EXPECT_EQ(v[8], -9) << "nothing is written beyond the instance";
}

TEST_F(CommandLookups, ListKeptInPlaceOrCopiedToAFile) {
  // INDT: IOPP 0, the list stays in the stored data: IC points at value 4.
  Int ip = 3 * 38 - 1;
  Int area = 0;
  NCDR01(56, ip, 1, &area);
  // The triple enters POIN80 as file, address of the first value (one past the count) and number
  // of values. It comes back narrowed to the list: value 4 is at area + 1 + 3, and the trailing
  // zeros are left out, so 2 values remain.
  std::array<Int, 3> ic = {1, area + 1, 12};
  std::vector<Real> v(20);
  Int flag = 0;
  POIN80(ic, 0, 1, 0, v, 20, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ic, (std::array<Int, 3>{1, area + 4, 2}));
  // A generated series goes to the file MDFILE when asked.
  ip = 3 * 41 - 1;
  NCDR01(56, ip, 1, &area);
  // Each TILO instance takes 9 words, 8 values and a count, so two are skipped. Its end 2 lies
  // below its start 4, which leaves the single value that ic[2] reports.
  ic = {1, area + 1 + 9 + 9, 8};  // the third TILO instance: 9, 0, 2, 4, 1, 2
  POIN80(ic, 1, 1, 2, v, 20, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ic[0], 2);
  EXPECT_EQ(ic[2], 1);
  std::vector<Real> tooSmall(5);
  ic = {1, area + 1, 8};
  POIN80(ic, 1, 1, 0, tooSmall, 5, flag);
  EXPECT_EQ(flag, -3) << "an array smaller than the instance";
}

TEST_F(CommandLookups, OneValueOfAnIdentifiedCommand) {
  Real par = 0;
  Int flag = 0;
  // Fields count from the start of the instance, identifier included: LCOM 2 begins 2, 7, 1, 1, 2,
  // so field 5 is 2. Field 17 lies just past its 16 values.
  CARO80("LCOM", 2, 5, par, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(par, 2.0);
  CARO80("LCOM", 2, 17, par, flag);
  EXPECT_EQ(flag, -4);
  CARO80("WIND", 1, 1, par, flag);
  EXPECT_EQ(flag, -3) << "CARO80 does not take WIND";
  CARO80("LCOM", 9, 1, par, flag);
  EXPECT_EQ(flag, 6);
}

TEST_F(CommandLookups, SignSummaryAndSlotValues) {
  // The mark sums up the first field over all instances of a slot: CMAS (slot 1) has 2 and 9 and
  // gives 1, RETR (slot 5) has 0 and -3 and gives -1. FRSP (slot 9), which is not in the deck,
  // gives -2.
  struct Case {
    Int slot;
    Int mark;
  } cases[] = {{5, -1}, {2, -2}, {9, -2}, {1, 1}};
  for (const auto& c : cases) {
    Int mark = 99, flag = 99;
    DIPS80(c.slot, 1, mark, flag);
    EXPECT_EQ(flag, 0) << c.slot;
    EXPECT_EQ(mark, c.mark) << "slot " << c.slot;
  }
  // ipar starts at -1, so the 0 for a command not given is written by the lookup itself.
  Int ipar = -1, flag = 0;
  DINP80(9, 1, ipar, flag);
  EXPECT_EQ(ipar, 0) << "FRSP not given";
  DINP80(1, 1, ipar, flag);
  EXPECT_EQ(ipar, 2);
}

}  // namespace
}  // namespace pelmox::testing
