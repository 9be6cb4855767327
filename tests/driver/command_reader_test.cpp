// Tests of the command reader: field readings of the fixed columns, the printout of every card,
// the stored instances and continuation cards, the reader words, the position check of the
// first 500 cards, name commands and print switches, IDTY blocks, the continuation file of the
// top superelement, the scratch limit, SAVE and REST of split and matrix runs, and the refusal
// of bad input (unknown names, letters in numbers, tabs, continuations of nothing).
#include "driver/command_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "control/command_lookups.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/input_prescan.hpp"
#include "platform/io_status.hpp"

namespace pelmox::testing {
namespace {

// Values of the first instance of a global command (CARD80).
std::vector<Real> firstInstance(const std::string& name, Int ielt = 0) {
  // A command that was not given is no error and yields an empty vector, which several tests use
  // to show absence. A nonzero ielt asks for the command as that superelement sees it. The lower
  // limit of 0 keeps a negative count from turning into a huge size.
  std::vector<Real> values(100, -1.0);
  Int found = 0, flag = 0;
  CARD80(name, ielt, 100, values, found, flag);
  EXPECT_EQ(flag, 0) << name;
  values.resize(std::size_t(std::max<Int>(found, 0)));
  return values;
}

// An 8-value card has one 5-column field in columns 6-10 and seven 10-column fields up to column
// 80. In the first case the digits 1234 stand in columns 15-18, inside field 1 (columns 11-20);
// the blanks after them are ignored and two decimals are implied, which gives 12.34.
TEST(CardFields, ReadingsOfTheFixedColumns) {
  struct Case {
    const char* text;  // columns 6-80 of an 8-value card
    int field;         // 0-based field
    Real value;
  } cases[] = {
      {"         1234", 1, 12.34},     // 10 columns, no point: two implied decimals
      {"        1234.", 1, 1234.0},    // with a point: as written
      {"             5", 1, 0.05},
      {"   12", 0, 12.0},              // 5 columns (F5.0): as written
      {"  1 2", 0, 12.0},              // blanks inside a field are ignored
      {"", 0, 0.0},                    // a blank field is 0
      {"              ", 1, 0.0},
      {"         1.5E2", 1, 150.0},
      // With an exponent and no point the field is the number as written, not 1e-12.
      {"         1e-10", 1, 1e-10},
      {"     1E-10", 1, 1e-10},
      {"           5E3", 1, 5000.0},
      {"          1-10", 1, 1e-10},        // an exponent given by its sign alone
      {"         -2D+2", 1, -200.0},
      {"                              1e-10", 3, 1e-10},  // the last 10-column field
  };
  for (const auto& c : cases) {
    // The array starts at -1 so that the 0 of a blank field is seen to be stored by the reading,
    // not left over.
    Real v[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(readCardValues(card("CMAS", c.text), 8, v), 0) << c.text;
    EXPECT_DOUBLE_EQ(v[c.field], c.value) << "\"" << c.text << "\"";
  }
  Real v[12];
  EXPECT_EQ(readCardValues(card("CMAS", "   12    7") , 12, v), 0);
  EXPECT_DOUBLE_EQ(v[1], 7.0) << "12-value cards have 5-column fields up to column 50";
  EXPECT_EQ(readCardValues(card("CMAS", "                                              1e-10      1234"),
                           12, v), 0);
  EXPECT_DOUBLE_EQ(v[9], 1e-10) << "the first 10-column field of a 12-value card, columns 51-60";
  EXPECT_DOUBLE_EQ(v[10], 12.34) << "digits alone keep their two implied decimals";
  EXPECT_EQ(readCardValues(card("CMAS", "    1    x"), 12, v), ios::kInvalidNumber)
      << "a letter in a numeric field is a read error";
}

TEST(CardFields, EveryColumnOfAFieldIsRead) {
  // Values by hand: 5-column fields (F5.0) as written, 10-column fields with two implied
  // decimals for digits alone; the character in a field's last column counts.
  const std::string before71(65, ' ');  // columns 6-70 of an 8-value card
  // A field cut one column short would often still read as a number. The text " 1.0E-30 1" in
  // columns 11-20 is 1e-301 with column 20 and 1e-30 without it, so only the value shows the loss.
  struct Case {
    std::string text;  // columns 6-80
    Int NW;
    int field;  // 0-based
    int status;
    Real value;
  } cases[] = {
      {"12345", 8, 0, 0, 12345.0},                 // columns 6-10 full
      {"1.E+5", 8, 0, 0, 1e5},
      {"    x", 8, 0, ios::kInvalidNumber, 0.0},   // a letter in column 10
      {"    1-1.234E+30", 8, 1, 0, -1.234e30},     // columns 11-20 full
      {"    1  1.0E-300", 8, 1, 0, 1e-300},        // a three-digit exponent ending in column 20
      {"    1 1.0E-30 1", 8, 1, 0, 1e-301},        // blanks inside are ignored: column 20 counts
      {"    1         1", 8, 1, 0, 0.01},          // the last column alone
      {"    1  1.0E-30x", 8, 1, ios::kInvalidNumber, 0.0},
      {"    1          ", 8, 1, 0, 0.0},           // a blank field is 0
      {before71 + "1.2345E+30", 8, 7, 0, 1.2345e30},  // columns 71-80
      {before71 + "  1.0E-30x", 8, 7, ios::kInvalidNumber, 0.0},
      {std::string(40, ' ') + "1.E+3", 12, 8, 0, 1000.0},  // columns 46-50, the last 5-column field
      {std::string(70, ' ') + "  -12", 15, 14, 0, -12.0},  // columns 76-80 of a 15-value card
  };
  for (const Case& c : cases) {
    Real v[15] = {};
    EXPECT_EQ(readCardValues(card("CMAS", c.text), c.NW, v), c.status) << "\"" << c.text << "\"";
    if (c.status == 0) {
      // The comparison is exact, so a reading that is off in the last bit fails. The value is
      // compared only after status 0, because nothing is expected of the array after a refused
      // card.
      EXPECT_EQ(v[c.field], c.value) << "\"" << c.text << "\"";
    }
  }
}

TEST(CardFields, NonFiniteValuesAreInvalidNumbers) {
  // The field reading takes "NaN" and "Inf"; as command values they are refused like letters.
  struct Case {
    // The words stand in first and later fields, in 5-column and 10-column ones, with and without
    // a sign and in mixed case, so that the refusal does not hang on one field width or spelling.
    const char* text;  // columns 6-80
    Int NW;
  } cases[] = {
      {"  nan    1", 12}, {"    1  inf", 12}, {" -inf", 8}, {"  NaN", 15},
      {"              -Infinity", 8},  // a 10-column field of an 8-value card
  };
  for (const auto& c : cases) {
    Real v[15] = {};
    EXPECT_EQ(readCardValues(card("CMAS", c.text), c.NW, v), ios::kInvalidNumber)
        << "\"" << c.text << "\" with " << c.NW << " values";
  }
}

TEST(CardFields, ValuesAreWrittenBackInTheirReadFormat) {
  // The line is made 132 characters long beforehand because writeCardValues fills in values at
  // fixed places. The first 7 characters, three blanks and a four-letter name on a printed card,
  // are left out of the comparison.
  std::string line(132, ' ');
  const Real v[8] = {3, 12, 0, 0, 0, 0, 0, 0};
  writeCardValues(v, 8, line);
  // The 15 characters are one field of 5 and one of 10, as on the card. The wide format puts the
  // first digit after the point: 12 becomes 0.12E+02.
  EXPECT_EQ(line.substr(7, 15), "   3.  0.12E+02");
  const Real w[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  line.assign(132, ' ');
  writeCardValues(w, 12, line);
  // Nine fields of 5 characters and the first wide one make the 55 characters compared, so the
  // change of format between the ninth and tenth value is covered.
  EXPECT_EQ(line.substr(7, 55), "   1.   2.   3.   4.   5.   6.   7.   8.   9.  0.10E+02");
}

// This fixture opens the data handling but reads no cards; each test gives its own deck. Some
// tests read several decks in one run and expect every reading to start from its own cards.
class CommandReader : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling();
  }
};

TEST_F(CommandReader, StoresPrintsAndDropsCards) {
  // One deck covers the ways a card can go: HEAD and COMM are printed as text, NONE disappears,
  // CMAS and RETR are printed with their values and stored, and Z ends the reading so that LOST,
  // an unknown name, does no harm.
  ASSERT_EQ(readCommands("HEAD Title of the run\nCOMM a comment\nNONE a dropped card\n"
                         "CMAS    0    1\nRETR    3\nZ\nLOST    1\n"),
            0);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, "  PRINTOUT OF DATA GIVEN AS DIRECT INPUT TO PELMOX"));
  EXPECT_TRUE(contains(print, "   HEAD Title of the run"));
  EXPECT_TRUE(contains(print, "   COMM a comment"));
  EXPECT_FALSE(contains(print, "NONE")) << "NONE cards are neither printed nor stored";
  EXPECT_TRUE(contains(print, "   CMAS    0.   1.   0.   0.   0.   0.   0.   0.   0.  0.00E+00  "
                              "0.00E+00  0.00E+00"));
  EXPECT_TRUE(contains(print, "   RETR    3."));
  EXPECT_TRUE(contains(print, "   Z"));
  EXPECT_FALSE(contains(print, "LOST")) << "nothing after the Z card is read";
  // The maintenance file gets the card too, in the same number format; the text expected here
  // needs only two blanks before the name.
  EXPECT_TRUE(contains(maintenanceLines(), "  CMAS    0.   1.   0."));
  const auto cmas = firstInstance("CMAS");
  ASSERT_EQ(cmas.size(), 12u);
  EXPECT_EQ(cmas[0], 0.0);
  EXPECT_EQ(cmas[1], 1.0);
  Int ipar = 0, flag = 0;
  // Slot 5 is RETR, so this reads the value 3 back through the slot lookup and not by name.
  DINP80(5, 1, ipar, flag);
  EXPECT_EQ(ipar, 3);
}

TEST_F(CommandReader, InstancesAndContinuationCards) {
  // AXSY reads the fields of its continuation cards (its list of harmonics goes on there).
  ASSERT_EQ(readCommands(card12("AXSY", {1, 2}) + "NONE\n" + "COMM between\n" + card12("", {3, 4}) +
                         card12("AXSY", {5}) + "Z\n"),
            0);
  // The directory keeps three words per slot, so slot 33 (AXSY) starts at word 97. The third word
  // is the number of words stored for the slot, counts included: 25 for the first instance and 13
  // for the second, 38 in all.
  Int ip = 3 * 33 - 2;
  Int triple[3] = {};
  NCDR01(56, ip, 3, triple);
  EXPECT_EQ(triple[2], 24 + 1 + 12 + 1) << "two instances: 24 values and 12 values, each with its count";
  const auto first = firstInstance("AXSY");
  // The NONE and COMM cards between the AXSY card and its continuation do not end the instance.
  // The values of the continuation start at index 12 because the first card always takes its full
  // 12 places, blanks as zeros.
  ASSERT_EQ(first.size(), 24u) << "a continuation card adds 12 values to the instance before it";
  EXPECT_EQ(first[0], 1.0);
  EXPECT_EQ(first[1], 2.0);
  EXPECT_EQ(first[12], 3.0);
  EXPECT_EQ(first[13], 4.0);
  Int mark = 0, flag = 0;
  DIPS80(33, 1, mark, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(mark, 1) << "DIPS80 sees the second instance (5) too";
}

TEST_F(CommandReader, TextCardsStoreNothing) {
  ASSERT_EQ(readCommands("HEAD only\nCOMM text\nZ\n"), 0);
  // The 210 words are the triples of 70 slots. They start at -1 and the error number is checked as
  // well, so a failed read cannot pass for an empty directory.
  std::vector<Int> directory(210, -1);
  Int ip = 1;
  NCDR01(56, ip, 210, directory.data());
  EXPECT_EQ(safe.IERR(), 0);
  for (Int w : directory) ASSERT_EQ(w, 0);
}

TEST_F(CommandReader, UnknownCommandIsReportedWithItsName) {
  // The CMAS card before it is valid, so the code comes from the second card. The same message has
  // to reach both the print file and the maintenance file, the latter with the error return of
  // MADI81 and its flag.
  EXPECT_EQ(readCommands("CMAS    0\nXXXX    1\nZ\n"), kReaderUnknown);
  const std::string message = " *** ERROR *** Unknown record identification :         XXXX";
  EXPECT_TRUE(contains(printLines(), message));
  EXPECT_TRUE(contains(maintenanceLines(), message));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM MADI81"));
  EXPECT_EQ(lineAfter(maintenanceLines(), " *** ERROR RETURN FROM MADI81"), "     ERROR FLAG =  -3");
}

// A value that is not 0 in a field its command does not read stands out of its place (often one
// field to the right of where it belongs) and is refused with its columns and the rule; values
// in the fields a command reads, and zeros anywhere, pass.
TEST_F(CommandReader, AValueInAFieldTheCommandDoesNotReadIsRefused) {
  // The columns in a message follow from the field number. On a 12-value card field 3 is columns
  // 16-20 and field 10 is 51-60; on an 8-value card field 4 is columns 31-40. CPRI with {0, -1,
  // -1} has its third value outside the two fields it reads, hence 16-20.
  struct Case {
    std::string input;
    const char* message;  // "" for a deck that is read
  } cases[] = {
      {card12("CPRI", {-1, -1}), ""},
      {card12("CPRI", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ""},  // zeros are no values
      {card12("CPRI", {0, -1, -1}),
       "A value of CPRI stands in columns 16-20, which the command does not read."},
      {card8("PTOL", {0, 10., 5., 1.}),
       "A value of PTOL stands in columns 31-40, which the command does not read."},
      {card8("SAVE", {0, 0, 1.}), "A value of SAVE stands in columns 21-30, which the command"},
      {card12("EIGC", {4, 0, 0, 0, 0, 0, 0, 0, 1, 1}),
       "A value of EIGC stands in columns 51-60, which the command does not read."},
      {card12("EIGL", {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5.}), ""},
      {card12("EIGL", {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5., 1.}),
       "A value of EIGL stands in columns 71-80, which the command does not read."},
      {card12("EIGH", {2}) + card12("", {1}),
       "A value of EIGH stands in columns 6-10 of a continuation card, which the command does "
       "not read."},
      {card8("FRQL", {0, 1., 1., 2., 1., 0, 1., 3.}),
       "A value of FRQL stands in columns 71-80, which the command does not read."},
      {card12("LOHI", {1, 0, 2, 1, 1, 1, 0, 0, 0, 0, 1.}),
       "A value of LOHI stands in columns 61-70, which the command does not read."},
      {card12("LOHI", {1, 0, 2, 1, 1}) + card12("", {2, 0, 2, 1, 1}), ""},
      {card8("VAST", {0, 10, 0, 0, 0, 0, 1.}),
       "A value of VAST stands in columns 61-70, which the command does not read."},
      {card12("DHSP", {4096, 0, 0, 0, 0, 0, 0, 0, 0, 1000., 1.}),
       "A value of DHSP stands in columns 61-70, which the command does not read."},
      {card8("ODIS", {1, 1, 1, 1, 1, 1, 1, 1}) + card8("", {1, 1}), ""},
      {card8("ODIS", {1}) + card8("", {0, 0, 1.}),
       "A value of ODIS stands in columns 21-30 of a continuation card, which the command does "
       "not read."},
      {card8("ODIS", {1}) + card8("", {1}) + card8("", {1}),
       "ODIS takes one continuation card only."},
      {card12("CMAS", {0, 1}) + card12("", {1}), "CMAS takes no continuation card."},
      {card12("IDTY", {1}) + card12("DYMA", {1, 0, 0, 1}),
       "A value of DYMA stands in columns 21-25, which the command does not read."},
      {card12("IDTY", {1}) + card12("RCMS", {0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.}),
       "A value of RCMS stands in columns 71-80, which the command does not read."},
      {card12("IDTY", {1}) + card8("SELN", {0, 0, 1, 3, 4}) + card8("", {0, 5}), ""},
      {card12("IDTY", {1}) + card8("SELN", {0, 3}),
       "SELN reads its fields 3-8 (columns 21-80) only."},
      {card8("LOCS", {1, 0, 1, 0}), ""},
      {card8("LOCS", {1, 0, 1, 0, 1}), "LOCS reads its fields 1-4 (columns 6-40) only."},
      {card12("RSEL", {1, 1, 1, 1, 1, 1, 1, 1}), ""},
      {card12("IDTY", {1}) + card12("MOUT", {10, 0, 1, 0, 0, 0, 0, 0, 1, 1.}), ""},
      {card12("IDTY", {1}) + card12("MOUT", {10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1.}),
       "MOUT reads its fields 1-10 (columns 6-60) only."},
      {card12("RSEL", {1, 1, 1, 1, 1, 1, 1, 1, 1}),
       "A value of RSEL stands in columns 46-50, which the command does not read."},
      // Commands whose readers take every field stay as they were.
      {card12("RETR", {3, 3, 0, 0, 1, 2, 1, 2, 1, 2, 1, 2}) + card12("", {1, 2}), ""},
      {card8("LCOM", {1, 0, 1, 1, 2, 3, 4, 5}) + card8("", {0, 6, 7}), ""},
      // Lists whose continuation cards go on in columns 11-80: a value in columns 6-10 of one
      // is a value one field to the left of its place.
      {card8("LCOM", {1, 0, 1, 1, 2, 3, 4, 5}) + card8("", {6, 7}),
       "LCOM goes on in columns 11-80 of a continuation card: columns 6-10 are not read."},
      {card8("TILO", {1, 0, 1, 0., 1., 2., 3., 4.}) + card8("", {0, 5., 6.}), ""},
      {card8("TILO", {1, 0, 1, 0., 1., 2., 3., 4.}) + card8("", {5., 6.}),
       "A value of TILO stands in columns 6-10 of a continuation card, which the command does "
       "not read."},
      {card8("TOUT", {1, 0, 1, 0., 1., 2., 3., 4.}) + card8("", {5.}),
       "TOUT goes on in columns 11-80 of a continuation card"},
      {card8("FRLO", {1, 0, 1, 1., 2., 3., 4., 5.}) + card8("", {6.}),
       "FRLO goes on in columns 11-80 of a continuation card"},
      {card8("SCAL", {1, 0, 1, 1., 1., 1., 1., 1.}) + card8("", {0, 1., 1.}), ""},
      {card8("SCAL", {1, 0, 1, 1., 1., 1., 1., 1.}) + card8("", {1.}),
       "SCAL goes on in columns 11-80 of a continuation card"},
      {card8("HIST", {1, 0, 2, 1, 4, 1., 2., 0.}) + card8("", {0, 0.5}), ""},
      {card8("HIST", {1, 0, 1, 0., 1., 1., 0., 1.}) + card8("", {1., 0.}),
       "HIST goes on in columns 11-80 of a continuation card"},
      {card8("LCOM", {1, 0, 2, 1, 1, 4}), ""},  // a series: values 4-6
      {card12("IDTY", {1}) + card8("HYDM", {0, -5., 1025., 1., 0., 0., 0., 0.01}), ""},
      {card12("IDTY", {1}) + card8("HYDM", {1, -5., 1025.}),
       "A value of HYDM stands in columns 6-10, which the command does not read."},
      {card12("IDTY", {1}) + card8("RIGD", {1, 2, 0, 0, 0, 0, 1, 0}) + card8("", {0, 1., 2., 3., 0.5, 0.5}), ""},
      {card12("IDTY", {1}) + card8("RIGD", {1, 2, 0, 0, 0, 0, 1, 3.}),
       "RIGD reads its fields 1-7 (columns 6-70) only."},
      {card12("IDTY", {1}) + card8("RIGD", {1}) + card8("", {0, 1., 2., 3., 0.5, 0.5, 7.}),
       "A continuation card of RIGD holds its values in columns 11-60 only."},
      {card12("IDTY", {1}) + card8("RIGD", {1}) + card8("", {9.}),
       "A value of RIGD stands in columns 6-10 of a continuation card, which the command does not read."},
      {card12("IDTY", {1}) + card8("RIGD", {1}) + card8("", {0, 1.}) + card8("", {0, 1.}),
       "RIGD takes one continuation card only."},
      {card12("ELOP", {5, 0, 0, 2, 0, 0, 11}), ""},
      {card12("ELOP", {5, 1}), "ELOP reads its fields 1, 4 and 7 (columns 6-10, 21-25 and 36-40) only."},
      {card12("ELOP", {0, 0, 0, 0, 0, 0, 11, 1}),
       "A value of ELOP stands in columns 41-45, which the command does not read."},
      {card12("IDTY", {1}) + card12("ELOP", {0, 0, 0, 2, 1}),
       "A value of ELOP stands in columns 26-30, which the command does not read."},
      {card12("PARA", {1, 7, 9, 0, 3, 0, 0, 0, 1}), ""},
      {card12("PARA", {1, 0, 0, 0, 0, 0, 0, 0, 0, 1.}),
       "PARA reads its fields 1-9 (columns 6-50) only."},
  };
  // All decks run through one fixture, and each gets its own Z card here. A case can thus hold
  // just the cards it is about.
  for (const Case& c : cases) {
    const Int code = readCommands(c.input + "Z\n");
    // An empty message marks a deck that must be read without error.
    if (*c.message == 0) {
      EXPECT_EQ(code, 0) << c.input;
    } else {
      // The same fault gives a different code by place: kReaderRead in the global commands,
      // kReaderBlocks inside an IDTY block. A deck that starts with IDTY has its faulty card in
      // the block, so the first four letters decide which code is expected.
      EXPECT_EQ(code, c.input.rfind("IDTY", 0) == 0 ? kReaderBlocks : kReaderRead) << c.input;
      EXPECT_TRUE(contains(printLines(), c.message)) << c.input << "\n" << c.message;
    }
  }
}

TEST_F(CommandReader, LetterInANumericFieldNamesTheCard) {
  EXPECT_EQ(readCommands("HEAD t\nCMAS    0    x\nZ\n"), kReaderRead);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, " *** ERROR *** Reading Pelmox input file failed."));
  EXPECT_TRUE(contains(print, "Card      2 of PELMOX.INP:"));
  // The card is repeated in the line after its number. The leading blanks are part of the expected
  // text, so only the blanks at its end are dropped before the comparison.
  EXPECT_EQ(trimmed(lineAfter(print, "Card      2 of PELMOX.INP:")), "   CMAS    0    x");
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR *** Status from FORTRAN READ :  IOSTAT =616"));
}

TEST_F(CommandReader, ValueCardsEndAtColumn80) {
  // A CMAS value written one column too far right runs past column 80; read from columns 71-80
  // it was 0.1 for 1.0000E-10. The card is refused, held by the pre-scan or read after it.
  const std::string shifted = "CMAS    0    1" + std::string(57, ' ') + "1.0000E-10";
  ASSERT_EQ(shifted.size(), 81u);
  const std::string reason = "The card holds \"0\" after column 80, where its last field ends.";
  EXPECT_EQ(readCommands("HEAD t\n" + shifted + "\nZ\n"), kReaderRead);
  EXPECT_TRUE(contains(printLines(), reason));
  EXPECT_TRUE(contains(maintenanceLines(), "               " + reason));
  EXPECT_TRUE(contains(printLines(), "Card      2 of PELMOX.INP:"));
  std::string comments;
  // As many comment cards as the pre-scan holds push the faulty card to number 501, so that it is
  // read directly and not from the held cards. Both ways must give the same reason.
  for (Int k = 0; k < kHeldCards; ++k) comments += "COMM a comment\n";
  EXPECT_EQ(readCommands(comments + shifted + "\nZ\n"), kReaderRead);
  EXPECT_TRUE(contains(printLines(), reason));
  EXPECT_TRUE(contains(printLines(), "Card    501 of PELMOX.INP:"));
  // Blanks after column 80 and the text of a long HEAD line are no values.
  EXPECT_EQ(readCommands("HEAD " + std::string(85, 'x') + "\nCMAS    0    1" + std::string(70, ' ') + "\nZ\n"), 0);
}

TEST_F(CommandReader, TabsAreRefusedWithAClearMessage) {
  // A tab counts as one column however wide an editor shows it, so fields placed with tabs would
  // not stand where the user sees them.
  EXPECT_EQ(readCommands("CMAS\t0\nZ\n"), kReaderRead);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, "The card holds a tab character; place the fields with blanks."));
  EXPECT_TRUE(contains(print, "Card      1 of PELMOX.INP:"));
}

TEST_F(CommandReader, CrlfCardsReadAsCards) {
  // Without removal the carriage return of the first card would stand in column 15, inside the
  // second field (columns 11-15), as a character that is no number.
  ASSERT_EQ(readCommands("CMAS    0    1\r\nRETR    3\r\nZ\r\n"), 0);
  EXPECT_EQ(firstInstance("CMAS")[1], 1.0);
}

TEST_F(CommandReader, ContinuationOfNothingIsAnError) {
  struct Case {
    const char* input;
  } cases[] = {{"     1    2\nZ\n"},                 // before the first command
               {"DUMP    0\n     1\nZ\n"},          // after a card that stores nothing
               {"INAM pre/\n     1\nZ\n"}};
  // DUMP and INAM are known commands, but the reader acts on them at once and stores no instance.
  // A continuation card after them has nothing to add its values to, just as at the start of the
  // deck.
  for (const auto& c : cases) {
    EXPECT_EQ(readCommands(c.input), kReaderContinuation) << c.input;
    EXPECT_TRUE(contains(printLines(), " *** ERROR *** Continuation card without a command to continue."));
  }
}

TEST_F(CommandReader, CardsBeyondTheFirst500FailThePositionCheck) {
  std::string text;
  // Comment cards count as lines too: 499 of them put SAVE on the last place that passes and REST
  // on the first that fails.
  for (int i = 1; i <= 499; ++i) text += "COMM card " + std::to_string(i) + "\n";
  text += card8("SAVE", {0, 1});   // card 500: passes
  text += card8("REST", {0, 1});   // card 501: fails
  text += "Z\n";
  EXPECT_EQ(readCommands(text), kReaderMisplaced);
  const auto print = printLines();
  EXPECT_TRUE(contains(print, " *** ERROR     This card should have been among the first 500 lines of "
                              "analysis control data."));
  EXPECT_EQ(trimmed(lineAfter(print, "This card should have been among the first")),
            "                The command may be misinterpreted or ignored.");
  std::size_t warning = 0;
  while (warning < print.size() && print[warning].find("should have been") == std::string::npos) ++warning;
  // If the warning were the first line, print[warning - 1] would reach before the start of the
  // vector, so the test stops here in that case.
  ASSERT_GT(warning, 0u);
  // The expected line is the bare name without values: the card is refused, yet the user still
  // sees which one it was, directly above the warning.
  EXPECT_EQ(trimmed(print[warning - 1]), "   REST")
      << "the failing card's print line comes first";
  // The failure on card 501 does not undo what was stored before it: SAVE keeps its 8 values. A
  // caller that gets kReaderMisplaced therefore finds part of the deck in place.
  EXPECT_EQ(firstInstance("SAVE").size(), 8u) << "card 500 is stored";
  EXPECT_EQ(firstInstance("REST").size(), 0u) << "card 501 is not";
}

TEST_F(CommandReader, DumpSetsThePrintSwitches) {
  ASSERT_EQ(readCommands("DUMP    1    2    3    4    5    6    7    8    9   10   11   12   13   14   15\nZ\n"), 0);
  // Field k of the DUMP card goes to word 10 + k, so the 15 fields fill words 11 to 25. Giving
  // every field its own number shows a shift or a swap that equal values would hide.
  for (Int k = 1; k <= 15; ++k) EXPECT_EQ(safe.word(10 + k), k) << "word " << 10 + k;
  EXPECT_TRUE(contains(printLines(), "   DUMP    1.   2.   3."));
  // The card leaves no trace in the stored commands: CMAS, asked for as an example, is still not
  // given.
  Int found = 0, flag = 0;
  std::vector<Real> v(20);
  CARD80("CMAS", 0, 20, v, found, flag);
  EXPECT_EQ(found, 0) << "DUMP is not stored";
}

TEST_F(CommandReader, NameCommandsSetTheFileNames) {
  // INAM also sets the load prefix unless LNAM gave one, even when LNAM comes first, as in the
  // second case. A repeated RNAM replaces both words: the second one has no kind, so the F of the
  // first is gone and the results are UNFORMATTED again.
  struct Case {
    const char* input;
    const char* inputPrefix;
    const char* inputKind;
    const char* loadPrefix;
    const char* resultsPrefix;
    const char* resultsKind;
    const char* matrixKind;
  } cases[] = {
      {"INAM /data/run/ ZUF\nZ\n", "/data/run/", "FORMATTED", "/data/run/", "", "UNFORMATTED", "UNFORMATTED"},
      {"LNAM /load/\nINAM /in/ U\nZ\n", "/in/", "UNFORMATTED", "/load/", "", "UNFORMATTED", "UNFORMATTED"},
      {"RNAM /res/ F\nRNAM /other/\nZ\n", "", "FORMATTED", "", "/other/", "UNFORMATTED", "UNFORMATTED"},
      {"INAM    ZUN\nMNAM /m/ ZUF-U\nZ\n", "", "KELDAT", "", "", "UNFORMATTED", "UNFORMATTED"},
      {"MNAM /m/ ZUF-N\nRNAM /r/ D\nZ\n", "", "FORMATTED", "", "/r/", "KELDAT", "KELDAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // The names live in the global fnames, so a prefix or kind of the case before would still be
    // there without this reset.
    resetFileNames();
    ASSERT_EQ(readCommands(c.input), 0);
    EXPECT_EQ(trimmed(fnames.inputPrefix), c.inputPrefix);
    EXPECT_EQ(trimmed(fnames.inputKind), c.inputKind);
    EXPECT_EQ(trimmed(fnames.loadPrefix), c.loadPrefix);
    EXPECT_EQ(trimmed(fnames.resultsPrefix), c.resultsPrefix);
    EXPECT_EQ(trimmed(fnames.resultsKind), c.resultsKind);
    EXPECT_EQ(trimmed(fnames.matrixKind), c.matrixKind);
  }
}

TEST_F(CommandReader, OverlongNamesAreCutWithAWarning) {
  // MADN81 is called directly with strings of 12 characters, the length it cuts to. The 14 letters
  // of the name lose two.
  std::string name(12, ' '), kind(12, ' ');
  Int warning = 0;
  MADN81("INAM " + std::string(14, 'a') + " UNFORMATTED-TOO-LONG", name, kind, 0, warning);
  EXPECT_EQ(name, std::string(12, 'a'));
  EXPECT_EQ(warning, 2) << "the kind word was cut last";
  // The first 12 characters of the kind word would be UNFORMATTED with a hyphen. The hyphen is
  // gone as well, so what comes back is the kind itself and not just the cut word.
  EXPECT_EQ(trimmed(kind), "UNFORMATTED");
  const auto mnt = maintenanceLines();
  EXPECT_TRUE(contains(mnt, " *** WARNING Name specification is too long,"));
  EXPECT_TRUE(contains(mnt, " will be truncated after 12 characters."));
  EXPECT_TRUE(contains(mnt, " *** WARNING Format specification is too long,"));
}

TEST_F(CommandReader, IdtyBlocksAreAttachedToTheirSuperelements) {
  ASSERT_EQ(readCommands(card12("CMAS", {0, 1}) + card12("EIGL", {1}) + card8("LCOM", {1, 0, 1, 10}) +
                         card12("IDTY", {3}) + card12("EIGL", {7}) + card8("SELN", {0, 0, 1, 2}) +
                         "COMM inside the block\n" + card12("IDTY", {4}) + card12("IDTY", {5}) +
                         "PNOD a text command\nZ\n"),
            0);
  // Three blocks are given but only type 3 holds a stored command: type 4 is empty and type 5 has
  // nothing but a text command. Word 1 is the number of blocks, and from word 2 on each block has
  // a pair of words, its type and its address.
  EXPECT_EQ(ICDR00(72, 1), 1) << "blocks without stored commands are not counted";
  EXPECT_EQ(ICDR00(72, 2), 3);
  // Superelement 2 of type 3 and superelement 3 of type 4, their MPLCD blocks at 100 and 200.
  for (auto [ielt, mplcd, type] : {std::array<Int, 3>{2, 100, 3}, std::array<Int, 3>{3, 200, 4}}) {
    // Record 11 has 14 words per superelement, and the MPLCD address is the last but one: word 27
    // for superelement 2 and word 41 for superelement 3. It must be written before the lookups by
    // IELT can find the attached block. SCMP82 returns 0 for type 4 as well, which has no block.
    Int ip = ielt * 14 - 1;
    SCDW00(11, ip, mplcd);
    Int flag = -1;
    SCMP82(mplcd, type, flag);
    EXPECT_EQ(flag, 0);
  }
  // The type is negated once the block is attached, and that sign is the only mark of a taken
  // pair.
  EXPECT_EQ(ICDR00(72, 2), -3) << "a block is taken once";
  EXPECT_EQ(firstInstance("EIGL", 2)[0], 7.0) << "the block of type 3";
  EXPECT_EQ(firstInstance("EIGL", 0)[0], 1.0) << "the command of the whole analysis";
  // For EIGL a superelement without a block does not fall back on the global command, although one
  // is stored. CARI80 does fall back for LCOM further down, so the two lookups must not be treated
  // alike.
  EXPECT_TRUE(firstInstance("EIGL", 3).empty()) << "type 4 has no block: not given";
  Int flagU = 99;
  CARU80("EIGL", 2, 1, 8.0, flagU);
  EXPECT_EQ(flagU, 0);
  Real value = 0;
  CARF80("EIGL", 2, 1, value, flagU);
  EXPECT_EQ(value, 8.0) << "the block's EIGL was overwritten";
  EXPECT_EQ(firstInstance("EIGL", 0)[0], 1.0) << "the global EIGL was not";
  // The answers differ by whether a block exists. Superelement 2 has one that lacks MOUT, which is
  // reported with -5; superelement 3 has none, and the call returns 0 without storing anything.
  CARU80("MOUT", 2, 1, 1.0, flagU);
  EXPECT_EQ(flagU, -5) << "a block without MOUT: the command was not given";
  CARU80("MOUT", 3, 1, 1.0, flagU);
  EXPECT_EQ(flagU, 0) << "no block at all: nothing to overwrite, quietly";
  std::vector<Real> list(20);
  Int length = 0, flag = 0;
  Real par = 0;
  CARI80("LCOM", 1, 3, 20, list, length, par, flag);
  EXPECT_EQ(flag, 0) << "without a block CARI80 uses the global command";
  EXPECT_EQ(length, 1);
  CARI80("LCOM", 1, 2, 20, list, length, par, flag);
  EXPECT_EQ(flag, -3) << "with a block only TILO is accepted";
  // A further superelement of type 3, with its MPLCD at 300, gets no block because the pair is
  // already taken. Word 72 after the MPLCD address holds the attached block, and 0 there means
  // none.
  SCMP82(300, 3, flag);
  Int ip = 300 + 72;
  // The word starts at -1, so the 0 is known to come from the record.
  Int word = -1;
  NCDR01(12, ip, 1, &word);
  EXPECT_EQ(word, 0) << "the pair of type 3 was taken already";
}

// A superelement loaded from another process's save file is given this run's IDTY block of its
// type: the block SCMP82 attaches, whether SCMP82 took the pair already or not, and never
// marking it; 0 for a type without a block.
TEST_F(CommandReader, IdtyBlockOfATypeIsFoundTakenOrNot) {
  ASSERT_EQ(readCommands(card12("IDTY", {3}) + card12("EIGL", {7}) + card12("IDTY", {5}) +
                         card12("EIGL", {2}) + "Z\n"),
            0);
  ASSERT_EQ(ICDR00(72, 1), 2);
  // The pairs follow each other: words 2 and 3 belong to type 3, words 4 and 5 to type 5. The
  // addresses must grow in the order of the blocks, which rules out both pairs pointing at one
  // block.
  const Int block3 = ICDR00(72, 3), block5 = ICDR00(72, 5);
  ASSERT_GT(block3, 0);
  ASSERT_GT(block5, block3);
  const struct {
    Int type, expected;
  } cases[] = {{3, block3}, {5, block5}, {4, 0}, {0, 0}, {-3, 0}};
  // Type 4 has no block, and 0 and -3 are no types. The value -3 matters because a taken pair
  // stores its type in just that form; it must not be accepted as a type to look for.
  for (const auto& c : cases) EXPECT_EQ(idtyBlockOfType(c.type), c.expected) << "type " << c.type;
  EXPECT_EQ(ICDR00(72, 2), 3) << "the lookup takes no pair";
  Int flag = -1;
  SCMP82(100, 3, flag);
  ASSERT_EQ(flag, 0);
  EXPECT_EQ(ICDR00(12, 100 + 72), block3) << "SCMP82 attaches the same block";
  // By now the pair holds -3 in place of 3, so the lookup has to recognise the type whatever its
  // sign.
  EXPECT_EQ(idtyBlockOfType(3), block3) << "a taken pair is found too";
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(CommandReader, SecondIdtyBlockOfATypeIsAnError) {
  // The types decide, not the contents: both blocks hold one valid EIGL card, and the second is
  // refused because a superelement of type 3 could not be given two blocks.
  EXPECT_EQ(readCommands(card12("IDTY", {3}) + card12("EIGL", {1}) + card12("IDTY", {3}) +
                         card12("EIGL", {2}) + "Z\n"),
            kReaderBlocks);
  EXPECT_TRUE(contains(printLines(),
                       " *** ERROR *** A second IDTY block for superelement type       3 is not allowed."));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM MADT81"));
}

TEST_F(CommandReader, IdtyBlocksRejectReaderWordsAndContinuationsOfNothing) {
  // HEAD is valid in the global commands but is unknown inside a block, unlike COMM, which a block
  // may hold. The second deck starts its block with a continuation card; that gives kReaderBlocks
  // and not the kReaderContinuation of the global commands.
  EXPECT_EQ(readCommands(card12("IDTY", {3}) + "HEAD not in a block\nZ\n"), kReaderBlocks);
  EXPECT_TRUE(contains(printLines(), "Unknown record identification :         HEAD"));
  EXPECT_EQ(readCommands(card12("IDTY", {3}) + card12("", {1}) + "Z\n"), kReaderBlocks);
}

TEST_F(CommandReader, ContinuationFileOfTheTopSuperelement) {
  // The number on the ITOP card makes the file name: 12 gives S12.FEM. The stream is a temporary,
  // so the file is written and closed at the end of this statement, before the reader opens it.
  std::ofstream(folder / "S12.FEM") << card12("RETR", {3}) << card8("SAVE", {0, 1}) << "Z\n";
  EXPECT_EQ(readCommands(card12("ITOP", {12}) + card12("CMAS", {0, 1}) + "Z\n"), kReaderMisplaced)
      << "SAVE in the continuation file fails the position check";
  Int ipar = 0, flag = 0;
  // RETR stands before SAVE in the file and is stored although the reading ends with an error.
  // SAVE fails as the second card of a short file, so being early in that file does not help it.
  DINP80(5, 1, ipar, flag);
  EXPECT_EQ(ipar, 3) << "RETR was read from S12.FEM";
  const auto print = printLines();
  EXPECT_TRUE(contains(print, "  PRINTOUT OF DATA GIVEN IN THE FILE S12.FEM"));
  EXPECT_TRUE(contains(print, "This card should have been among the first 500"));
}

TEST_F(CommandReader, ContinuationFileUnderTheLoadPrefixOrNone) {
  // The file exists only in the subfolder, so it is found only if the prefix of the LNAM card is
  // put before S1.FEM.
  std::filesystem::create_directory(folder / "loads");
  std::ofstream(folder / "loads" / "S1.FEM") << card12("RETR", {4}) << "Z\n";
  ASSERT_EQ(readCommands("LNAM loads/\n" + card12("ITOP", {1}) + "Z\n"), 0);
  Int ipar = 0, flag = 0;
  DINP80(5, 1, ipar, flag);
  EXPECT_EQ(ipar, 4) << "found under the load-file prefix";
  // A missing file is no error: an ITOP number may be given without further commands. The 0 on the
  // next card likewise reads no file and returns 0.
  ASSERT_EQ(readCommands(card12("ITOP", {7}) + "Z\n"), 0) << "no S7.FEM: the direct input only";
  ASSERT_EQ(readCommands(card12("ITOP", {0}) + "Z\n"), 0);
}

TEST_F(CommandReader, SecondSetOfIdtyBlocksIsAnError) {
  // The two blocks have different types, 4 in the file and 3 in the direct input, so this is not
  // the duplicate type refused elsewhere. IDTY blocks in both places are refused as such, with
  // their own code kReaderIdty.
  std::ofstream(folder / "S1.FEM") << card12("IDTY", {4}) << card12("EIGL", {2}) << "Z\n";
  EXPECT_EQ(readCommands(card12("ITOP", {1}) + card12("IDTY", {3}) + card12("EIGL", {1}) + "Z\n"),
            kReaderIdty);
  EXPECT_TRUE(contains(printLines(), " *** ERROR *** A second set of IDTY blocks is not allowed:"));
}

TEST_F(CommandReader, ScratchAreaLimit) {
  // One record of the scratch area is set aside, and each card takes one of the rest. The loop
  // tries the last number of cards that fits and the first that does not.
  const Int limit = (kScratchWords - kScratchRecord) / kScratchRecord;  // 76922 cards
  for (Int cards : {limit, limit + 1}) {
    std::string text;
    text.reserve(std::size_t(cards) * 11);
    for (Int i = 0; i < cards; ++i) text += "RETR    1\n";
    text += "Z\n";
    // The steps are called one by one so that the flag of MADI81 itself can be checked. The
    // pre-scan has to come first, because it fills the held cards that MADI81 is given.
    openInput(text);
    prescan();
    Int ipmadi = 0, flag = 0;
    std::string prefix(75, ' ');
    MADI81(ipmadi, prefix, kHeldCards, cardStore.cards, 1, flag);
    if (cards == limit) {
      EXPECT_EQ(flag, 0) << "76922 cards fit";
      // Word 15 is the third word of slot 5, the number of words stored for RETR. Each card is an
      // instance of 12 values and a count, hence 13 words per card.
      EXPECT_EQ(ICDR00(56, 15), cards * 13);
    } else {
      EXPECT_EQ(flag, kReaderFull) << "one card more is refused";
      EXPECT_TRUE(contains(printLines(), "More cards of analysis control data than the reader can store"));
    }
  }
}

TEST_F(CommandReader, SplitAndMatrixRunsReplaceSaveAndRest) {
  // Mode 1 stores {3, 1} for SAVE and {3, 0} for REST, and mode 3 stores {0, 1} and {0, 0},
  // whatever the SAVE card says. In mode 0 the card's own 7 and 8 stay, and REST, which is not in
  // the deck, stays absent.
  struct Case {
    Int mode;
    std::vector<Real> save, rest;
  } cases[] = {{1, {3, 1}, {3, 0}}, {3, {0, 1}, {0, 0}}, {0, {7, 8}, {}}};
  for (const auto& c : cases) {
    // The mode has to be set before the cards are read, since the replacement is part of the
    // reading.
    SPLT00("PUT", "", Int(c.mode));
    ASSERT_EQ(readCommands(card8("SAVE", {7, 8}) + "Z\n"), 0);
    auto save = firstInstance("SAVE");
    // A SAVE card stores all 8 fields of its format, while the replacements have just 2 values.
    // The cut applies to mode 0 only, so that in the other modes the length is compared as well.
    if (c.mode == 0) save.resize(2);
    EXPECT_EQ(save, c.save) << "mode " << c.mode;
    EXPECT_EQ(firstInstance("REST"), c.rest) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace pelmox::testing
