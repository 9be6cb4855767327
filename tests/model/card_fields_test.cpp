// The number fields of formatted T-file cards: every one of a field's 16 columns is read, a
// number that runs past column 72 or holds a character that is not part of a number is refused
// with its record, field and line, and a number that single precision cannot hold is refused
// with its value, however it is written.
#include <string>
#include <vector>

#include "model/interface_file_reading.hpp"
#include "model/model_input_fixture.hpp"
#include "platform/io_status.hpp"
#include "results/data_group_table.hpp"

namespace pelmox::testing {
namespace {

TEST_F(ModelInput, CardNumberFieldsReadEveryColumn) {
  // Expected values by hand: the number as written, eight implied decimals for digits without
  // a point; the double literals are the correctly rounded values of the same decimal text.
  struct Case {
    const char* field;  // 16 columns
    int status;
    double value;
  } cases[] = {
      {"1.00000000E-310 ", 0, 1e-310},            // a three-digit exponent ending in column 15
      {" 1.00000000E-310", 0, 1e-310},            // ... and in column 16
      {"       1.0E-300 ", 0, 1e-300},
      {"-1.23456789E+308", 0, -1.23456789e308},   // every column holds a character
      {"1.0000000000E+03", 0, 1000.0},            // the exponent's last digit in column 16
      {"1.00000000E+0 3 ", 0, 1000.0},            // blanks inside a number are ignored
      {"         1.5E+01", 0, 15.0},
      {"1234567890123456", 0, 12345678.90123456}, // the last eight digits are the decimals
      {"               7", 0, 7e-8},
      {"  1.00000000E-40", 0, 1e-40},             // read as written; the reader's range check refuses it
      {" 0.00000000E-400", 0, 0.0},               // zero whatever its exponent
      {"                ", 0, 0.0},
      {"  1.00000000E-3x", ios::kInvalidNumber, 0.0},  // a letter in the last column
      {"  1.00000000E+0O", ios::kInvalidNumber, 0.0},  // the letter O for a zero
      {"x1.0            ", ios::kInvalidNumber, 0.0},
      {"1.0E-400        ", ios::kInputOverflow, 0.0},  // below the smallest double, not zero
      {"-1.0E+400       ", ios::kInputOverflow, 0.0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::string(c.field).size(), 16u) << c.field;
    Real v = -99.0;
    EXPECT_EQ(readCardNumber(c.field, v), c.status) << c.field;
    if (c.status == 0) {
      EXPECT_EQ(v, c.value) << c.field;
    }
  }
}

// A card of the record NAME whose four fields are FIELDS (each 16 columns), then TAIL.
std::string card(const std::string& name, const std::vector<std::string>& fields,
                 const std::string& tail = "") {
  std::string line = name;
  line.resize(8, ' ');
  for (const std::string& f : fields) line += f;
  return line + tail + "\n";
}

TEST_F(ModelInput, CardsThatDoNotReadNameTheirRecordFieldAndLine) {
  const std::string ident = cards("IDENT", {1, 9, 1, 0});
  const std::string one = "  1.00000000E+00", zero = "  0.00000000E+00";
  struct Case {
    const char* what;
    std::string text;  // the cards after IDENT
    Int ierr;
    std::vector<std::string> lines;  // on the print file
  } cases[] = {
      {"1E-310 ending in column 71 of field 4", card("GCOORD", {one, one, zero, "1.00000000E-310 "}), -9,
       {" *** ERROR *** Record GCOORD   field 4 = 1.0000E-310 is outside the single precision of "
        "the results files (1.2E-38 to 3.4E+38)",
        "     for superelement type      9 on line        2"}},
      {"1E-400, which no real holds", card("GCOORD", {one, one, "1.0E-400        ", zero}), -9,
       {" *** ERROR *** Record GCOORD   field 3 = 1.0E-400 is outside the single precision of the "
        "results files (1.2E-38 to 3.4E+38)"}},
      {"-1E+400 on a continuation card",
       cards("GBEAMG", {1, 0, 1e-2, 1e-5}) + card("", {one, "        -1.0E400", zero, zero}), -9,
       {" *** ERROR *** Record GBEAMG   field 2 =-1.0E400 is outside the single precision",
        "     for superelement type      9 on line        3"}},
      {"a number running two columns past column 72", card("GCOORD", {one, one, zero, "  1.00000000E-31"}, "0"), -7,
       {" *** ERROR *** Reading Input Interface File failed ",
        "     for superelement type      9 on line        2",
        "     Record GCOORD   holds \"0\" after column 72, where its four 16-column fields end."}},
      {"a letter in column 40", card("GCOORD", {one, "  2.00000000E+0x", zero, zero}), -7,
       {"     Record GCOORD   field 2 (columns 25-40) is not a number: \"  2.00000000E+0x\""}},
      {"a letter in column 24 of a continuation card",
       cards("GBEAMG", {1, 0, 1e-2, 1e-5}) + card("", {"  8.33333330E-0x", zero, zero, zero}), -7,
       {"     for superelement type      9 on line        3",
        "     Record GBEAMG   continuation card field 1 (columns 9-24) is not a number: "
        "\"  8.33333330E-0x\""}},
      {"a letter on a continuation card of a skipped record",
       cards("GNODE", {-1, 1, 6, 0}) + card("", {zero, zero, zero, "               ?"}), -7,
       {"     Continuation card field 4 (columns 57-72) is not a number: \"               ?\""}},
      {"1E+400 on a continuation card of no stored record",
       cards("GNODE", {-1, 1, 6, 0}) + card("", {zero, "1.0E+400        ", zero, zero}), -9,
       {" *** ERROR *** Continuation card field 2 = 1.0E+400 is outside the single precision"}},
      {"a wave-load value beyond single precision, on the second value card",
       cards("BNWALO", {3, 5, 0, 6}) + cards("", {1, 2, 3, 4, 1e300, 6}), -9,
       {" *** ERROR *** Record BNWALO   value 5 = 1.0000E+300 is outside the single precision",
        "     for superelement type      9 on line        4"}},
      {"a wave-load value card running past column 72",
       cards("BNWALO", {3, 5, 0, 6}) + card("", {one, one, one, one}, "1") + cards("", {5, 6}), -7,
       {"     for superelement type      9 on line        3",
        "     Record BNWALO   continuation card holds \"1\" after column 72"}},
  };
  for (const Case& c : cases) {
    const Read r = readFiles(*this, ident + c.text);
    EXPECT_EQ(r.ierr, c.ierr) << c.what;
    const auto print = printLines();
    for (const std::string& l : c.lines) {
      bool found = false;
      for (const std::string& p : print) found = found || p.find(l) != std::string::npos;
      EXPECT_TRUE(found) << c.what << ": " << l;
    }
  }
}

TEST_F(ModelInput, CardsReadToTheirLastColumnAndBlanksAfterIt) {
  // Numbers that fill their fields to column 72 are stored as written; blanks after column
  // 72 are no data.
  const Read r = readFiles(*this, cards("IDENT", {1, 9, 1, 0}) +
                                      card("GCOORD", {"1.00000000E+0 7 ", "1.0000000000E+03",
                                                      " -2.500000000E-3", "1234567890123456"},
                                           "        "));
  ASSERT_EQ(r.ierr, 0);
  const auto gcoord = records(r.ip57, grp::GCOORD);
  ASSERT_EQ(gcoord.size(), 1u);
  EXPECT_EQ(gcoord[0], (std::vector<Real>{1e7, 1000.0, -2.5e-3, 12345678.90123456}));
}

}  // namespace
}  // namespace pelmox::testing
