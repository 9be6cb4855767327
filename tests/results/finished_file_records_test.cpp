// Tests of the records put into a finished sequential results file: sum records replace those of
// the same names and go in front of the closing "IEND" records, a record the file holds moves
// among them where a record without words stands for it, every other frame is kept byte for
// byte (a "DATE" record's text lines among them), a second call leaves the file as the
// first did, and a file that is not finished or not framed is refused and left as it was.
#include "results/finished_file_records.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// The frames of a file written by hand: a 4-byte length before and after each body.
std::string frame(const std::string& body) {
  std::string out(4, '\0');
  const std::int32_t n = static_cast<std::int32_t>(body.size());
  std::memcpy(out.data(), &n, 4);
  return out + body + out;
}
std::string reals(const std::vector<float>& w) {
  std::string s(4 * w.size(), '\0');
  std::memcpy(s.data(), w.data(), s.size());
  return s;
}
// A record as the results layer frames it: the name and four words, the rest in a second frame.
std::string record(const std::string& name, std::vector<float> w) {
  std::string head = name;
  head.resize(8, ' ');
  w.resize(std::max<std::size_t>(w.size(), 4), 0.0f);
  std::string out = frame(head + reals({w[0], w[1], w[2], w[3]}));
  if (w.size() > 4) out += frame(reals(std::vector<float>(w.begin() + 4, w.end())));
  return out;
}

const std::string kIdent = record("IDENT", {2, 5, 1, 0});
// DATE: one word, then four text lines of 72 characters (a line starts with a capital letter).
const std::string kDate = record("DATE", {1, 0, 4, 72}) + frame(std::string(72, 'T')) +
                          frame("Wed" + std::string(69, ' ')) + frame(std::string(72, 'x')) +
                          frame(std::string(72, ' '));
const std::string kRef = record("RDRESREF", {10, 1, 1, 1, 0, 0, 1, 10, 1, 0});
const std::string kEnd = record("IEND", {1, 0, 0, 0}) + record("IEND", {2, 0, 0, 0});
const std::string kOldLoad = record("RSUMLOAD", {9, 1, 0, 0, 0, 1, 0, 0, 0});

class FinishedFileRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("finished_records_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "R5.ZUU").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string read() {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
  std::string path;
};

TEST_F(FinishedFileRecords, SumRecordsGoInFrontOfTheEndInPlaceOfTheirNamesakes) {
  // The mass record, without words, stands for the file's own, moved between the others.
  const std::vector<SequentialRecord> sums = {
      {"RSUMLOAD", {9, 1, 0, 0, 0, 600, 0, -4800, 0}},
      {"RSUMMASS", {}},
      {"RSUMREAC", {9, 1, 0, 0, 0, -600, 0, 4800, 0}},
      {"RSUMREAC", {15, 2, 0, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  const std::vector<std::string> names = {"RSUMLOAD", "RSUMMASS", "RSUMREAC"};
  const std::string load = record("RSUMLOAD", {9, 1, 0, 0, 0, 600, 0, -4800, 0});
  const std::string reactions = record("RSUMREAC", {9, 1, 0, 0, 0, -600, 0, 4800, 0}) +
                                record("RSUMREAC", {15, 2, 0, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::string added = load + reactions;
  std::vector<float> massWords(42, 0.0f);
  massWords[0] = 42, massWords[1] = 4, massWords[4] = 628.0f, massWords[25] = 1.256f;
  const std::string mass = record("RSUMMASS", massWords);
  struct Case {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"a file without sum records", kIdent + kDate + kRef + kEnd, kIdent + kDate + kRef + added + kEnd},
      {"an older sum record taken out", kIdent + kOldLoad + kDate + kRef + kEnd,
       kIdent + kDate + kRef + added + kEnd},
      {"a file of one end record", record("IEND", {1, 0, 0, 0}), added + record("IEND", {1, 0, 0, 0})},
      {"the file's mass record moved between load and reaction sums", kIdent + kDate + kRef + mass + kEnd,
       kIdent + kDate + kRef + load + mass + reactions + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.before);
    ASSERT_EQ(replaceRecordsBeforeEnd(path, names, sums), 0);
    EXPECT_EQ(read(), c.after) << "the frames, byte for byte";
    ASSERT_EQ(replaceRecordsBeforeEnd(path, names, sums), 0);
    EXPECT_EQ(read(), c.after) << "a second call, as after a restart";
    EXPECT_FALSE(fs::exists(path + "+")) << "no partial file left";
    std::vector<SequentialRecord> back;
    ASSERT_TRUE(readSequentialRecords(path, back));
    // Read back as records: the complex reaction sum, the last before the end, whole.
    std::size_t end = back.size();
    while (end > 0 && back[end - 1].name == "IEND") --end;
    ASSERT_GE(end, 1u);
    EXPECT_EQ(back[end - 1].name, "RSUMREAC");
    EXPECT_EQ(back[end - 1].words, sums[3].words);
  }
}

TEST_F(FinishedFileRecords, FileThatIsNotFinishedOrNotFramedIsLeftAsItWas) {
  std::string torn = kIdent + kRef + kEnd;
  torn[torn.size() - 1] = 9;  // the last frame's closing length disagrees
  struct Case {
    const char* name;
    std::string bytes;
    Int status;
  } cases[] = {
      {"no closing IEND record", kIdent + kDate + kRef, -2},
      {"a frame's lengths disagree", torn, -1},
      {"cut within a frame", (kIdent + kRef + kEnd).substr(0, 50), -1},
      {"a text frame first", frame(std::string(72, ' ')) + kEnd, -1},
      {"a record's further words missing", frame("RSUMLOAD" + reals({9, 1, 0, 0})), -1},
  };
  const std::vector<SequentialRecord> sums = {{"RSUMLOAD", {9, 1, 0, 0, 0, 1, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.bytes);
    EXPECT_EQ(replaceRecordsBeforeEnd(path, {"RSUMLOAD"}, sums), c.status);
    EXPECT_EQ(read(), c.bytes);
  }
  EXPECT_EQ(replaceRecordsBeforeEnd((dir / "none.ZUU").string(), {"RSUMLOAD"}, sums), -1)
      << "a file that is not there";
}

}  // namespace
// Formatted files: the sum records are written as the record layer writes its cards (1P,E16.8
// four a card, E24.16 after a FORMAT24 card) in front of the closing IEND cards, in place of any
// stored before, the file's mass cards moved behind them; the other lines stay as they were, a
// second call changes nothing.
TEST_F(FinishedFileRecords, FormattedSumCardsGoInFrontOfTheEnd) {
  const std::vector<SequentialRecord> sums = {{"RSUMLOAD", {9, 1, 0, 0, 0, 600, 0, -4800, 0.25f}},
                                              {"RSUMMASS", {}}};
  const std::vector<std::string> names = {"RSUMLOAD", "RSUMMASS", "RSUMREAC"};
  const std::string head =
      "IDENT     2.00000000E+00  5.00000000E+00  1.00000000E+00  0.00000000E+00\n"
      "DATE      1.00000000E+00  0.00000000E+00  4.00000000E+00  7.20000000E+01\n"
      "        DATE:     17-DEC-2026         TIME:         00:32:02            \n";
  const std::string old = "RSUMLOAD  5.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                          "          7.00000000E+00\n";
  const std::string end = "IEND                1.00            0.00            0.00            0.00\n";
  const std::string cards = "RSUMLOAD  9.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                            "          0.00000000E+00  6.00000000E+02  0.00000000E+00 -4.80000000E+03\n"
                            "          2.50000000E-01\n";
  const std::string mass = "RSUMMASS  4.20000000E+01  4.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                           "          6.28000000E+02  0.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  const std::string format24 = "FORMAT24        2.00\n";
  const std::string wideCards =
      "RSUMLOAD  9.0000000000000000E+00  1.0000000000000000E+00  0.0000000000000000E+00  "
      "0.0000000000000000E+00\n"
      "          0.0000000000000000E+00  6.0000000000000000E+02  0.0000000000000000E+00 "
      "-4.8000000000000000E+03\n"
      "          2.5000000000000000E-01\n";
  struct Case {
    const char* name;
    std::string before, after;
    Int status;
  } cases[] = {
      {"a file without sum cards", head + end, head + cards + end, 0},
      {"an older sum record taken out", head + old + end + end, head + cards + end + end, 0},
      {"wide cards after FORMAT24", format24 + head + end, format24 + head + wideCards + end, 0},
      {"the file's mass cards moved behind the load sums", head + mass + end, head + cards + mass + end, 0},
      {"no closing IEND card", head, head, -2},
      {"a continuation line first", "          1.00000000E+00\n" + end, "          1.00000000E+00\n" + end, -1},
  };
  path = (dir / "R5.ZUF").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.before);
    ASSERT_EQ(replaceFormattedRecordsBeforeEnd(path, names, sums), c.status);
    EXPECT_EQ(read(), c.after);
    ASSERT_EQ(replaceFormattedRecordsBeforeEnd(path, names, sums), c.status);
    EXPECT_EQ(read(), c.after) << "a second call, as after a restart";
    EXPECT_FALSE(fs::exists(path + "+")) << "no partial file left";
  }
}

}  // namespace pelmox
