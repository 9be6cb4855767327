// Tests of the edit-descriptor format engine: compilation and its refusals, the output of every
// descriptor (expected fields worked out by hand from the edit rules, and digits checked
// against the C library's correctly rounded printf), record structure with groups, reversion
// and termination, input conversion with implied decimals and exponent forms, statuses, and
// bit-exact round trips of doubles and floats.
#include "platform/format_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/io_status.hpp"

namespace pelmox {
namespace {

// Compiles FMT (expecting success) and writes ITEMS; the records, and the status in STATUS.
std::vector<std::string> writeWith(std::string_view fmt, std::vector<FmtItem> items,
                                   int* status = nullptr) {
  Format f;
  EXPECT_EQ(f.compile(fmt), 0) << fmt;
  std::vector<std::string> out;
  const int s = f.write(items, out);
  // A test that expects a run-time failure passes STATUS and checks it itself; without the pointer
  // a non-zero status fails the test here. A compile failure is reported in both cases.
  if (status != nullptr) *status = s;
  else EXPECT_EQ(s, 0) << fmt;
  return out;
}

// The one record written by FMT with one item.
std::string one(std::string_view fmt, FmtItem item) {
  const auto recs = writeWith(fmt, {item});
  // A wrong number of records becomes a text such as "<2 records>", so the caller's comparison
  // fails with a readable message instead of indexing an empty vector.
  return recs.size() == 1 ? recs[0] : "<" + std::to_string(recs.size()) + " records>";
}

// Reads ITEMS with FMT from RECORDS; the status.
int readFrom(std::string_view fmt, std::vector<std::string> records, std::vector<FmtItem> items) {
  Format f;
  EXPECT_EQ(f.compile(fmt), 0) << fmt;
  // NEXT counts the records handed out. The engine pulls one record per call, and the first call
  // past the end returns false, which the tests below expect to surface as kEndOfFile. The items
  // refer to the caller's variables, so values read show up there although ITEMS is passed by
  // value.
  std::size_t next = 0;
  return f.read(
      [&](std::string& rec) {
        if (next == records.size()) return false;
        rec = records[next++];
        return true;
      },
      items);
}

// Bit pattern in hexadecimal. It tells -0.0 from 0.0, which == does not, and names a failing value
// exactly in messages. The copy through memcpy avoids reading a double through an integer pointer,
// which the language does not allow.
std::string bitsOf(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, 8);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(u));
  return buf;
}

// ------------------------------------------------------------------------------------------
// Compilation

TEST(FormatCompile, RefusesMalformedTexts) {
  // Some refusals rest on how the text is scanned. In ('it''s) the doubled quote stands for one
  // quote inside the literal, so the literal is still open at the end. Counts above 100000 are
  // refused, and so are nested counts whose product is too large: 100000 times 100000 passes of I5
  // would be 10**10 steps.
  const char* bad[] = {
      "(E12",        // missing bracket
      "(Q5)",        // no such descriptor
      "((",          // unbalanced
      "(I5",         "I5",          "",        "   ",
      "('abc)",      // unterminated quotes
      "(\"abc)",     "('it''s)",
      "(I0)",        // width 0
      "(E0.3)",      "(A0)",        "(F0.2)",
      "(F10)",       // F, E, D, G need .d
      "(E12.)",      "(E12.3E)X",   "(D12)",
      "(I5.6)",      // more minimum digits than the width
      "(I5,)",       "(,I5)",       "(I5,,I5)", "(I5))",     "(I5)x",
      "(3)",         "(3:)",        "(2'ab')", "(T0)",      "(T)",       "(TL)",
      "(0X)",        "(0I5)",       "(100001I5)", "(100001X)", "(B)",       "(BQ)",
      "(5Habc)",     // Hollerith count runs past the end
      "(+I5)",       "(1.5P)",      "(L5)",
      "(100000(100000(I5)))",  // more steps than any record needs
      "(99999999999I5)",
  };
  for (const char* text : bad) {
    Format f;
    EXPECT_EQ(f.compile(text), ios::kFormatSyntax) << "text: " << text;
    std::vector<std::string> out;
    Int v = 1;
    std::vector<FmtItem> items{FmtItem(v)};
    // The failed compilation stays recorded in the object: a later write returns the same status
    // and produces no record, so a caller that ignored the result of compile still gets an error.
    EXPECT_EQ(f.write(items, out), ios::kFormatSyntax) << "text: " << text;
    EXPECT_TRUE(out.empty()) << "text: " << text;
  }
}

TEST(FormatCompile, AcceptsBlanksLowerCaseAndOptionalCommas) {
  const double v[2] = {2.5, -1.0e-3};
  const std::vector<FmtItem> items{FmtItem(v[0]), FmtItem(v[1])};
  const std::string expect = "   2.50000E+00  -1.00000E-03";
  // Blanks outside literals carry no meaning, even inside a number: "1 4 . 5" is 14.5. No comma is
  // needed after 1P, and the scale factor holds for the following descriptors too, so the second
  // E14.5 of the fourth text is also written with one digit before the point.
  const char* same[] = {"(1P,2E14.5)", "( 1 P , 2 E 1 4 . 5 )", "(1p2e14.5)", "(1PE14.5,E14.5)",
                        "(1P 2E14.5)", "  (1P,2E14.5)  "};
  for (const char* text : same) {
    const auto recs = writeWith(text, items);
    ASSERT_EQ(recs.size(), 1u) << text;
    EXPECT_EQ(recs[0], expect) << "text: " << text;
  }
}

TEST(FormatCompile, NestingAndRepeatLimits) {
  // The outermost bracket pair counts as a level, so 20 pairs around I2 are the deepest text
  // accepted and 21 are refused.
  std::string ok = std::string(20, '(') + "I2" + std::string(20, ')');
  std::string deep = std::string(21, '(') + "I2" + std::string(21, ')');
  EXPECT_EQ(Format().compile(ok), 0);
  EXPECT_EQ(Format().compile(deep), ios::kFormatSyntax);
  EXPECT_EQ(Format().compile("(100000I5)"), 0);
  EXPECT_EQ(Format().compile("(100001I5)"), ios::kFormatSyntax);
  // A format without any data descriptor compiles. Whether it can serve the items is known only
  // when it runs, and a write with items left over then fails.
  EXPECT_EQ(Format().compile("()"), 0);
  EXPECT_EQ(Format().compile("(1P)"), 0);
  EXPECT_EQ(Format().compile("(-2P,E12.3)"), 0);
  EXPECT_EQ(Format().compile("(3/,:,BN,BZ,SP,SS,S,T5,TL2,TR3,2X,X)"), 0);
}

TEST(FormatCompile, UncompiledFormatReportsSyntaxError) {
  Format f;
  std::vector<std::string> out;
  // A default-constructed Format starts with the syntax status rather than 0, so using one before
  // compile is reported like a malformed text.
  EXPECT_EQ(f.status(), ios::kFormatSyntax);
  EXPECT_EQ(f.write({}, out), ios::kFormatSyntax);
  EXPECT_TRUE(out.empty());
}

// Random texts built from format tokens (and some single characters): compile never crashes,
// and whatever compiles writes and reads without crashing or hanging.
TEST(FormatCompile, RandomTextsNeverCrash) {
  // Brackets and commas are listed several times so that more of the random texts come out well
  // formed. The large counts and tab positions, such as 99999( and T100000, push towards the
  // limits on steps and record length.
  const char* tokens[] = {"(", "(", ")", ")", ")", ",", ",", ",", "/", ":", "I5", "I3.2", "E12.4",
                          "1PE9.2", "F6.2", "D10.3", "G10.3", "G9.2E3", "A", "A3", "2X", "X",
                          "T3", "TL2", "TR4", "3(", "2(", "99999(", "'a''b'", "\"q\"", "2Hxy",
                          "-1P", "2P", "BZ", "BN", "SP", "S", "E0.2", "I", "Q", "'", "9",
                          ".", "E", " ", "100000X", "T100000", "F0.0", "EN9.2"};
  const int nTokens = static_cast<int>(sizeof(tokens) / sizeof(tokens[0]));
  // The fixed seed repeats the same texts from run to run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> len(0, 12), pick(0, nTokens - 1);
  Int i = 7;
  Real r = -1.5e-7;
  Real4 r4 = 3.0e20f;
  std::string t = "abc";
  int compiled = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    // The outer brackets are always supplied, since a text without them is refused at once. A
    // length of 0 gives "()", which compiles.
    std::string text = "(";
    const int n = len(rng);
    for (int k = 0; k < n; ++k) text += tokens[pick(rng)];
    text += ")";
    Format f;
    const int s = f.compile(text);
    ASSERT_TRUE(s == 0 || s == ios::kFormatSyntax) << text;
    if (s != 0) continue;
    ++compiled;
    // The same four variables are written and then read into, so later trials write whatever
    // earlier ones stored. Their order is fixed while the descriptors are random, which makes a
    // type mismatch an ordinary outcome here.
    std::vector<FmtItem> items{FmtItem(i), FmtItem(r), FmtItem(t), FmtItem(r4)};
    std::vector<std::string> out;
    const int ws = f.write(items, out);
    // A text that compiled can still end in a syntax status when the part it reverts to has no
    // data descriptor, and in an overflow when tabs, blanks or repeats make too much output.
    EXPECT_TRUE(ws == 0 || ws == ios::kFormatTypeMismatch || ws == ios::kFormatSyntax ||
                ws == ios::kRecordOverflow)
        << text << " status " << ws;
    int given = 0;
    const int rs = f.read(
        [&](std::string& rec) {
          rec = " 12 3.5E1 xyz";
          // Three records are supplied and then the input ends, so a format that keeps asking for
          // records, for instance through slashes, has to come to a stop with kEndOfFile.
          return given++ < 3;
        },
        items);
    EXPECT_TRUE(rs == 0 || rs == ios::kEndOfFile || rs == ios::kFormatTypeMismatch ||
                rs == ios::kFormatSyntax || rs == ios::kInvalidNumber || rs == ios::kInputOverflow)
        << text << " status " << rs;
  }
  EXPECT_GT(compiled, 2000);  // the trial exercised the interpreter, not only the parser
}

// ------------------------------------------------------------------------------------------
// Output of single fields

TEST(FormatWrite, IntegerFields) {
  // In Iw.m the m is the least number of digits: 7 under I5.3 becomes 007, while 0 under I4.0 has
  // no digits at all and leaves a blank field. The sign needs its own column, so -5 under I4.4
  // wants five and gives stars. A field too narrow is filled with stars and is not an error.
  struct Case {
    const char* fmt;
    Int value;
    const char* expected;
  } cases[] = {
      {"(I5)", 42, "   42"},       {"(I5)", -42, "  -42"},      {"(I3)", 1234, "***"},
      {"(I3)", -99, "-99"},        {"(I2)", -10, "**"},         {"(I5.3)", 7, "  007"},
      {"(I5.3)", -7, " -007"},     {"(I4.0)", 0, "    "},       {"(I4.0)", 3, "   3"},
      {"(I4.4)", -5, "****"},      {"(I1)", 0, "0"},            {"(SP,I4)", 5, "  +5"},
      {"(SP,I4,SS,I2)", 5, "  +5"}, {"(i4)", 5, "   5"},
      {"(I20)", std::numeric_limits<Int>::min(), "-9223372036854775808"},
      {"(I19)", std::numeric_limits<Int>::max(), "9223372036854775807"},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(c.value)), c.expected) << c.fmt << " of " << c.value;
  // Spelled as a difference because 2147483648 alone does not fit in an int, so the minus sign
  // would be applied to a wider type.
  Int4 small = -2147483647 - 1;
  EXPECT_EQ(one("(I12)", FmtItem(small)), " -2147483648");
}

TEST(FormatWrite, FixedFields) {
  // Expected fields by hand from the exact binary value (decimal expansions in comments).
  struct Case {
    // Rounding starts from the exact binary value, not from the decimal text in the source, so
    // 2.675 gives 2.67 and 0.135 gives 0.14. The sign survives when the digits round to zero:
    // -0.01 under F5.1 is -0.0. The zero before the point is dropped only when the width lacks
    // room for it.
    const char* fmt;
    double value;
    const char* expected;
  } cases[] = {
      {"(F5.0)", 3.0, "   3."},
      {"(F8.3)", 3.14159, "   3.142"},
      {"(F4.2)", 0.5, "0.50"},
      {"(F3.2)", 0.5, ".50"},           // no room for the optional zero
      {"(F5.2)", 0.125, " 0.12"},       // exact tie: to even
      {"(F5.2)", 0.375, " 0.38"},       // exact tie: to even
      {"(F5.2)", 2.675, " 2.67"},       // 2.67499999999999982236...
      {"(F5.2)", 1.005, " 1.00"},       // 1.00499999999999989341...
      {"(F5.2)", 0.135, " 0.14"},       // 0.13500000000000000888...
      {"(F5.1)", -0.0, " -0.0"},
      {"(F5.1)", -0.01, " -0.0"},
      {"(F6.0)", -0.4, "   -0."},
      {"(F4.0)", 12345.0, "****"},
      {"(F10.3)", 1e10, "**********"},
      {"(F3.1)", 0.04, "0.0"},
      {"(F2.1)", 0.04, ".0"},
      {"(F12.3)", -1234567.8915, "-1234567.891"},  // ...8914999999105930...
      {"(1P,F6.1)", 2.0, "  20.0"},     // the scale factor multiplies on F output
      {"(2P,F8.3)", 1.23456, " 123.456"},
      {"(-1P,F6.2)", 25.0, "  2.50"},
      {"(-3P,F7.4)", 25.0, " 0.0250"},
      {"(-3P,F7.1)", 250.0, "    0.2"},  // 0.25 exactly: the tie goes to even
      {"(SP,F5.1)", 1.25, " +1.2"},
      {"(F40.0)", 1e30, "        1000000000000000019884624838656."},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(c.value)), c.expected) << c.fmt << " of " << c.value;
  // A single-precision item shows the exact float: 0.1f = 0.100000001490116119384765625.
  Real4 f = 0.1f;
  // Ten decimals are enough to tell the float from the double 0.1, which would print as
  // 0.1000000000.
  EXPECT_EQ(one("(F12.10)", FmtItem(f)), "0.1000000015");
}

TEST(FormatWrite, ExponentialFields) {
  // The scale factor k moves the point without changing the value. With k = 0, d digits follow
  // "0."; with k > 0, k digits stand before the point and d-k+1 after it, so 1234.5 under 2P,E12.4
  // is 12.345E+02 with five significant digits. With k = -1 one zero follows the point and d-1 = 3
  // digits remain: 0.0123E+05.
  struct Case {
    const char* fmt;
    double value;
    // The exponent is settled after rounding: 0.99996 to three digits carries to 0.100E+01.
    // Without an Ee part a three-digit exponent takes the place of the letter, as in
    // 1.00000000-100; with E3 the letter stays. An exponent wider than e gives stars: 1.5e20 is
    // 0.15E+21, and 21 does not fit in the one digit of E1.
    const char* expected;
  } cases[] = {
      {"(E10.2)", 12.0, "  0.12E+02"},
      {"(E8.2)", 12.0, "0.12E+02"},
      {"(E7.2)", 12.0, ".12E+02"},      // the leading zero only when the width allows
      {"(E6.2)", 12.0, "******"},
      {"(E8.2)", -12.0, "-.12E+02"},
      {"(E9.2)", -12.0, "-0.12E+02"},
      {"(E10.3)", 0.99996, " 0.100E+01"},
      {"(E12.4)", 0.0, "  0.0000E+00"},
      {"(E12.4)", -0.0, " -0.0000E+00"},
      {"(1P,E12.5)", 2.5, " 2.50000E+00"},
      {"(1PE12.5)", -2.5, "-2.50000E+00"},
      {"(1P,E12.4)", 0.0, "  0.0000E+00"},
      {"(1P,E10.3)", 9.9995, " 9.999E+00"},  // 9.99949999999999938893...
      {"(1P,E16.8)", 1.0e-100, "  1.00000000-100"},
      {"(1P,E16.8)", -1.0e100, " -1.00000000+100"},
      {"(E12.4)", 1.0e-99, "  0.1000E-98"},
      {"(E12.4)", 0.99999e-99, "  0.1000E-98"},
      {"(E12.4)", 1.0e99, "  0.1000+100"},
      {"(2P,E12.4)", 1234.5, "  12.345E+02"},
      {"(-1P,E12.4)", 1234.5, "  0.0123E+05"},
      {"(5P,E12.3)", 1.0, "************"},   // k outside -d < k < d+2
      {"(-3P,E12.3)", 1.0, "************"},
      {"(E10.0)", 12.0, "**********"},
      {"(1PE8.0)", 2.5, "  2.E+00"},
      {"(E12.4E3)", 1.5e200, " 0.1500E+201"},
      {"(E10.3E1)", 1.5e5, "  0.150E+6"},
      {"(E11.4E1)", 1.5e20, "***********"},
      {"(1P,E13.4E4)", 2.0, " 2.0000E+0000"},
      {"(D12.4)", 12.0, "  0.1200D+02"},
      {"(d12.4)", 1.0e-120, "  0.1000-119"},
      {"(1P,D24.16)", 1.0 / 3.0, "  3.3333333333333331D-01"},
      {"(SP,1P,E11.3)", 2.0, " +2.000E+00"},
      {"(1P,E24.16)", std::numeric_limits<double>::max(), "  1.7976931348623157+308"},
      {"(1P,E24.16)", std::numeric_limits<double>::denorm_min(), "  4.9406564584124654-324"},
      {"(1P,E24.16)", std::numeric_limits<double>::min(), "  2.2250738585072014-308"},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(c.value)), c.expected) << c.fmt << " of " << c.value;
  Real4 f = 0.1f;
  // Nine significant digits are enough to show that the item holds the float nearest to 0.1 and
  // not the double.
  EXPECT_EQ(one("(1P,E16.8)", FmtItem(f)), "  1.00000001E-01");
}

TEST(FormatWrite, GeneralFields) {
  // F(w-4).(d-s) and four blanks when the value rounded to d digits is in [0.1, 10**d).
  struct Case {
    // For 12.0 under G12.4 two of the four digits stand before the point, so the field is F8.2
    // followed by four blanks. The choice of form uses the rounded value: 9999.6 becomes 10000,
    // which is 10**4, and goes to the E form. With an Ee part the blanks number e+2, so G11.3E3
    // ends in five. G5.4 leaves one column for the number and gives stars.
    const char* fmt;
    double value;
    const char* expected;
  } cases[] = {
      {"(G12.4)", 12.0, "   12.00    "},
      {"(G12.4)", 0.0, "   0.000    "},
      {"(G12.4)", 0.1, "  0.1000    "},
      {"(G12.4)", 0.05, "  0.5000E-01"},
      {"(G12.4)", 0.09999, "  0.9999E-01"},
      {"(G12.4)", 0.099996, "  0.1000    "},  // rounds up into the F range
      {"(G12.4)", 9999.4, "   9999.    "},
      {"(G12.4)", 9999.6, "  0.1000E+05"},    // rounds up out of the F range
      {"(G12.4)", 99999.0, "  0.1000E+06"},
      {"(G12.4)", -3.25, "  -3.250    "},
      {"(1P,G12.4)", 12.0, "   12.00    "},   // no scale factor in the F form
      {"(1P,G12.4)", 1e6, "  1.0000E+06"},
      {"(G11.3E3)", 5.0, "  5.00     "},
      {"(G5.4)", 12.0, "*****"},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(c.value)), c.expected) << c.fmt << " of " << c.value;
}

TEST(FormatWrite, InfinityAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // The long spelling needs eight columns, nine with a minus sign; below that the field shows
    // Inf. So -inf under E8.2 is -Inf, and under F3.1, where even the four characters of -Inf do
    // not fit, it is stars. SP adds a plus sign to infinity as it does to numbers.
    const char* fmt;
    double value;
    const char* expected;
  } cases[] = {
      {"(F10.3)", inf, "  Infinity"}, {"(F10.3)", -inf, " -Infinity"}, {"(E8.2)", -inf, "    -Inf"},
      {"(F3.1)", inf, "Inf"},         {"(F3.1)", -inf, "***"},         {"(E12.4)", nan, "         NaN"},
      {"(F2.0)", nan, "**"},          {"(G9.2)", -inf, "-Infinity"},   {"(SP,F5.1)", inf, " +Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(c.value)), c.expected) << c.fmt << " of " << c.value;
}

TEST(FormatWrite, TextFields) {
  const std::string abc = "abc";
  struct Case {
    // A width below the length keeps the leftmost characters, and a width above it puts the blanks
    // on the left.
    const char* fmt;
    const char* expected;
  } cases[] = {
      {"(A)", "abc"}, {"(A2)", "ab"}, {"(A3)", "abc"}, {"(A5)", "  abc"}, {"(2X,A)", "  abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(one(c.fmt, FmtItem(abc)), c.expected) << c.fmt;
  // The array has no terminating zero and the item is given length 2, so the output has to stop by
  // the length passed in and not by searching for an end.
  const char raw[] = {'x', 'y', 'z'};
  EXPECT_EQ(one("(A)", FmtItem(raw, 2)), "xy");
}

// Fields written by the engine agree with the C library's printf for random values.
TEST(FormatWrite, DigitsAgreeWithPrintf) {
  std::mt19937_64 rng(20240601);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  // Exponents down to -320 take the values into the subnormal range, where a double has fewer
  // significant bits; 308 is the largest power of ten a double can hold, and the factor below 1 in
  // size keeps the product finite.
  std::uniform_int_distribution<int> expo(-320, 308);
  Format e, f;
  ASSERT_EQ(e.compile("(1P,E24.15)"), 0);
  ASSERT_EQ(f.compile("(F25.6)"), 0);
  for (int i = 0; i < 20000; ++i) {
    const double x = mant(rng) * std::pow(10.0, expo(rng));
    std::vector<std::string> out;
    ASSERT_EQ(e.write(std::vector<FmtItem>{FmtItem(x)}, out), 0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15E", x);
    std::string expect = buf;
    const std::size_t epos = expect.find('E');
    // From the E onwards a two-digit exponent takes four characters, as in E+05, and a three-digit
    // one five. Removing the letter turns 1.5E-100 into 1.5-100, the form the engine writes.
    if (expect.size() - epos == 5) expect.erase(epos, 1);  // three-digit exponent: no letter
    // The longest text has a sign, 16 digits, a point and four characters of exponent, 22 in all,
    // so the subtraction from 24 cannot go below zero.
    expect.insert(0, 24 - expect.size(), ' ');
    ASSERT_EQ(out.at(0), expect) << "E of " << bitsOf(x);

    // The remainder lies between -12 and 12, so Y has at most 12 digits before the point. With the
    // sign, the point and six decimals that is 20 columns, and F25.6 never has to show stars.
    const double y = mant(rng) * std::pow(10.0, expo(rng) % 13);
    out.clear();
    ASSERT_EQ(f.write(std::vector<FmtItem>{FmtItem(y)}, out), 0);
    std::snprintf(buf, sizeof buf, "%25.6f", y);
    ASSERT_EQ(out.at(0), buf) << "F of " << bitsOf(y);
  }
}

TEST(FormatWrite, ShortExponentialFieldsAgreeWithPrintfNearEveryRoundingBoundary) {
  // The fields of up to nine significant digits take their digits from a scaled value where it
  // decides them. Truth: printf's correctly rounded "%.*E" of the same value, for random values
  // and for the doubles next to the midpoints between two printed values and next to the powers
  // of ten, where a scaled value could round either way; and the same fields with the fast
  // digits off (the exact conversion alone), under scale factors and the D form.
  std::mt19937_64 rng(20261230);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  std::uniform_int_distribution<int> expo(-40, 40);
  std::uniform_int_distribution<std::int64_t> mantissa(0, 999999999);
  struct Form {
    const char* fmt;
    // SIG is the number of significant digits printed: under 1P one digit stands before the point
    // and d after it, so E11.3 prints 4.
    int sig, width;
  } forms[] = {{"(1P,E11.3)", 4, 11}, {"(1P,E12.5)", 6, 12}, {"(1P,E16.8)", 9, 16}};
  auto values = [&](int sig) {
    std::vector<double> v;
    for (int i = 0; i < 3000; ++i) {
      const int x = expo(rng);
      v.push_back(unit(rng) * std::pow(10.0, x));
      // The midpoint between two neighbouring values of SIG digits, and its neighbours.
      const double step = std::pow(10.0, x - sig + 1);
      // The remainder plus 10**(sig-1) is a whole number of exactly SIG digits. For SIG = 4 it
      // lies between 1000 and 9999; adding one half, say 1234.5, puts it midway between two
      // printed values, and STEP then moves it to the decade of 10**x.
      const double mid = (static_cast<double>(mantissa(rng) % (9 * static_cast<std::int64_t>(std::pow(10.0, sig - 1))) +
                                              static_cast<std::int64_t>(std::pow(10.0, sig - 1))) + 0.5) * step;
      // The product is itself rounded, so it may miss the true midpoint slightly. Taking the
      // double on either side as well gives values that should round in different directions.
      for (double m : {mid, std::nextafter(mid, 0.0), std::nextafter(mid, 1e300)}) v.push_back(m);
      const double ten = std::pow(10.0, x);
      // The next to last value sits midway between the largest printed value of the lower decade
      // and the power of ten: for SIG = 4 it is 0.99995 * 10**x, between 9.999 and 10.00 times
      // 10**(x-1). The last, with nine nines, carries into the next decade at 4 or 6 digits but
      // not at 9.
      for (double m : {ten, std::nextafter(ten, 0.0), std::nextafter(ten, 1e300),
                       ten * (1 - 0.5 * std::pow(10.0, -sig)), -ten * 9.99999999})
        v.push_back(m);
    }
    // Values far outside the random exponent range, exact binary fractions and both zeros. The
    // zeros are skipped in the first loop below but do go through the second.
    for (double m : {0.125, 0.375, 2.5, 1.5e-300, 7.0e300, 0.0, -0.0}) v.push_back(m);
    return v;
  };
  for (const Form& form : forms) {
    Format f;
    ASSERT_EQ(f.compile(form.fmt), 0);
    for (double x : values(form.sig)) {
      if (x == 0.0) continue;  // no digits to round
      std::vector<std::string> out;
      ASSERT_EQ(f.write(std::vector<FmtItem>{FmtItem(x)}, out), 0);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*E", form.sig - 1, x);
      std::string expect = buf;
      const std::size_t epos = expect.find('E');
      if (expect.size() - epos == 5) expect.erase(epos, 1);  // three-digit exponent: no letter
      if (expect.size() <= static_cast<std::size_t>(form.width)) {
        expect.insert(0, static_cast<std::size_t>(form.width) - expect.size(), ' ');
      } else {
        // Here printf would simply make the text longer, while a Fortran field keeps its width and
        // is filled with stars.
        expect.assign(static_cast<std::size_t>(form.width), '*');
      }
      ASSERT_EQ(out.at(0), expect) << form.fmt << " of " << bitsOf(x);
    }
  }
  // Several of these have no single printf counterpart, such as negative scale factors,
  // three-digit exponent parts and the G form. They are therefore compared with the engine's own
  // exact conversion, which the forms above tie to printf.
  const char* others[] = {"(E11.3)", "(E12.5)", "(1P,E8.0)", "(1P,E11.3)", "(2P,E13.4)", "(-1P,E12.4)", "(1P,D14.6)",
                          "(1P,E12.4E3)", "(G12.4)", "(1P,G14.6)"};
  for (const char* fmt : others) {
    Format f;
    ASSERT_EQ(f.compile(fmt), 0) << fmt;
    for (double x : values(5)) {
      std::vector<std::string> fast, exact;
      // The switch lives outside the Format object, so the same compiled format can be run both
      // ways.
      exponentialDigitsFast = true;
      ASSERT_EQ(f.write(std::vector<FmtItem>{FmtItem(x)}, fast), 0);
      exponentialDigitsFast = false;
      ASSERT_EQ(f.write(std::vector<FmtItem>{FmtItem(x)}, exact), 0);
      // Switched back on before the comparison, because a failing ASSERT leaves the test at once
      // and the tests after it would then run with the fast digits off.
      exponentialDigitsFast = true;
      ASSERT_EQ(fast, exact) << fmt << " of " << bitsOf(x);
    }
  }
}

// ------------------------------------------------------------------------------------------
// Records: literals, positioning, groups, reversion and termination

struct RecordCase {
  const char* name;
  // The format and the items go in together, and EXPECTED lists whole records, so an empty string
  // stands for a record that was written but has no characters.
  const char* fmt;
  std::vector<Int> ints;
  std::vector<std::string> expected;
};

// Positioning moves a column pointer and writes nothing itself: with (T5,I1,TL3,I1) the 8 goes to
// column 5, the pointer steps from 6 back to 3 and the 9 lands there. Blanks appear only when a
// later field is placed beyond the end, so a trailing 3X leaves no trace. A write without items
// still yields one record.
TEST(FormatRecords, LiteralsPositionsAndTermination) {
  const RecordCase cases[] = {
      {"quoted literals", "('It''s',1X,\"say \"\"hi\"\"\")", {}, {"It's say \"hi\""}},
      {"Hollerith keeps blanks", "(5Ha, bc,I2)", {1}, {"a, bc 1"}},
      {"tab back overwrites", "(T5,I1,TL3,I1)", {8, 9}, {"  9 8"}},
      {"trailing X writes nothing", "(I2,3X)", {1}, {" 1"}},
      {"X before a field", "(I2,3X,I2)", {1, 2}, {" 1    2"}},
      {"TR then T1", "(TR2,I2,T1,I1)", {7, 5}, {"5  7"}},
      {"literals before the next data descriptor", "(I3,' end',I3,' x')", {1}, {"  1 end"}},
      {"colon stops", "(I3,:,' end')", {1}, {"  1"}},
      {"colon with items left", "(I3,:,' and',I2)", {1, 2}, {"  1 and 2"}},
      {"slash", "(I2/I2)", {1, 2}, {" 1", " 2"}},
      {"two slashes", "(I2//I2)", {1, 2}, {" 1", "", " 2"}},
      {"repeated slash", "(I2,2/I2)", {1, 2}, {" 1", "", " 2"}},
      {"slash after the last item", "(' a',/)", {}, {" a", ""}},
      {"empty format", "()", {}, {""}},
      {"no items", "(I5)", {}, {""}},
      {"no items, leading literal", "('x=',I5)", {}, {"x="}},
      {"reversion to the whole format", "(2I3)", {1, 2, 3, 4, 5}, {"  1  2", "  3  4", "  5"}},
      {"reversion to the last group with its count", "(I1,2(I2))", {1, 2, 3, 4, 5, 6},
       {"1 2 3", " 4 5", " 6"}},
      {"reversion runs to the end of the format", "(I1,2(I2),I2)", {1, 2, 3, 4, 5, 6, 7, 8},
       {"1 2 3 4", " 5 6 7", " 8"}},
      {"reversion to the last of two groups", "((I1),I1,(I2,I3))", {1, 2, 3, 4, 5, 6},
       {"12 3  4", " 5  6"}},
      {"nested groups", "(2(I1,2(I2)))", {1, 2, 3, 4, 5, 6}, {"1 2 34 5 6"}},
      {"a nested group is not a reversion point", "(I1,(I2,(I3)))", {1, 2, 3, 4, 5, 6},
       {"1 2  3", " 4  5", " 6"}},
  };
  for (const auto& c : cases) {
    // When items remain at the closing bracket, a new record starts and control goes back to the
    // last group at the first level inside the outer brackets, with its repeat count. For
    // (I1,2(I2)) and six items, 1, 2, 3 fill the first record, the group takes 4 and 5, and 6 is
    // left for a third.
    std::vector<FmtItem> items;
    appendItems(items, c.ints.data(), c.ints.size());
    EXPECT_EQ(writeWith(c.fmt, items), c.expected) << c.name << ": " << c.fmt;
  }
}

TEST(FormatRecords, MixedItemsAndReversionOfTextHeader) {
  const std::string head = "HEAD";
  const Int v[5] = {1, 2, 3, 4, 5};
  std::vector<FmtItem> items{FmtItem(head)};
  appendItems(items, v, 5);
  // A4 takes the heading once. Reversion goes back to (2I3) and not to the start, so the remaining
  // integers do not meet the A descriptor, which would be a type mismatch.
  EXPECT_EQ(writeWith("(A4/(2I3))", items),
            (std::vector<std::string>{"HEAD", "  1  2", "  3  4", "  5"}));
}

TEST(FormatRecords, ScaleFactorStaysInForceAcrossReversion) {
  const double v[3] = {1.0, 2.0, 3.0};
  std::vector<FmtItem> items;
  appendItems(items, v, 3);
  EXPECT_EQ(writeWith("(1PE10.2)", items),
            (std::vector<std::string>{"  1.00E+00", "  2.00E+00", "  3.00E+00"}));
  // 1P precedes the reverted group and still applies to the reverted pass.
  EXPECT_EQ(writeWith("(E10.2,1P,(E10.2))", items),
            (std::vector<std::string>{"  0.10E+01  2.00E+00", "  3.00E+00"}));
  // One scale factor acts differently on the two forms: E shifts the point and adjusts the
  // exponent, so the value stays 1.0, whereas F multiplies what is printed and shows 2.0 as 20.0.
  EXPECT_EQ(writeWith("(1P,E10.2,F6.1)", {FmtItem(v[0]), FmtItem(v[1])}),
            (std::vector<std::string>{"  1.00E+00  20.0"}));
}

TEST(FormatRecords, EightBlanksAndFourValuesPerRecord) {
  std::vector<double> v;
  for (int i = 1; i <= 10; ++i) v.push_back(i);
  std::vector<FmtItem> items;
  appendItems(items, v.data(), v.size());
  // E16.8 of n (1..9) is "  0.n0000000E+01"; 10 is "  0.10000000E+02".
  const std::string pad(8, ' ');
  // There is no inner group, so reversion repeats the whole format and every record gets its eight
  // blanks again. Ten values fill records of 4, 4 and 2, and the last one ends after its second
  // value without padding.
  const std::vector<std::string> expected = {
      pad + "  0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01",
      pad + "  0.50000000E+01  0.60000000E+01  0.70000000E+01  0.80000000E+01",
      pad + "  0.90000000E+01  0.10000000E+02",
  };
  EXPECT_EQ(writeWith("(8X,4E16.8)", items), expected);
}

TEST(FormatRecords, NestedRepeatGroupsEndAtTheFirstUnfilledDescriptor) {
  // (60(1X,5(E12.3,2X)/)) with 7 values: the first pass of the outer group writes 1X and five
  // values, its "/" ends record 1 (the 2X after the fifth value transmits nothing); the second
  // pass writes 1X and values 6 and 7, and the third E12.3 finds no item: record 2 ends there.
  const double v[7] = {1.0, -2.5, 0.001, 12345.0, 0.0, 6.0, -7.0};
  std::vector<FmtItem> items;
  appendItems(items, v, 7);
  // E12.3 of each value, worked out by hand.
  const std::string f1 = "   0.100E+01", f2 = "  -0.250E+01", f3 = "   0.100E-02",
                    f4 = "   0.123E+05", f5 = "   0.000E+00", f6 = "   0.600E+01",
                    f7 = "  -0.700E+01";
  const std::vector<std::string> expected = {
      " " + f1 + "  " + f2 + "  " + f3 + "  " + f4 + "  " + f5,
      " " + f6 + "  " + f7,
  };
  EXPECT_EQ(writeWith("(60(1X,5(E12.3,2X)/))", items), expected);
}

TEST(FormatRecords, FormatWithoutDataDescriptorInRevertedPartIsRefusedAtRunTime) {
  const Int v[3] = {1, 2, 3};
  std::vector<FmtItem> items;
  appendItems(items, v, 3);
  // Both texts compile. Once the integers are left over, the part reverted to cannot take an item:
  // the whole of ('abc'), or (1X) after I5 has used the first one. Without the refusal the engine
  // would go round for ever.
  for (const char* fmt : {"('abc')", "(I5,(1X))"}) {
    int status = 0;
    writeWith(fmt, items, &status);
    EXPECT_EQ(status, ios::kFormatSyntax) << fmt;
  }
}

TEST(FormatRecords, ItemKindMustMatchDescriptor) {
  Int i = 1;
  Int4 i4 = 1;
  Real r = 1.0;
  Real4 r4 = 1.0f;
  std::string t = "ab";
  struct Case {
    const char* fmt;
    FmtItem item;
  } cases[] = {
      {"(F5.1)", FmtItem(i)}, {"(E12.4)", FmtItem(i)}, {"(D12.4)", FmtItem(i4)},
      {"(G12.4)", FmtItem(i)}, {"(I5)", FmtItem(r)},   {"(I5)", FmtItem(r4)},
      {"(I5)", FmtItem(t)},    {"(F5.1)", FmtItem(t)}, {"(A)", FmtItem(i)},
      {"(A8)", FmtItem(r)},
  };
  for (const auto& c : cases) {
    int status = 0;
    writeWith(c.fmt, {c.item}, &status);
    EXPECT_EQ(status, ios::kFormatTypeMismatch) << "write " << c.fmt;
    // The record holds only digits, which every numeric descriptor here could read, so the failure
    // can come only from the kind of the item.
    EXPECT_EQ(readFrom(c.fmt, {"1234567890"}, {c.item}), ios::kFormatTypeMismatch)
        << "read " << c.fmt;
  }
  // The refused reads must not have stored anything, so the variables still hold their starting
  // values.
  EXPECT_EQ(i, 1);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(t, "ab");
}

// ------------------------------------------------------------------------------------------
// Input

TEST(FormatRead, RealFields) {
  // Without a point the last d digits are decimals, also when an exponent follows: 15+3 under
  // E10.2 is 0.15 * 10**3 = 150. The scale factor divides on input, but only when the field has no
  // exponent, so 1.5 under 1P reads as 0.15 and 1.5E3 stays 1500. An exponent may be introduced by
  // E, D or just its sign.
  struct Case {
    const char* fmt;
    const char* record;
    double expected;
  } cases[] = {
      {"(E10.2)", "1234", 12.34},        // d implied decimals
      {"(E16.8)", "1", 1.0e-8},
      {"(F5.1)", "12", 1.2},
      {"(F5.1)", "1.25", 1.25},          // an explicit point overrides
      {"(F10.2)", " 1 2 3 4  ", 12.34},  // blanks ignored
      {"(F10.2)", "          ", 0.0},
      {"(F10.2)", "", 0.0},              // short record: blank field
      {"(E10.2)", "1.5E3", 1500.0},
      {"(E10.2)", "1.5D3", 1500.0},
      {"(E10.2)", "1.5e3", 1500.0},
      {"(E10.2)", "1.5d3", 1500.0},
      {"(E10.2)", "1.5+3", 1500.0},
      {"(E10.2)", "1.5-03", 0.0015},
      {"(E10.2)", "15+3", 150.0},        // implied decimals also with an exponent
      {"(E10.2)", "-1.5E 3", -1500.0},
      {"(E10.2)", "+.5", 0.5},
      {"(E10.2)", "1E-999", 0.0},        // underflow reads as zero
      {"(1P,E10.2)", "1.5", 0.15},       // scale factor without exponent
      {"(1P,E10.2)", "1.5E3", 1500.0},   // ... not with one
      {"(-2P,F10.2)", "1.5", 150.0},
      {"(1P,F10.2)", "150", 0.15},
      {"(D4.0)", "1234", 1234.0},
      {"(G10.3)", "2.5", 2.5},
      {"(F5.0)", "12345678", 12345.0},   // only the field's width
      {"(2X,F3.0)", "ab123", 123.0},
      {"(T3,F3.0)", "xx456", 456.0},
      {"(BZ,F5.0)", "1 2", 102.0},       // BZ: inner blanks are zeros, padding is not
      {"(BZ,F5.0)", "1 2  ", 10200.0},
      {"(F30.0)", "0.1000000000000000055511151231257827", 0.1},
      {"(F10.0)", "Infinity", std::numeric_limits<double>::infinity()},
      {"(F10.0)", " -Inf", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    // Starting from -99.0 shows that a blank field or a short record really stores 0.0 and does
    // not leave the variable alone.
    double v = -99.0;
    EXPECT_EQ(readFrom(c.fmt, {c.record}, {FmtItem(v)}), 0) << c.fmt << " on '" << c.record << "'";
    EXPECT_EQ(v, c.expected) << c.fmt << " on '" << c.record << "'";
  }
  // TL3 goes back: the second item reads the first two columns again.
  double v1 = 0, v2 = 0;
  ASSERT_EQ(readFrom("(F3.0,TL3,F2.0)", {"789"}, {FmtItem(v1), FmtItem(v2)}), 0);
  EXPECT_EQ(v1, 789.0);
  EXPECT_EQ(v2, 78.0);
  double z = 1.0;
  ASSERT_EQ(readFrom("(F10.0)", {"  -0"}, {FmtItem(z)}), 0);
  // The comparison z == 0.0 holds for both zeros, so the sign has to be tested separately.
  EXPECT_TRUE(z == 0.0 && std::signbit(z)) << "-0 keeps its sign";
  ASSERT_EQ(readFrom("(F10.0)", {"NaN"}, {FmtItem(z)}), 0);
  EXPECT_TRUE(std::isnan(z));
}

TEST(FormatRead, LongDigitStringsRoundCorrectly) {
  // 1 + 2**-53 is exactly half-way between 1 and the next double: ties go to even (1.0);
  // any non-zero digit after it, even 900 digits on, rounds up.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  const std::string zeros(900, '0');
  // The longest record here is under a thousand characters, so the field takes in all of it; the
  // columns past its end count as blanks.
  const std::string fmt = "(F2000.0)";
  double v = 0;
  ASSERT_EQ(readFrom(fmt, {half + zeros}, {FmtItem(v)}), 0);
  EXPECT_EQ(v, 1.0);
  ASSERT_EQ(readFrom(fmt, {half + zeros + "1"}, {FmtItem(v)}), 0);
  // The last digit lies far beyond the 17 that identify a double, so a conversion that dropped
  // digits past some limit would see an exact tie and return 1.0.
  EXPECT_EQ(v, std::nextafter(1.0, 2.0));
  // Many leading zeros before the digits.
  ASSERT_EQ(readFrom(fmt, {"0." + zeros + "25E903"}, {FmtItem(v)}), 0);
  EXPECT_EQ(v, 250.0);  // 25 * 10**-902 * 10**903
}

TEST(FormatRead, SinglePrecisionConvertsOnce) {
  // 1.00000005960464478 lies 4.6e-18 above the half-way point 1 + 2**-24 between the floats 1
  // and 1 + 2**-23. Through a double it would first become exactly 1 + 2**-24 and then round
  // to even (1.0); converted directly it rounds up.
  float f = 0;
  ASSERT_EQ(readFrom("(F30.0)", {"1.00000005960464478"}, {FmtItem(f)}), 0);
  EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));
  ASSERT_EQ(readFrom("(E16.8)", {"0.1"}, {FmtItem(f)}), 0);
  EXPECT_EQ(f, 0.1f);
  // The limit follows the type of the item: 3.5E38 is above the largest float, about 3.4028E38,
  // but well inside the range of a double, so the same field succeeds below.
  EXPECT_EQ(readFrom("(E16.8)", {"3.5E38"}, {FmtItem(f)}), ios::kInputOverflow);
  double d = 0;
  EXPECT_EQ(readFrom("(E16.8)", {"3.5E38"}, {FmtItem(d)}), 0);
  EXPECT_EQ(d, 3.5e38);
}

TEST(FormatRead, RealFieldErrors) {
  struct Case {
    // A number needs at least one digit, and an exponent needs one too, so ".", "E5" and "1.5E+"
    // are invalid. The last text has an exponent too large for a 32-bit integer; it must still be
    // reported as an overflow and must not wrap round to a small exponent.
    const char* record;
    int status;
  } cases[] = {
      {"1.2.3", ios::kInvalidNumber}, {"12a", ios::kInvalidNumber},  {"1.5E", ios::kInvalidNumber},
      {"1.5E+", ios::kInvalidNumber}, {"-", ios::kInvalidNumber},    {".", ios::kInvalidNumber},
      {"1E2.5", ios::kInvalidNumber}, {"--1", ios::kInvalidNumber},  {"1,5", ios::kInvalidNumber},
      {"E5", ios::kInvalidNumber},    {"1E999", ios::kInputOverflow}, {"-1E999", ios::kInputOverflow},
      {"1E99999999999999", ios::kInputOverflow},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(readFrom("(E20.2)", {c.record}, {FmtItem(v)}), c.status) << "'" << c.record << "'";
  }
}

TEST(FormatRead, IntegerFields) {
  // Blanks are dropped by default, so " 4 2 " is 42, but under BZ the inner one counts as a zero:
  // " 4 2" gives 402. The .m part has no effect on input. The range depends on the sign:
  // 9223372036854775808 overflows, while the same digits after a minus sign are the smallest Int.
  struct Case {
    const char* fmt;
    const char* record;
    Int expected;
    int status;
  } cases[] = {
      {"(I5)", "  42", 42, 0},
      {"(I5)", "  -42", -42, 0},
      {"(I5)", " 4 2 ", 42, 0},
      {"(I5)", "", 0, 0},
      {"(I3)", "12345", 123, 0},
      {"(I5.3)", "   +7", 7, 0},
      {"(BZ,I5)", " 4 2", 402, 0},
      {"(I20)", "9223372036854775807", std::numeric_limits<Int>::max(), 0},
      {"(I20)", "-9223372036854775808", std::numeric_limits<Int>::min(), 0},
      {"(I20)", "9223372036854775808", 0, ios::kInputOverflow},
      {"(I25)", "99999999999999999999999", 0, ios::kInputOverflow},
      {"(I5)", "1.0", 0, ios::kInvalidNumber},
      {"(I5)", "1e3", 0, ios::kInvalidNumber},
      {"(I5)", "+", 0, ios::kInvalidNumber},
      {"(I5)", "1-2", 0, ios::kInvalidNumber},
  };
  for (const auto& c : cases) {
    Int v = -1;
    EXPECT_EQ(readFrom(c.fmt, {c.record}, {FmtItem(v)}), c.status) << c.fmt << " '" << c.record << "'";
    // The stored value is compared only after success; the 0 listed beside a failure is a filler
    // and says nothing about what the variable holds then.
    if (c.status == 0) {
      EXPECT_EQ(v, c.expected) << c.fmt << " '" << c.record << "'";
    }
  }
  // The same limits for a four-byte item: the largest and smallest values are read, and one step
  // beyond either is an overflow although the number would fit in an Int.
  struct Case4 {
    const char* record;
    Int4 expected;
    int status;
  } cases4[] = {
      {"2147483647", 2147483647, 0},
      {"-2147483648", -2147483647 - 1, 0},
      {"2147483648", 0, ios::kInputOverflow},
      {"-2147483649", 0, ios::kInputOverflow},
  };
  for (const auto& c : cases4) {
    Int4 v = -1;
    EXPECT_EQ(readFrom("(I12)", {c.record}, {FmtItem(v)}), c.status) << c.record;
    if (c.status == 0) {
      EXPECT_EQ(v, c.expected) << c.record;
    }
  }
}

TEST(FormatRead, TextFields) {
  struct Case {
    const char* fmt;
    const char* record;
    std::size_t len;
    const char* expected;
  } cases[] = {
      {"(A5)", "abcde", 3, "cde"},    // w >= len: the rightmost len characters
      {"(A2)", "ab", 4, "ab  "},      // w < len: left-justified, blank-padded
      {"(A)", "abcdef", 4, "abcd"},   // no width: the item's length
      {"(A6)", "ab", 3, "   "},       // the record ends: blanks
      {"(A3)", "ab", 3, "ab "},
      {"(2X,A2)", "xxyz", 2, "yz"},
  };
  for (const auto& c : cases) {
    // The length of the string is the length of the item, and the question marks make any
    // character that the read left unset visible.
    std::string t(c.len, '?');
    EXPECT_EQ(readFrom(c.fmt, {c.record}, {FmtItem(t)}), 0) << c.fmt;
    EXPECT_EQ(t, c.expected) << c.fmt << " on '" << c.record << "'";
  }
}

TEST(FormatRead, RecordsSlashReversionAndEndOfFile) {
  Int a = 0, b = 0;
  EXPECT_EQ(readFrom("(I2/I2)", {" 1", " 2"}, {FmtItem(a), FmtItem(b)}), 0);
  // Both values in one check: only a = 1 and b = 2, read from separate records, are meant to give
  // 12.
  EXPECT_EQ(a * 10 + b, 12);
  // The slash asks for a second record, and there is none for the item still waiting.
  EXPECT_EQ(readFrom("(I2/I2)", {" 1"}, {FmtItem(a), FmtItem(b)}), ios::kEndOfFile);
  EXPECT_EQ(readFrom("(I2)", {}, {FmtItem(a)}), ios::kEndOfFile);
  // A leading slash passes over the first record unread, so 99 must not reach the variable.
  EXPECT_EQ(readFrom("(/I2)", {"99", " 7"}, {FmtItem(a)}), 0);
  EXPECT_EQ(a, 7);

  Int v[5] = {};
  std::vector<FmtItem> items;
  appendItems(items, v, 5);
  EXPECT_EQ(readFrom("(2I3)", {"  1  2", "  3  4", "  5"}, items), 0);
  // Each value becomes one decimal digit, the first as the units, so 1 to 5 in order give 54321
  // and a value out of place changes the sum.
  EXPECT_EQ(v[0] + 10 * v[1] + 100 * v[2] + 1000 * v[3] + 10000 * v[4], 54321);
  // Two records serve four of the five items. Reversion then asks for a third, and its absence is
  // an end of file, not a success with fewer values.
  EXPECT_EQ(readFrom("(2I3)", {"  1  2", "  3  4"}, items), ios::kEndOfFile);

  // A name and four values in 16-column fields, continued on a second record.
  std::string name(8, ' ');
  Real4 x[6] = {};
  std::vector<FmtItem> card{FmtItem(name)};
  appendItems(card, x, 6);
  // Right-justifies a text in 16 columns. An empty text gives a wholly blank field.
  const auto field = [](const char* t) { return std::string(16 - std::strlen(t), ' ') + t; };
  const std::string rec1 = "GCOORD  " + field("1.0") + field("-2.5E2") + field("3") + field("");
  const std::string rec2 = "        " + field("5.0") + field("6.0");
  // The name and four values come from the first record. Items remain, so the colon lets control
  // pass to the slash, which fetches the second record, where 8X steps over the blank name columns
  // before the last two values. With only four values the colon would end the read before another
  // record was asked for.
  ASSERT_EQ(readFrom("(A8,4E16.8:/(8X,4E16.8))", {rec1, rec2}, card), 0);
  EXPECT_EQ(name, "GCOORD  ");
  EXPECT_EQ(x[0], 1.0f);
  EXPECT_EQ(x[1], -250.0f);
  EXPECT_EQ(x[2], 3.0e-8f);  // no point: 8 implied decimals
  EXPECT_EQ(x[3], 0.0f);     // blank field
  EXPECT_EQ(x[4], 5.0f);
  EXPECT_EQ(x[5], 6.0f);
}

// ------------------------------------------------------------------------------------------
// Round trips

TEST(FormatRoundTrip, DoublesThroughE24_16ComeBackBitForBit) {
  // Under 1P, E24.16 prints 17 significant digits, which is enough to identify every double, so
  // reading the text back must return the same bits. The list starts with the ends of the range,
  // the subnormal border and both zeros.
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                1.0 / 3.0,
                                0.1};
  std::mt19937_64 rng(42);
  // Random bit patterns spread the values over all exponents, unlike random numbers from an
  // interval. Patterns that mean infinity or NaN are skipped, since a NaN's bits cannot be
  // recovered from its text.
  while (values.size() < 20000) {
    const std::uint64_t u = rng();
    double x;
    std::memcpy(&x, &u, 8);
    if (std::isfinite(x)) values.push_back(x);
  }
  for (int i = 0; i < 200; ++i) {  // subnormals
    // Keeps the low 52 bits, the fraction, and clears the sign and the exponent. A zero exponent
    // field makes the value subnormal.
    const std::uint64_t u = rng() & ((std::uint64_t{1} << 52) - 1);
    double x;
    std::memcpy(&x, &u, 8);
    values.push_back(x);
  }
  std::vector<FmtItem> items;
  // One descriptor serves all the items, so reversion starts a new record for each value. That is
  // why the number of records must equal the number of values, and why record i can be quoted for
  // value i on a failure.
  appendItems(items, values.data(), values.size());
  Format f;
  ASSERT_EQ(f.compile("(1P,E24.16)"), 0);
  std::vector<std::string> recs;
  ASSERT_EQ(f.write(items, recs), 0);
  ASSERT_EQ(recs.size(), values.size());
  // The filler shows up as a mismatch if the read stops early without storing a value.
  std::vector<double> back(values.size(), 12345.0);
  std::vector<FmtItem> backItems;
  appendItems(backItems, back.data(), back.size());
  std::size_t next = 0;
  ASSERT_EQ(f.read(
                [&](std::string& r) {
                  if (next == recs.size()) return false;
                  r = recs[next++];
                  return true;
                },
                backItems),
            0);
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(bitsOf(back[i]), bitsOf(values[i])) << "record '" << recs[i] << "'";
}

TEST(FormatRoundTrip, FloatsThroughE16_8ComeBackBitForBit) {
  // Nine significant digits, one before the point and eight after, identify every float, as 17 do
  // for a double.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                               0.1f};
  std::mt19937 rng(7);
  while (values.size() < 20000) {
    const std::uint32_t u = rng();
    float x;
    std::memcpy(&x, &u, 4);
    if (std::isfinite(x)) values.push_back(x);
  }
  for (int i = 0; i < 200; ++i) {
    // Keeps the 23 fraction bits of a float and clears the sign and exponent, which again gives
    // subnormals.
    const std::uint32_t u = rng() & ((1u << 23) - 1);
    float x;
    std::memcpy(&x, &u, 4);
    values.push_back(x);
  }
  Format f;
  ASSERT_EQ(f.compile("(1P,E16.8)"), 0);
  for (const float x : values) {
    std::vector<std::string> recs;
    ASSERT_EQ(f.write(std::vector<FmtItem>{FmtItem(x)}, recs), 0);
    float y = 12345.0f;
    // Reads from a single record held in a string, without the callback that the double test uses
    // to supply records.
    ASSERT_EQ(f.readRecord(recs.at(0), std::vector<FmtItem>{FmtItem(y)}), 0);
    std::uint32_t a, b;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    // Compares the bits because x == y would accept 0.0 for -0.0.
    ASSERT_EQ(a, b) << "record '" << recs[0] << "'";
  }
}

// ------------------------------------------------------------------------------------------
// Internal records and the table of compiled formats

TEST(FormatText, WriteIntoFixedLengthText) {
  Int v = 42;
  std::vector<FmtItem> items{FmtItem(v)};
  // Eight characters and the terminating zero. The calls below pass 8 or less, so the terminator
  // stays outside the text being written.
  char buf[9] = "xxxxxxxx";
  // The record of five columns is put at the left and the rest of the text is filled with blanks,
  // so none of the old x characters may remain.
  EXPECT_EQ(writeText("(I5)", items, buf, 8), 0);
  EXPECT_EQ(std::string(buf, 8), "   42   ");
  EXPECT_EQ(writeText("(I5/I5)", std::vector<FmtItem>{FmtItem(v), FmtItem(v)}, buf, 8),
            ios::kRecordOverflow);
  // The record needs ten columns and the text has five. The text is blanked as well as the status
  // returned, so a caller cannot mistake old contents for output; the malformed format below does
  // the same.
  EXPECT_EQ(writeText("(I10)", items, buf, 5), ios::kRecordOverflow);
  EXPECT_EQ(std::string(buf, 5), "     ");
  EXPECT_EQ(writeText("(Q5)", items, buf, 8), ios::kFormatSyntax);
  EXPECT_EQ(std::string(buf, 8), "        ");

  std::string s(6, 'x');
  // This overload uses the string's present length as the size of the text and does not change it:
  // six characters in, six out.
  EXPECT_EQ(writeText("(I5)", items, s), 0);
  EXPECT_EQ(s, "   42 ");
  Real r = 12345.0;
  std::string field(4, 'x');
  // A number too wide for its field is not a failure: 12345. needs six columns, so the four are
  // filled with stars and the status is 0.
  EXPECT_EQ(writeText("(F4.0)", std::vector<FmtItem>{FmtItem(r)}, field), 0);
  EXPECT_EQ(field, "****");
}

TEST(FormatText, ReadFromText) {
  // Reading a whole text with D of its width and no implied decimals, as the text utilities do.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {{"12.5", 12.5}, {"1E3", 1000.0}, {"3000000000", 3.0e9}, {" -7 ", -7.0}};
  for (const auto& c : cases) {
    // With d = 0 a text without a point is taken as a whole number: "3000000000" is read as 3.0e9,
    // where a d of 2 would divide it by 100.
    const std::string fmt = "(D" + std::to_string(std::strlen(c.text)) + ".0)";
    double v = 0;
    EXPECT_EQ(readText(fmt, c.text, std::vector<FmtItem>{FmtItem(v)}), 0) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
  double v = 0;
  EXPECT_EQ(readText("(D4.0)", "abcd", std::vector<FmtItem>{FmtItem(v)}), ios::kInvalidNumber);
  Int a = 0, b = 0;
  // The text is a single record, so the slash finds no second one and the read ends like a file
  // that is too short.
  EXPECT_EQ(readText("(I2/I2)", " 1", std::vector<FmtItem>{FmtItem(a), FmtItem(b)}),
            ios::kEndOfFile);
  // An empty text still counts as one record, a blank one, and gives 0. That differs from reading
  // with no records at all, which is an end of file.
  EXPECT_EQ(readText("(I2)", "", std::vector<FmtItem>{FmtItem(a)}), 0);
  EXPECT_EQ(a, 0);
}

TEST(FormatCache, SameTextSameCompiledFormat) {
  std::string t1 = "(1P,6E22.14)";
  std::string t2 = t1;  // another buffer, same text
  // Starting values that are not a normal result show that both lookups set the status, the
  // repeated one included.
  int s1 = -5, s2 = -5;
  const Format& a = cachedFormat(t1, &s1);
  const Format& b = cachedFormat(t2, &s2);
  // Compares addresses: the lookup goes by the characters and not by the buffer, so equal texts in
  // two strings share one compiled object.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(s2, 0);
  int bad = 0;
  // A malformed text also yields a Format to refer to. It carries the failure, so writing with it
  // without looking at the status still returns the syntax error.
  const Format& q = cachedFormat("(Q5)", &bad);
  EXPECT_EQ(bad, ios::kFormatSyntax);
  std::vector<std::string> out;
  EXPECT_EQ(q.write({}, out), ios::kFormatSyntax);
  EXPECT_TRUE(out.empty());
  // A buffer reused for another text gets that text's format.
  t1 = "(I3)";
  // The string that held the first text now holds "(I3)". A table that remembered only the buffer
  // would return the E22.14 format, and the integer would be a type mismatch.
  Int v = 5;
  ASSERT_EQ(cachedFormat(t1).write(std::vector<FmtItem>{FmtItem(v)}, out), 0);
  EXPECT_EQ(out.at(0), "  5");
}

TEST(FormatCache, ManyTextsEachKeepTheirOwnFormat) {
  // More texts than the per-thread front slots, looked up twice in turn.
  Int v = 7;
  // The second round looks up each text after all the others have been used, so an entry pushed
  // out of a front slot has to be found again with its own width. Width w must give w-1 blanks and
  // the 7; a mixed-up entry would show a different length.
  for (int round = 0; round < 2; ++round) {
    for (int w = 1; w <= 80; ++w) {
      const std::string fmt = "(I" + std::to_string(w) + ")";
      std::vector<std::string> out;
      ASSERT_EQ(cachedFormat(fmt).write(std::vector<FmtItem>{FmtItem(v)}, out), 0) << fmt;
      EXPECT_EQ(out.at(0), std::string(w - 1, ' ') + "7") << fmt;
    }
  }
}

}  // namespace
}  // namespace pelmox
