// Tests of the supermatrix prints: the storage statistics of PSMS05 (words stored and
// reserved, zero shares by integer division, the summary lines), the dump DMCD03, PRMD05 and
// PRSM05 with their options and error reports.
#include "matrix/supermatrix_prints.hpp"

#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

// Each test builds control data, lets ALSM03 reserve file space where it is needed, and compares
// the lines a print leaves in IW with the expected text. The state shared with the prints is the
// error flag IERR, the IW output and the MA entries, whose sign separates written blocks from
// reserved ones. Tests therefore clear IW just before the call whose lines they check and reset
// IERR after a provoked error.
class SupermatrixPrintsTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // A rectangular supermatrix of 10 rows and column partitions of 10, 20 and 30 columns
  // (blocks of 100, 200 and 300 words), written directly as its control data.
  static Int threeBlocks() {
    // Five words hold two head words and one entry for each of the three blocks.
    const Int ipma = IACD03(kMaArray, 5);
    const Int ip = IACD03(kMdiArray, 1 + 3 + 9);
    // The 13 words are seven of head (type 5, the place of the MA, 1 row and 3 column partitions),
    // then row pointers 1, 11 and column pointers 1, 11, 31, 61. Each pointer list ends one past
    // the last row or column, so block 3 has 61 - 31 = 30 columns and 10 x 30 = 300 words.
    const Int w[13] = {0, 0, 5, kMaArray, ipma, 1, 3, 1, 11, 1, 11, 31, 61};
    Int p = ip;
    NCDW01(kMdiArray, p, 13, w);
    p = ipma;
    // The fill with -1 must come before the two zeros, which overwrite its first two words. The MA
    // ends as 0, 0, -1, -1, -1: no file yet and three blocks without space.
    CDAC01(kMaArray, p, 5, -1);
    Int q = ipma;
    const Int head[2] = {0, 0};
    NCDW01(kMaArray, q, 2, head);
    return ip;
  }
  // r and c are the matrix row and column where the block starts, not block numbers. The work
  // array of 1764 words has room for a block of 42 x 42. A failed assertion here leaves only this
  // helper, and the calling test runs on.
  static void write(Int ip, Int r, Int c, std::vector<Real> values, Int nr, Int nc) {
    std::vector<Real> w(1764);
    Int ierr = 0;
    TRAM82(values.data(), kMdiArray, ip, r, c, nr, nc, w, 1, ierr);
    ASSERT_GE(ierr, 0);
  }
  // Removes trailing blanks so that comparisons do not depend on line padding; a line of blanks
  // becomes an empty string.
  static std::vector<std::string> trimmed(std::vector<std::string> lines) {
    for (auto& l : lines)
      while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
  }
};

// Blocks of 100, 200 and 300 words, the second temporarily zero: 400 stored, 600 reserved.
TEST_F(SupermatrixPrintsTest, Psms05StorageStatistics) {
  const Int ip = threeBlocks();
  Int file = 1;
  ALSM03(kMdiArray, ip, file);
  ASSERT_EQ(safe.IERR(), 0);
  // Block 1: 37 of its 100 values at most 1.0E-25 in magnitude (one of them exactly 1.0E-25).
  std::vector<Real> b1(100, 1.0);
  // The 37 values fall on even indices 0 to 72: one at the limit itself, 18 of -1.0E-30 and 18
  // exact zeros. The negative ones show that the magnitude is compared, not the signed value.
  for (int k = 0; k < 37; ++k) b1[k * 2] = k == 0 ? 1.0e-25 : (k % 2 ? -1.0e-30 : 0.0);
  write(ip, 1, 1, b1, 10, 10);
  std::vector<Real> b3(300, 2.0);
  // One zero in 300 gives 1·100/300 = 0 percent, yet it still counts in the total of 37 + 1 = 38
  // zero words.
  b3[299] = 0.0;
  // Column 31 is where block 3 starts. Block 2 is never written, so its entry keeps the negative
  // sign set by ALSM03.
  write(ip, 1, 31, b3, 10, 30);
  clearIw();
  Int stored = 0, reserved = 0;
  PSMS05(kMdiArray, ip, 1, stored, reserved);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(stored, 400);
  EXPECT_EQ(reserved, 600);
  EXPECT_EQ(trimmed(iwLines()),
            (std::vector<std::string>{"     MATRIX      400 WORDS STORED,     600 WORDS ALLOCATED"}));

  clearIw();
  PSMS05(kMdiArray, ip, 4, stored, reserved);
  const auto lines = trimmed(iwLines());
  const std::string fileLine = "     FILE NUMBER                :     1";
  EXPECT_NE(std::find(lines.begin(), lines.end(), fileLine), lines.end());
  // The last 12 lines are the three block reports, of 4, 3 and 4 lines, and the summary line.
  const std::vector<std::string> tail(lines.end() - 12, lines.end());
  char blockLine[3][120];
  // Block entries follow the two head words of the MA. They are read after the writes and printed
  // with their sign, so the address shown for block 2 is negative.
  const Int a1 = ma(ip)[2], a2 = ma(ip)[3], a3 = ma(ip)[4];
  std::snprintf(blockLine[0], 120, "     SUBMATRIX :    ROW:   1   COLUMN:   1    ADDRESS IN FILE:%12ld    SIZE:         100", static_cast<long>(a1));
  std::snprintf(blockLine[1], 120, "     SUBMATRIX :    ROW:   1   COLUMN:   2    ADDRESS IN FILE:%12ld    SIZE:         200", static_cast<long>(a2));
  std::snprintf(blockLine[2], 120, "     SUBMATRIX :    ROW:   1   COLUMN:   3    ADDRESS IN FILE:%12ld    SIZE:         300", static_cast<long>(a3));
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "", blockLine[0], "", "       37 PERCENT ZEROES.",
                      "", blockLine[1], "     THE SUBMATRIX IS TEMPORARY ZERO",
                      "", blockLine[2], "", "        0 PERCENT ZEROES.",
                      "     MATRIX      400 WORDS STORED,     600 WORDS ALLOCATED,      38 ZERO WORDS"}));

  // A block of 7 words with 3 zeros: 3·100/7 = 42 in integer division.
  const Int ip7 = MCDE03(2, 7, 0, 7, 0, kMdiArray, kMaArray);
  ALSM03(kMdiArray, ip7, file);
  // Type 2 keeps only the diagonal, so the block is 7 x 1 and 7 words are stored, not 49.
  write(ip7, 1, 1, {0, 1, 0, 1, 0, 1, 1}, 7, 1);
  clearIw();
  PSMS05(kMdiArray, ip7, 4, stored, reserved);
  EXPECT_TRUE(iwHasLine("       42 PERCENT ZEROES."));
  EXPECT_EQ(stored, 7);
}

TEST_F(SupermatrixPrintsTest, Psms05ErrorsAndZeroBlocks) {
  // Starting from 5 shows that the failing call itself sets the stored count to 0.
  Int stored = 5, reserved = 5;
  PSMS05(99, 1, 1, stored, reserved);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM PSMS05 ***"));
  EXPECT_TRUE(iwHasLine("     IARA =  99  IPA =     1  IOP =     1"));
  // A negative flag on entry: the copy fails and -3 is reported.
  safe.IERR() = -1;
  const Int ip = 1;
  PSMS05(kMdiArray, ip, 1, stored, reserved);
  EXPECT_EQ(safe.IERR(), -3);
  // The calls below need a flag that is not negative, since a negative one made the copy fail just
  // above.
  safe.IERR() = 0;
  // A fresh supermatrix (entries -1) and a zero one (entries 0): nothing reserved.
  const Int ipf = MCDE03(5, 6, 4, 2, 2, kMdiArray, kMaArray);
  // An entry of -1 is negative like that of a reserved block, but it stands for no space and must
  // not be counted.
  PSMS05(kMdiArray, ipf, 1, stored, reserved);
  EXPECT_EQ(reserved, 0);
  clearIw();
  // This operation gives a zero result, with every MA entry 0; block (3,2) checked below is the
  // last of its 3 x 2 blocks.
  const Int ipz = MPAR03(kMdiArray, ipf, kMdiArray, ipf, kMdiArray, kMaArray, 5, -1);
  PSMS05(kMdiArray, ipz, 3, stored, reserved);
  EXPECT_TRUE(iwHasLine("     SUBMATRIX :    ROW:   3   COLUMN:   2    IS EQUAL TO ZERO"));
  EXPECT_EQ(reserved, 0);
}

TEST_F(SupermatrixPrintsTest, Dmcd03Dumps) {
  // 100 rows in partitions of 42 give blocks of 42, 42 and 16 rows, hence pointers 1, 43, 85, 101.
  // Type 4 keeps one triangle, 3·4/2 = 6 blocks, which are the entries a[2] to a[7]; its head
  // shows NCP as -1.
  const Int ip = MCDE03(4, 100, 0, 42, 0, kMdiArray, kMaArray);
  Int file = 2;
  ALSM03(kMdiArray, ip, file);
  const auto a = ma(ip);
  clearIw();
  DMCD03(kMdiArray, ip, 2);
  const auto lines = trimmed(iwLines());
  char head[120], entries[140];
  std::snprintf(head, 120, "      MDI=  41 IPMDI=%9ld IT=   4 MA=  42 IPMA=%9ld NRP=    3 NCP=   -1",
                static_cast<long>(ip), static_cast<long>(mdi(ip)[4]));
  std::snprintf(entries, 140, "     %12ld%12ld%12ld%12ld%12ld%12ld", static_cast<long>(a[2]),
                static_cast<long>(a[3]), static_cast<long>(a[4]), static_cast<long>(a[5]),
                static_cast<long>(a[6]), static_cast<long>(a[7]));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "", "     DUMP OF MATRIX CONTROL DATA", "", head, "",
                       "     MATRIX OF ROW PARTITIONS",
                       "                1          43          85         101", "",
                       "     ADDRESSES TO THE SUBMATRICES", "     FILE :    2", entries}));
  // While IERR is negative: the heading and the refusal only, IERR kept.
  clearIw();
  safe.IERR() = -1;
  DMCD03(kMdiArray, ip, 2);
  EXPECT_EQ(trimmed(iwLines()),
            (std::vector<std::string>{"", "     DUMP OF MATRIX CONTROL DATA",
                                      "     THE DUMP IS PROHIBITED BY THE ERROR FLAG"}));
  EXPECT_EQ(safe.IERR(), -1);
}

TEST_F(SupermatrixPrintsTest, Prsm05Options) {
  const Int ip = MCDE03(5, 6, 4, 2, 2, kMdiArray, kMaArray);
  Int file = 3;
  // Reserves all six blocks without writing any, so the file number is set and each entry stays
  // negative.
  ALSM03(kMdiArray, ip, file);
  clearIw();
  PRSM05(kMdiArray, ip, 2);
  EXPECT_EQ(safe.IERR(), 0);
  char pointer[80];
  std::snprintf(pointer, 80, "     POINTER TO MDI             :%6ld", static_cast<long>(ip));
  EXPECT_EQ(trimmed(iwLines()),
            (std::vector<std::string>{"     CD ARRAY CONTAINING MDI    :    41", pointer,
                                      "     FILE NUMBER                :     3"}));
  clearIw();
  // Six rows and four columns in partitions of 2 give pointers 1, 3, 5, 7 and 1, 3, 5, the last
  // again one past the end.
  PRSM05(kMdiArray, ip, 1);
  const auto lines = trimmed(iwLines());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "     ROWWISE POINTERS           :     1     3     5     7"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "     COLUMNWISE POINTERS        :     1     3     5"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "     SUPERMATRIX TYPE           :     5"),
            lines.end());
  // Option 4: -1 after the control data and the file line.
  clearIw();
  PRSM05(kMdiArray, ip, 4);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(iwHasLine("     FILE NUMBER                :     3"));
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM PRSM05 ***"));
  // Cleared so that the 0 checked after option 3 is not spoiled by the -1 of option 4.
  safe.IERR() = 0;
  // Option 3: one heading per block, the temporary zeros marked.
  clearIw();
  PRSM05(kMdiArray, ip, 3);
  EXPECT_EQ(safe.IERR(), 0);
  int temporary = 0;
  for (const auto& l : trimmed(iwLines()))
    temporary += l == "    THE SUBMATRIX IS EQUAL TO ZERO (TEMPORARY)";
  // All 3 x 2 = 6 blocks have space but no data, so each one carries the temporary mark.
  EXPECT_EQ(temporary, 6);
}

}  // namespace
}  // namespace pelmox
