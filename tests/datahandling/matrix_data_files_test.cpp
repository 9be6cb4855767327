// Tests of the opening of matrix-data files: the ".bak" copy and the label chain words of a
// "NEW" file, reopening "OLD" (length, precision, "EMPTY"), scratch labels, the argument
// errors, and a file written with the other byte order that reads back the same numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

namespace fs = std::filesystem;
constexpr Int kNwr = 64;

Int4 chars(const char* four) {
  Int4 w;
  std::memcpy(&w, four, 4);
  return w;
}

class MatrixDataFiles : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(200000, kNwr);
  }
};

TEST_F(MatrixDataFiles, NewOnAnExistingFileKeepsABakCopyAndWritesTheLabelChain) {
  {
    std::ofstream old(fileName(1), std::ios::binary);
    old << "previous contents";
  }
  ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
  ASSERT_EQ(safe.IERR(), 0);
  ASSERT_TRUE(fs::exists(fileName(1) + ".bak"));
  {
    std::ifstream bak(fileName(1) + ".bak");
    std::string s;
    std::getline(bak, s);
    EXPECT_EQ(s, "previous contents");
  }
  // Some data, so that the length in the labels is not 0; the flush refreshes the labels.
  std::vector<Real> v(100, 2.0);
  Int f = 1;
  Int ipt = IAMD03(f, 100);
  MAWT02(1, ipt, 100, v.data());
  FLSH02(1);
  ASSERT_EQ(safe.IERR(), 0);
  const Int length = mrc(1);
  ASSERT_EQ(length, kNwr + 100);

  // The expected chain, word by word.
  const std::string name = fileName(1);
  const Int nameWords = (Int(name.size()) - 1) / 4 + 2;
  std::vector<Int4> want = {2051, chars("KELD"), chars("AT  "), 7, 0, 1, 2,
                            static_cast<Int4>(length), 0, 0};
  want.insert(want.end(), {2051, chars("FILE"), chars("NAME"), static_cast<Int4>(nameWords + 1),
                           static_cast<Int4>(name.size() * 256 + nameWords)});
  std::string padded = name + std::string(4 * (nameWords - 1) - name.size(), ' ');
  for (Int k = 0; k < nameWords - 1; ++k) want.push_back(chars(padded.c_str() + 4 * k));
  const Int isav = Int(want.size()) + 5;  // after the label and the length word
  want.insert(want.end(), {2051, chars("ALLO"), chars("CATE"), 21});
  const Int acc[10] = {2, isav, 0, 0, kNwr + 101, kDirectFileWords + 1, kNwr + 1,
                           ICDR00(kAccountArray, 10 + 8), 0, 0};
  for (Int w : acc) {
    want.push_back(static_cast<Int4>(w & 0xffffffff));
    want.push_back(static_cast<Int4>(w >> 32));
  }
  want.insert(want.end(), {2051, chars("IEND"), chars("    "), 5, 0, 0, 0, 0});
  const std::vector<Int4> disk = diskWords(fileName(1));
  ASSERT_GE(disk.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(disk[k], want[k]) << "label word " << k + 1;
  EXPECT_EQ(acc[7], account(1, kAccIPRFI));
  EXPECT_GT(acc[7], 0);
}

TEST_F(MatrixDataFiles, OldGivesBackLengthAndPrecisionOrEmpty) {
  ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
  ASSERT_EQ(openFile(2, "NEW"), "EMPTY");
  std::vector<Real> v(300, 1.5);
  Int ipt = kNwr + 1;
  MAWT02(1, ipt, 300, v.data());
  MACL02(1);
  MACL02(2);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(openFile(1, "OLD"), "OLD");
  EXPECT_EQ(mrc(1), kNwr + 300);
  EXPECT_EQ(P(block(1) + kFcbPrecision), 2001);
  std::vector<Real> in(300);
  ipt = kNwr + 1;
  MARD02(1, ipt, 300, in.data());
  EXPECT_EQ(in, v);
  // File 2 holds only its labels.
  EXPECT_EQ(openFile(2, "OLD"), "EMPTY");
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(MatrixDataFiles, ReopeningAFileManyTimesLeavesItsAccountAndArrayTenAsTheyWere) {
  // A file with data, a cached free area and free areas beyond it in its block.
  ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
  Int f = 1;
  std::vector<Int> taken;
  for (int k = 0; k < 6; ++k) taken.push_back(IAMD03(f, 10));
  for (int k = 0; k < 6; k += 2) REMD03(1, taken[static_cast<std::size_t>(k)], 10);
  std::vector<Real> v(10, 3.0);
  Int ipt = taken[5];
  MAWT02(1, ipt, 10, v.data());
  MACL02(1);
  ASSERT_EQ(safe.IERR(), 0);
  const Int pointerWord = 10 * kFiles + 20;  // where array 10 hands out its next block
  const auto reopen = [&]() {
    EXPECT_EQ(openFile(1, "OLD"), "OLD");
    MACL02(1);
  };
  reopen();
  const std::vector<Int> account = accountWords(1);
  const Int pointer = ICDR00(kAccountArray, pointerWord);
  const Int arrayLength = IFNW03(kAccountArray, 4);
  for (int k = 0; k < 1000 && safe.IERR() == 0; ++k) reopen();
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(accountWords(1), account);
  EXPECT_EQ(ICDR00(kAccountArray, pointerWord), pointer) << "no block taken per opening";
  EXPECT_EQ(IFNW03(kAccountArray, 4), arrayLength);
  // The reopened file still hands out its cached free area first and its data reads back.
  ASSERT_EQ(openFile(1, "OLD"), "OLD");
  EXPECT_EQ(IAMD03(f, 10), account[kAccIPSL1]);
  std::vector<Real> in(10);
  ipt = taken[5];
  MARD02(1, ipt, 10, in.data());
  EXPECT_EQ(in, v);
}

TEST_F(MatrixDataFiles, ScratchFilesGetTheirKeywordAsLabel) {
  ASSERT_EQ(openFile(3, "UNKNOWN"), "EMPTY");
  FLSH02(3);
  const std::vector<Int4> disk = diskWords(fileName(3));
  ASSERT_GE(disk.size(), 14u);
  EXPECT_EQ(labelAt(disk, 1), "UNKNOWN ");
  EXPECT_EQ(disk[3], 7);
  EXPECT_EQ(labelAt(disk, 11), "ALLOCATE");
  // With unit number 0 there is no allocation record.
  ASSERT_EQ(openFile(4, "UNKNOWN", 1, 0), "EMPTY");
  FLSH02(4);
  const std::vector<Int4> d4 = diskWords(fileName(4));
  EXPECT_EQ(labelAt(d4, 11), "IEND    ");
}

TEST_F(MatrixDataFiles, ArgumentErrors) {
  struct Case {
    const char* what;
    Int file;
    Int nws;
    const char* status;
    Int code;
  };
  ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
  std::vector<Real> v(4, 1.0);
  Int ipt = kNwr + 1;
  MAWT02(1, ipt, 4, v.data());
  const Case cases[] = {
      {"file number 0", 0, 1, "NEW", -202},
      {"file number above NMDF", 5, 1, "NEW", -202},
      {"block-size code 0", 2, 0, "NEW", -206},
      {"an open file", 1, 1, "OLD", -208},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    std::string name = fileName(2), cstat = c.status;
    Int nws = c.nws;
    MAOP02(c.file, nws, 10, name, cstat);
    EXPECT_EQ(safe.IERR(), c.code) << c.what;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM MAOP02 ***"));
  // A file that does not exist, opened "OLD", comes back "ERROR" with a cleared block.
  safe.IERR() = 0;
  EXPECT_EQ(openFile(2, "OLD"), "ERROR");
  EXPECT_LT(safe.IERR(), 0);
  EXPECT_EQ(P(block(2) + kFcbKMAX), 0);
  // The file number is taken modulo 2^30.
  safe.IERR() = 0;
  std::string name = fileName(3), cstat = "NEW";
  Int nws = 1;
  MAOP02((Int(1) << 30) + 3, nws, 12, name, cstat);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(cstat, "EMPTY");
  EXPECT_NE(P(block(3) + kFcbKMAX), 0);
  // A direct file of its own block size: no labels, the block size comes back negated.
  name = fileName(4);
  cstat = "NEW";
  nws = -128;
  MAOP02(4, nws, 13, name, cstat);
  EXPECT_EQ(nws, -128);
  EXPECT_EQ(cstat, "NEW");
  EXPECT_EQ(mrc(4), 0);
}

// Turns a file written here into one written with the other byte order: every 4-byte number
// has its bytes reversed, the characters of the label texts stay in storage order.
void swapToOtherByteOrder(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::vector<Int4> w(bytes.size() / 4);
  std::memcpy(w.data(), bytes.data(), w.size() * 4);
  std::vector<bool> text(w.size(), false);
  for (std::size_t i = 0; i + 3 < w.size();) {
    const Int n = w[i] % 256;
    if (n != 3) break;
    std::string label(8, ' ');
    std::memcpy(label.data(), &w[i + 1], 8);
    text[i + 1] = text[i + 2] = true;
    const Int rl = w[i + 3];
    if (label == "FILENAME") {
      const Int words = w[i + 4] % 256;
      for (Int k = 1; k < words; ++k) text[i + 4 + static_cast<std::size_t>(k)] = true;
    }
    if (label == "IEND    ") break;
    i += static_cast<std::size_t>(3 + rl);
  }
  for (std::size_t k = 0; k < w.size(); ++k)
    if (!text[k]) w[k] = static_cast<Int4>(__builtin_bswap32(static_cast<std::uint32_t>(w[k])));
  std::memcpy(bytes.data(), w.data(), w.size() * 4);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(MatrixDataFiles, AFileWithTheOtherByteOrderReadsBackTheSameNumbers) {
  ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
  // Numbers as 4-byte values (the unit the byte order reverses): integers and singles.
  std::vector<Int4> ints(200);
  for (Int k = 0; k < 200; ++k) ints[static_cast<std::size_t>(k)] = static_cast<Int4>(k * 7919 - 500000);
  std::vector<Real4> singles(101);
  for (Int k = 0; k < 101; ++k) singles[static_cast<std::size_t>(k)] = 1.0f / (k + 1) - 3.0f;
  Int ipt = 2 * kNwr + 1;
  MAWS02(1, ipt, 200, ints.data());
  const Int singlesAt = ipt;
  MAWS02(1, ipt, 101, singles.data());
  // 8-byte numbers: reals and integers, each two 4-byte groups on the file.
  std::vector<Real> reals(60);
  for (Int k = 0; k < 60; ++k) reals[static_cast<std::size_t>(k)] = -1.0e300 / (k + 1) + 0.125 * k;
  std::vector<Int> longs(40);
  for (Int k = 0; k < 40; ++k) longs[static_cast<std::size_t>(k)] = (Int(1) << 40) * k - 977 * k - 3;
  ipt = 4 * kNwr + 1;
  MAWT02(1, ipt, 60, reals.data());
  const Int longsAt = ipt;
  MAWI02(1, ipt, 40, longs.data());
  ASSERT_EQ(safe.IERR(), 0);
  const Int length = mrc(1);
  closeSystem();
  // The account as the file in this byte order gives it back.
  openSystem(200000, kNwr, "RESTART");
  ASSERT_EQ(openFile(1, "OLD"), "OLD");
  const std::vector<Int> accountBefore = accountWords(1);
  closeSystem();
  swapToOtherByteOrder(fileName(1));

  openSystem(200000, kNwr, "RESTART");
  ISWP00(1, 1);  // the slot of file 1: swapped
  EXPECT_EQ(openFile(1, "OLD"), "OLD");
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(mrc(1), length) << "the length from the type record";
  EXPECT_EQ(P(block(1) + kFcbPrecision), 2001);
  EXPECT_LT(P(block(1) + kFcbKMAX), 0) << "read only";
  std::vector<Int4> intsBack(200);
  std::vector<Real4> singlesBack(101);
  ipt = 2 * kNwr + 1;
  MARS02(1, ipt, 200, intsBack.data());
  ipt = singlesAt;
  MARS02(1, ipt, 101, singlesBack.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(intsBack, ints);
  EXPECT_EQ(singlesBack, singles);
  std::vector<Real> realsBack(60);
  std::vector<Int> longsBack(40);
  ipt = 4 * kNwr + 1;
  MARD02(1, ipt, 60, realsBack.data());
  ipt = longsAt;
  MARI02(1, ipt, 40, longsBack.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(realsBack, reals);
  EXPECT_EQ(longsBack, longs);
  // The allocation account, 8-byte words of the label chain, comes back word for word (the
  // first free-area block aside: each closing writes the free areas anew behind the data).
  std::vector<Int> words = accountWords(1), expected = accountBefore;
  words[kAccIPRFI] = expected[kAccIPRFI] = 0;
  EXPECT_EQ(words, expected);

  // The account came back from its record too.
  EXPECT_EQ(account(1, kAccKind), 2);
}

}  // namespace
}  // namespace pelmox::testing
