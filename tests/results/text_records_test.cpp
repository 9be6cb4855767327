// Tests of text records on direct-access files: a text data group record with its name and
// lines, a DATE record, fewer lines asked than stored, and reference values without record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "direct_files_test_support.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"
#include "results/text_records.hpp"

namespace pelmox {
namespace {

class TextRecords : public testing::DirectFilesFixture {
 protected:
  // Both tests start with an empty selected file, so they write and read back without choosing
  // files themselves.
  void SetUp() override {
    DirectFilesFixture::SetUp();
    openSelectedKeldat("R1.ZUN");
  }
};

TEST_F(TextRecords, TextDataGroupNameAndLines) {
  // The lines are all 20 characters wide, the same width as the strings they are read back into,
  // so they can be compared whole.
  const std::vector<std::string> lines = {"FIRST LINE OF TEXT  ", "SECOND LINE         ", "THIRD               "};
  const Int ref[1] = {4};
  Int st = -1;
  PTXT73("TDLOAD", ref, 1, std::string("WIND") + std::string(16, ' '), 1, lines.data(), 3, st);
  ASSERT_EQ(st, 0);
  Int zero = 0;
  PTXT73("TDRESREF", ref, 1, std::string("CASE 1") + std::string(14, ' '), 1, lines.data(), 1, st);
  ASSERT_EQ(st, 0);
  (void)zero;

  struct Case {
    const char* name;
    Int maxlin;
    std::string tname;
    std::vector<std::string> lines;
  };
  // The line count returned is the smaller of the lines asked for and the lines stored: two of
  // three for the second TDLOAD case, one for TDRESREF although three are allowed.
  const Case cases[] = {
      {"TDLOAD", 3, "WIND    ", {"FIRST LINE OF TEXT  ", "SECOND LINE         ", "THIRD               "}},
      {"TDLOAD", 2, "WIND    ", {"FIRST LINE OF TEXT  ", "SECOND LINE         "}},
      {"TDRESREF", 3, "CASE 1  ", {"FIRST LINE OF TEXT  "}},
  };
  for (const Case& c : cases) {
    std::string tname(20, '?');
    // GTXT73 gets only a pointer to the strings, so the vector must hold at least MAXLIN of them,
    // already at their full width.
    std::vector<std::string> back(static_cast<std::size_t>(c.maxlin), std::string(20, '?'));
    Int nt = -1, nline = -1;
    GTXT73(c.name, ref, 1, tname, nt, c.maxlin, back.data(), nline, st);
    EXPECT_EQ(st, 0) << c.name << " " << c.maxlin;
    EXPECT_EQ(nt, 1) << c.name;
    EXPECT_EQ(tname, c.tname + std::string(12, ' ')) << c.name << ": the name is raised to 8 characters";
    // This must stop the test on failure, because the loop below indexes BACK by the expected
    // number of lines.
    ASSERT_EQ(nline, static_cast<Int>(c.lines.size())) << c.name << " " << c.maxlin;
    for (std::size_t l = 0; l < c.lines.size(); ++l) EXPECT_EQ(back[l], c.lines[l]) << c.name << " line " << l + 1;
  }
  // Only reference 4 was written. Asking for 2 gives 7306, and both counts go from their preset -1
  // to 0, so a caller looping over them does nothing.
  const Int missing[1] = {2};
  std::string tname(20, ' ');
  std::vector<std::string> back(2, std::string(20, ' '));
  Int nt = -1, nline = -1;
  GTXT73("TDLOAD", missing, 1, tname, nt, 2, back.data(), nline, st);
  EXPECT_EQ(st, 7306);
  EXPECT_EQ(nt, 0);
  EXPECT_EQ(nline, 0);
}

TEST_F(TextRecords, DateRecordOfTwoLines) {
  // Both lines are filled to 72 characters (13 + 59 and 6 + 66), matching the strings they are
  // read into.
  const std::vector<std::string> lines = {std::string("RUN OF 12-MAR") + std::string(59, ' '),
                                          std::string("SECOND") + std::string(66, ' ')};
  const Int type[2] = {3, 1};
  Int st = -1;
  // A DATE record is written without a name, hence the empty string with count 0, and the reading
  // below returns 0 name lines.
  PTXT73("DATE", type, 2, "", 0, lines.data(), 2, st);
  ASSERT_EQ(st, 0);
  std::string tname(8, ' ');
  std::vector<std::string> back(4, std::string(72, ' '));
  Int nt = -1, nline = -1;
  const Int seq[1] = {1};
  // The reference count is 0 here, unlike the two values given when writing. Room for four lines
  // is offered and only the two stored are counted.
  GTXT73("DATE", seq, 0, tname, nt, 4, back.data(), nline, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nt, 0);
  ASSERT_EQ(nline, 2);
  EXPECT_EQ(back[0], lines[0]);
  EXPECT_EQ(back[1], lines[1]);
}

}  // namespace
}  // namespace pelmox
