// Tests of the date texts, date-form conversions, day numbers and interval clocks. The clock
// is fixed (FixedClock), so nothing depends on the time of day or the machine's speed.
// Day numbers are checked against the Julian day of 1 January 2000 (2451545, the J2000
// epoch) and against day counts of the calendar (leap years).
#include "shell/dates_and_clocks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.hpp"

namespace pelmox {
namespace {

// Each test sets the now, cpu and wall fields of a FixedClock that stands in as the global clock,
// calls a routine and compares the exact text or number. Output strings start full of '#', so a
// blanked text differs from one that was never written. The form conversions and day numbers take
// all their input as arguments, so their tests run as plain TEST cases without this fixture.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixed_ = std::make_shared<FixedClock>();
    // The fixture keeps its own pointer to the same clock object, so a later change of fixed_->now
    // reaches the routines without another setClock.
    setClock(fixed_);
    // The wall-clock origin outlives a single test. Unless it is cleared here, the first
    // WallTimeDelta of a test would measure from an origin set earlier instead of giving 0.
    resetWallClockOrigin();
  }
  void TearDown() override {
    setClock(nullptr);
    // Clears an origin taken from the fixed wall time, so that later code does not count from it.
    resetWallClockOrigin();
  }
  std::shared_ptr<FixedClock> fixed_;
};

TEST_F(DatesTest, CurrentDateAndTimeTexts) {
  // Hour, minute and second have one digit each, which makes the zero filling visible. The last
  // field, 999, must not round the second up: the time text still ends in 03.
  fixed_->now = LocalDateTime{2008, 11, 20, 9, 5, 3, 999};
  std::string d8(8, '#'), d10(10, '#'), d6(6, '#');
  DATTIM(d8);
  EXPECT_EQ(d8, "20081120");
  DATTIM(d10);
  EXPECT_EQ(d10, "20081120  ");
  // A short output cuts the text from the right, so six characters keep year and month. DATTXT
  // below differs: it blanks an output that cannot hold all 11 characters.
  DATGET(d6);
  EXPECT_EQ(d6, "200811");

  std::string l11(11, '#'), l14(14, '#'), l10(10, '#');
  DATTXT(l11);
  EXPECT_EQ(l11, "20-NOV-2008");
  DATTXT(l14);
  EXPECT_EQ(l14, "20-NOV-2008   ");
  DATTXT(l10);
  EXPECT_EQ(l10, "          ") << "too short for the long form: blank";

  std::string t10(10, '#'), t8(8, '#');
  TIMTXT(t10);
  EXPECT_EQ(t10, "09:05:03  ");
  fixed_->now = LocalDateTime{2008, 1, 2, 23, 59, 59, 0};
  TIMTXT(t8);
  EXPECT_EQ(t8, "23:59:59");
  // l11 still holds 20-NOV-2008 from above, so a match proves that the text was written anew, here
  // with a zero-filled day.
  DATTXT(l11);
  EXPECT_EQ(l11, "02-JAN-2008");
}

TEST(Dates, DatfrmConvertsBetweenForms) {
  struct Case {
    std::string input;
    // The form of the input sets the direction, and the length only has to be large enough. Ten
    // characters take 20080105 plus two blanks, but refuse 20-NOV-2008, which needs 11.
    std::size_t outLen;
    std::string expected;  // "" when the output must stay untouched
  };
  const Case cases[] = {
      {"20081120", 11, "20-NOV-2008"},
      {"20-NOV-2008", 8, "20081120"},
      {" 5-NOV-2008", 8, "20081105"},  // blank first day digit becomes 0
      {"05-JAN-2008", 10, "20080105  "},
      {"31-DEC-99", 6, "991231"},
      {"991231", 9, "31-DEC-99"},
      {"20081120    ", 11, "20-NOV-2008"},
      {"20081120 REST", 11, "20-NOV-2008"},  // cut at the blank after the date
      {"20081120", 14, "20-NOV-2008   "},
      {"20081120", 10, ""},     // output too short for the long form
      {"20-NOV-2008", 7, ""},   // output too short for the short form
      {"20081320", 11, ""},     // month 13
      {"20080020", 11, ""},     // month 0
      {"2008XX20", 11, ""},     // month not a number
      {"20-XYZ-2008", 8, ""},   // no such month
      {"2008112", 11, ""},      // length 7: no form
      {"", 11, ""},
  };
  for (const Case& c : cases) {
    std::string out(c.outLen, '#');
    DATFRM(c.input, out);
    // An empty expected text stands for refused input: the '#' filling must survive, so neither
    // blanks nor a half-written date pass.
    const std::string expected = c.expected.empty() ? std::string(c.outLen, '#') : c.expected;
    EXPECT_EQ(out, expected) << "DATFRM of \"" << c.input << "\" into " << c.outLen;
  }
}

TEST(Dates, DatfrmRoundTripsEveryMonth) {
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 1; m <= 12; ++m) {
    // Builds the eight-digit form with a two-digit month: m = 3 gives 20110317, whose long form
    // must be 17-MAR-2011.
    const std::string shortDate = "2011" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "17";
    std::string longDate(11, ' '), back(8, ' ');
    DATFRM(shortDate, longDate);
    EXPECT_EQ(longDate, std::string("17-") + months[m - 1] + "-2011") << "month " << m;
    // Feeds the result of the first conversion back, so an error in a month name shows up in one
    // direction or the other.
    DATFRM(longDate, back);
    EXPECT_EQ(back, shortDate) << "month " << m;
  }
}

TEST(Dates, DatopsResults) {
  struct Case {
    // For DIF the result is date minus second, in days. From 20080228 to 01-MAR-2008 it is 2,
    // because 29 February lies between.
    std::string op, date, second;
    Int4 result;
  };
  // The value for 20080302 can be derived by hand: 2451545 plus 2922 days for the years 2000 to
  // 2007, plus 31 + 29 + 1 days, is 2454528. The value -1 occurs both as a true difference and as
  // the answer to refused input.
  const Case cases[] = {
      {"JULIAN", "20000101", "", 2451545},
      {"JULIAN", "01-JAN-2000", "", 2451545},
      {"julian", "01-jan-2000", "", 2451545},
      {"DIF", "01-MAR-2008", "20080228", 2},     // 2008 is a leap year
      {"DIF", "01-MAR-2009", "20090228", 1},
      {"DIF", "20090101", "01-JAN-2008", 366},
      {"DIF", "20100101", "20090101", 365},
      {"DIF", "20000101", "20000102", -1},
      {"JULIAN", "20080231", "", 2454528},       // 31 February counts as 2 March
      {"JULIAN", "20080302", "", 2454528},
      {"FORMAT", "20081120", "", 1},
      {"FORMAT", "20-NOV-2008", "", 2},
      {"FORMAT", " 5-NOV-2008", "", 2},
      {"FORMAT", "20081120   ", "", 1},
      {"JULIAN", "20081320", "", -1},            // month 13
      {"JULIAN", "20080132", "", -1},            // day 32
      {"JULIAN", "20080100", "", -1},            // day 0
      {"JULIAN", "20-XYZ-2008", "", -1},
      {"JULIAN", "2008112", "", -1},
      {"JULIAN", "2008AB20", "", -1},
      {"DIF", "20081120", "garbage", -1},
      {"WEEKDAY", "20081120", "", -1},
      {"JULIAN  X", "20081120", "", -1},      // the operation is compared in full
      {"JULIAN   ", "20000101", "", 2451545},
  };
  for (const Case& c : cases) {
    // The third argument is read by DIF but written by LONG and SHORT, so DATOPS needs a
    // modifiable string and gets a copy. Operations without a second date get blanks.
    std::string second = c.second.empty() ? std::string(12, ' ') : c.second;
    // No case expects 12345, so a result that is never set fails the comparison.
    Int4 result = 12345;
    DATOPS(c.op, c.date, second, result);
    EXPECT_EQ(result, c.result) << c.op << " of \"" << c.date << "\" and \"" << c.second << "\"";
  }
}

TEST(Dates, DatopsWritesLongAndShortForms) {
  struct Case {
    std::string op, date;
    std::size_t outLen;
    // LONG and SHORT report 0 when the text was written and -1 when the output is too short or the
    // date is unreadable; in the latter cases the output keeps its filling.
    Int4 result;
    std::string out;  // "" when untouched
  };
  const Case cases[] = {
      {"LONG", "20081105", 11, 0, "05-NOV-2008"},
      {"LONG", " 5-nov-2008", 13, 0, "05-NOV-2008  "},
      {"LONG", "20081105", 10, -1, ""},
      {"SHORT", "05-NOV-2008", 8, 0, "20081105"},
      {"SHORT", "20081105", 9, 0, "20081105 "},
      {"SHORT", "05-NOV-2008", 7, -1, ""},
      {"SHORT", "05-NOX-2008", 8, -1, ""},
  };
  for (const Case& c : cases) {
    std::string out(c.outLen, '#');
    const std::string date = c.date;
    Int4 result = 12345;
    DATOPS(c.op, date, out, result);
    EXPECT_EQ(result, c.result) << c.op << " of " << c.date << " into " << c.outLen;
    EXPECT_EQ(out, c.out.empty() ? std::string(c.outLen, '#') : c.out)
        << c.op << " of " << c.date << " into " << c.outLen;
  }
}

TEST_F(DatesTest, CpuhunGivesProcessorTimeOfAStep) {
  fixed_->cpu = 1.5;
  // CPUHUN uses its argument in both directions: it subtracts the value passed in. Starting from 0
  // gives 150, and passing 150 back at 4.25 s gives 425 - 150 = 275.
  Int4 v = 0;
  CPUHUN(v);
  EXPECT_EQ(v, 150);
  fixed_->cpu = 4.25;
  CPUHUN(v);
  EXPECT_EQ(v, 275) << "4.25 s - 1.50 s in hundredths";
}

TEST_F(DatesTest, WallTimeDeltaCountsWholeSecondsFromFirstCall) {
  fixed_->wall = 1.0e9 + 0.2;
  Int4 v = 0;
  WallTimeDelta(v);
  EXPECT_EQ(v, 0) << "first call sets the origin";
  fixed_->wall = 1.0e9 + 0.9;
  Int4 w = 0;
  WallTimeDelta(w);
  EXPECT_EQ(w, 0) << "same second";
  // Seconds are cut to whole numbers before the subtraction. From 0.2 to 3.1 only 2.9 s pass, yet
  // the result is 3 - 0 = 3 s, or 300 hundredths.
  fixed_->wall = 1.0e9 + 3.1;
  Int4 x = 0;
  WallTimeDelta(x);
  EXPECT_EQ(x, 300);
  Int4 y = 100;
  WallTimeDelta(y);
  EXPECT_EQ(y, 200) << "the value passed is subtracted";

  // The fixed wall time stays at 3.1 s past the start, so the 0 below can only come from a new
  // origin; the old one would give 300.
  resetWallClockOrigin();
  Int4 z = 0;
  WallTimeDelta(z);
  EXPECT_EQ(z, 0) << "after a reset the next call is the origin";
}

}  // namespace
}  // namespace pelmox
