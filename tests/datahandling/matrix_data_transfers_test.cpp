// Tests of the matrix-data transfers: round trips of double-precision, single-precision and
// integer data on buffered, direct and in-memory files over lengths that are and are not whole
// sectors, the item addresses that come back, the size limit, continuation files, half words
// shared by single-precision writes, 4-byte integer files, fills, a failed write that leaves
// the file's length as it was, and the reads and writes served by one buffer frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <string>
#include <vector>

#include "datahandling/asynchronous_transfers.hpp"
#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kNwr = 64;

enum class Road { Buffered, Direct, Memory };
const char* roadName(Road r) {
  return r == Road::Buffered ? "buffered" : r == Road::Direct ? "direct" : "in memory";
}

// Bytes of file NAME from BYTE on.
std::vector<char> fileBytesFrom(const std::string& name, std::size_t byte) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  std::vector<char> out;
  if (f == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out.size() > byte ? std::vector<char>(out.begin() + static_cast<std::ptrdiff_t>(byte), out.end()) : std::vector<char>();
}

std::vector<Real> reals(Int n, Real seed) {
  std::vector<Real> v(static_cast<std::size_t>(n));
  for (Int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = seed + 0.5 * k - 1.0 / (k + 3);
  return v;
}

class MatrixDataTransfers : public MatrixDataFixture {
 protected:
  Int memoryWords = 0;

  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(200000, kNwr);
  }

  // Opens file I on ROAD: buffered "NEW" (labels in its first block), direct with a sector
  // of 16 words, or held in 4096 words appended to the CD page pool.
  void prepare(Int i, Road road) {
    if (road == Road::Buffered) {
      ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
    } else if (road == Road::Direct) {
      openFile(i, "NEW", -16);
      ASSERT_EQ(safe.IERR(), 0);
    } else {
      const Int pos = cdPagePool.length() + 1;
      memoryWords = 4096;
      cdPagePool.words.resize(cdPagePool.words.size() + static_cast<std::size_t>(memoryWords), 0);
      P(block(i) + kFcbPrecision) = 2001;
      P(block(i) + kFcbBlockMode) = 0;
      P(block(i) + kFcbKMAX) = memoryWords;
      P(block(i) + kFcbMRC) = 0;
      P(block(i) - 1) = pos;
    }
    ASSERT_EQ(safe.IERR(), 0) << roadName(road);
  }
  // First item of the data area: after the label block of a buffered file; on a direct file
  // a sector start.
  static Int firstItem(Road road) { return road == Road::Buffered ? kNwr + 1 : 1; }
  // Writes V from item FIRST on in each of FILES.
  static void writeEach(std::initializer_list<Int> files, Int first, const std::vector<Real>& v) {
    for (Int file : files) {
      Int ip = first;
      MAWT02(file, ip, static_cast<Int>(v.size()), v.data());
    }
  }

  // Whether the frame used last by the pool holds word WORD of file I and stands at the front
  // of the file's chain.
  static bool frameUsedLast(Int i, Int word) {
    const Int front = P(block(i));
    return front > 0 && P(front + kFrameBlock) == (word - 1) / kNwr * kNwr &&
           P(front + kFrameStamp) == transferState.LRUCLK - 1;
  }
  // Brings the label block of file I to the front of its chain.
  static void touchLabel(Int i) {
    Real w = 0;
    Int ip = 1;
    MARD02(i, ip, 1, &w);
  }

  // Files 1 and 2 buffered, each holding the same 100 items from the first item of a frame,
  // which it answers; transfers untraced from here on.
  Int twoWrittenFiles() {
    prepare(1, Road::Buffered);
    prepare(2, Road::Buffered);
    const Int start = firstItem(Road::Buffered);
    const std::vector<Real> base = reals(100, 2.0);
    for (Int f : {1, 2}) {
      Int ip = start;
      MAWT02(f, ip, 100, base.data());
      // The frames stay in the pool, written back: a write must mark its frame modified.
      FLSH02(f);
    }
    safe.IPSWMD() = safe.IPSWCD() = 0;
    return start;
  }

  // Files 1 and 2, written alike from item START on, hold the same words up to file 2's MRC and,
  // once the system is closed, the same bytes on disk from there on.
  void expectFilesAlike(Int start) {
    const Int words = P(block(2) + kFcbMRC) - start + 1;
    std::vector<Real> one(static_cast<std::size_t>(words)), two(one.size());
    Int ip = start;
    MARD02(1, ip, words, one.data());
    ip = start;
    MARD02(2, ip, words, two.data());
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_EQ(std::memcmp(one.data(), two.data(), one.size() * 8), 0) << "the words read";
    closeSystem();
    const std::size_t dataStart = static_cast<std::size_t>(start - 1) * 8;
    const std::vector<char> onDisk = fileBytesFrom(fileName(1), dataStart);
    EXPECT_FALSE(onDisk.empty());
    EXPECT_TRUE(onDisk == fileBytesFrom(fileName(2), dataStart)) << "the files on disk";
  }

  // Files 1, 2 and 3 buffered, direct and in memory, each holding BASE from its first item.
  void writeOnEveryRoad(const std::vector<Real>& base) {
    const Road roads[3] = {Road::Buffered, Road::Direct, Road::Memory};
    for (Int f : {1, 2, 3}) {
      prepare(f, roads[f - 1]);
      Int ip = firstItem(roads[f - 1]);
      MAWT02(f, ip, static_cast<Int>(base.size()), base.data());
    }
  }
};


TEST_F(MatrixDataTransfers, DoublePrecisionRoundTripsOnEveryRoad) {
  // Counts below, at and across the sector (16) and the block (64), and one of at least
  // DIRTRA words that the buffered road moves past the frames. Each road has a file of its
  // own; its cases follow one another on it.
  struct Case {
    Road road;
    std::vector<Int> counts;
  };
  const Case cases[] = {{Road::Buffered, {1, 63, 64, 65, 200, 16100}},
                        {Road::Direct, {1, 15, 16, 17, 333}},
                        {Road::Memory, {1, 65, 1000}}};
  Int file = 0;
  for (const Case& c : cases) {
    prepare(++file, c.road);
    for (Int count : c.counts) {
      SCOPED_TRACE(std::string(roadName(c.road)) + " count " + std::to_string(count));
      const Int start = firstItem(c.road) + (c.road == Road::Direct ? 0 : 3);
      // A neighbour written right behind the data must survive.
      const std::vector<Real> out = reals(count, 1.0 + count);
      const std::vector<Real> neighbour = reals(5, -7.0);
      Int ipt = start;
      MAWT02(file, ipt, count, out.data());
      ASSERT_EQ(safe.IERR(), 0);
      const Int behind = c.road == Road::Direct ? ipt : start + count;
      Int ipn = behind;
      MAWT02(file, ipn, 5, neighbour.data());
      ASSERT_EQ(safe.IERR(), 0);
      std::vector<Real> in(static_cast<std::size_t>(count), -1.0);
      ipt = start;
      MARD02(file, ipt, count, in.data());
      ASSERT_EQ(safe.IERR(), 0);
      EXPECT_EQ(in, out);
      std::vector<Real> nb(5, 0.0);
      ipn = behind;
      MARD02(file, ipn, 5, nb.data());
      EXPECT_EQ(nb, neighbour) << "the neighbour behind the data";
      EXPECT_EQ(controlData.MODECD, 2);
    }
  }
}

TEST_F(MatrixDataTransfers, ItemAddressesThatComeBack) {
  // Buffered and in-memory files: the item after the last one; direct files: the first item
  // of the next sector (sector 16: 100 items from item 1 end at 112, so 113 follows).
  prepare(1, Road::Buffered);
  prepare(2, Road::Direct);
  prepare(3, Road::Memory);
  std::vector<Real> v = reals(100, 2.0);
  struct Case {
    Int file;
    Int start;
    Int expected;
  };
  const Case cases[] = {{1, 65, 165}, {2, 1, 113}, {3, 7, 107}, {2, 113, 225}};
  for (const Case& c : cases) {
    Int ipt = c.start;
    MAWT02(c.file, ipt, 100, v.data());
    EXPECT_EQ(ipt, c.expected) << "write on file " << c.file << " from " << c.start;
    ipt = c.start;
    MARD02(c.file, ipt, 100, v.data());
    EXPECT_EQ(ipt, c.expected) << "read on file " << c.file << " from " << c.start;
    EXPECT_EQ(safe.IERR(), 0);
  }
  // Moving nothing leaves the address alone.
  Int ipt = 77;
  MARD02(1, ipt, 0, v.data());
  EXPECT_EQ(ipt, 77);
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(MatrixDataTransfers, ArgumentAndAddressErrors) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Direct);
  std::vector<Real> v(32, 1.0);
  struct Case {
    const char* what;
    Int file;
    Int ipt;
    Int nw;
    bool write;
    Int code;
  };
  const Case cases[] = {
      {"file 0", 0, 1, 1, false, -2},
      {"file above NMDF", 5, 1, 1, true, -2},
      {"negative count", 1, 65, -1, false, -2},
      {"address 0 on a write", 1, 0, 1, true, -2},
      {"read beyond the written data", 1, 5000, 4, false, -3},
      {"direct address inside a sector", 2, 3, 4, true, -5},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    Int ipt = c.ipt;
    if (c.write) MAWT02(c.file, ipt, c.nw, v.data());
    else MARD02(c.file, ipt, c.nw, v.data());
    EXPECT_EQ(safe.IERR(), c.code) << c.what;
    EXPECT_EQ(ipt, c.ipt) << c.what << ": the address stays";
  }
  // A call while IERR is negative does nothing.
  safe.IERR() = -5;
  Int ipt = 65;
  MAWT02(1, ipt, 4, v.data());
  EXPECT_EQ(ipt, 65);
  EXPECT_EQ(safe.IERR(), -5);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM MARD02 ***"));
  EXPECT_TRUE(anyContains(iwLines(), "     Pointer is not a sector boundary on direct transfer."));
}

TEST_F(MatrixDataTransfers, WritingPastTheSizeLimitGivesMinusFourAndWritesNothing) {
  for (Road road : {Road::Buffered, Road::Direct, Road::Memory}) {
    SCOPED_TRACE(roadName(road));
    const Int f = road == Road::Buffered ? 1 : road == Road::Direct ? 2 : 3;
    prepare(f, road);
    // The limit: 2048 words (4096 in memory).
    const Int kmax = road == Road::Memory ? 4096 : 2048;
    if (road != Road::Memory) P(block(f) + kFcbKMAX) = kmax;
    const Int q = P(block(f) + kFcbPrecision) % 1000;
    const Int lastItem = kmax / q;
    std::vector<Real> v = reals(16, 3.0);
    // The 16 items up to the limit fit; one item further does not.
    safe.IERR() = 0;
    Int ipt = lastItem - 15;
    MAWT02(f, ipt, 16, v.data());
    EXPECT_EQ(safe.IERR(), 0) << "up to the limit";
    const Int mrcBefore = mrc(f);
    ipt = lastItem - 15 + 16;
    const Int ipt0 = ipt;
    MAWT02(f, ipt, 16, v.data());
    EXPECT_EQ(safe.IERR(), -4) << "past the limit";
    EXPECT_EQ(ipt, ipt0);
    EXPECT_EQ(mrc(f), mrcBefore) << "nothing was written";
    safe.IERR() = 0;
  }
  EXPECT_TRUE(anyContains(iwLines(), "     Attempt to write outside file limit."));
}

TEST_F(MatrixDataTransfers, SinglePrecisionRoundTripsWithHalfWords) {
  // Two values to a file word, the first in the low half: starts on either half and counts
  // that end on either half; the values around the range must keep what they held.
  for (Road road : {Road::Buffered, Road::Memory, Road::Direct}) {
    const Int f = road == Road::Buffered ? 1 : road == Road::Memory ? 2 : 3;
    prepare(f, road);
    const Int base = road == Road::Buffered ? 2 * kNwr + 1 : 1;
    struct Case {
      Int offset;  // from the base value address
      Int count;
    };
    // Direct files take whole file words from a sector start only.
    const std::vector<Case> cases = road == Road::Direct
                                        ? std::vector<Case>{{0, 1}, {32, 2}, {64, 33}, {128, 100}}
                                        : std::vector<Case>{{0, 1},  {3, 1},  {5, 2},
                                                            {8, 3},  {13, 4}, {20, 129},
                                                            {301, 64}};
    // Background: every value of the area set first, so that kept halves can be seen.
    const Int area = 512;
    std::vector<Real4> model(static_cast<std::size_t>(area));
    for (Int k = 0; k < area; ++k) model[static_cast<std::size_t>(k)] = -100.0f - k;
    Int ipt = base;
    MAWS02(f, ipt, area, model.data());
    ASSERT_EQ(safe.IERR(), 0) << roadName(road);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(roadName(road)) + " offset " + std::to_string(c.offset) +
                   " count " + std::to_string(c.count));
      std::vector<Real4> out(static_cast<std::size_t>(c.count));
      for (Int k = 0; k < c.count; ++k) out[static_cast<std::size_t>(k)] = 0.25f * (k + 1) + c.offset;
      ipt = base + c.offset;
      MAWS02(f, ipt, c.count, out.data());
      ASSERT_EQ(safe.IERR(), 0);
      if (road != Road::Direct) {
        EXPECT_EQ(ipt, base + c.offset + c.count);
      }
      std::copy(out.begin(), out.end(), model.begin() + c.offset);
      std::vector<Real4> in(static_cast<std::size_t>(c.count), 9.0f);
      ipt = base + c.offset;
      MARS02(f, ipt, c.count, in.data());
      ASSERT_EQ(safe.IERR(), 0);
      EXPECT_EQ(in, out);
    }
    if (road != Road::Direct) {
      std::vector<Real4> all(static_cast<std::size_t>(area), 0.0f);
      ipt = base;
      MARS02(f, ipt, area, all.data());
      EXPECT_EQ(all, model) << roadName(road) << ": values around each range kept";
    }
  }
}

TEST_F(MatrixDataTransfers, SinglePrecisionWriteNeverReadsBeyondTheCallersValues) {
  // Three values from a word start leave the last file word half used: its other half is 0
  // on fresh space, and keeps the file's value on written space, never the caller's fourth
  // value (a sentinel here).
  prepare(1, Road::Buffered);
  prepare(2, Road::Direct);
  const Real4 src[4] = {1.5f, 2.5f, 3.5f, 777.0f};
  for (Int f : {1, 2}) {
    SCOPED_TRACE("file " + std::to_string(f));
    const Int base = f == 1 ? 2 * kNwr + 1 : 1;
    Int ipt = base;
    MAWS02(f, ipt, 3, src);
    ASSERT_EQ(safe.IERR(), 0);
    Int4 words[4] = {};
    ipt = base;
    MARS02(f, ipt, 4, words);
    Real4 third;
    std::memcpy(&third, &words[2], 4);
    EXPECT_EQ(third, 3.5f);
    EXPECT_EQ(words[3], 0) << "fresh space: the other half is 0";
  }
  // On written space the other half keeps what the file held.
  const Real4 first[4] = {10.0f, 20.0f, 30.0f, 40.0f};
  Int ipt = 4 * kNwr + 1;
  MAWS02(1, ipt, 4, first);
  ipt = 4 * kNwr + 1;
  MAWS02(1, ipt, 3, src);
  Real4 back[4];
  ipt = 4 * kNwr + 1;
  MARS02(1, ipt, 4, back);
  EXPECT_EQ(back[3], 40.0f);
  EXPECT_EQ(back[2], 3.5f);
}

TEST_F(MatrixDataTransfers, IntegersRoundTripAndNarrowOnFourByteFiles) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Buffered);
  // File 2 holds 4-byte integers (integer type 1 while NSPI is 2).
  P(block(2) + kFcbPrecision) = 1001;
  ASSERT_TRUE(holdsFourByteIntegers(2));
  ASSERT_FALSE(holdsFourByteIntegers(1));
  const std::vector<Int> out = {-1, 0, 1, 2147483647, -2147483648LL, 42, -99};
  for (Int f : {1, 2}) {
    Int ipt = f == 1 ? kNwr + 1 : 2 * kNwr + 1;
    const Int start = ipt;
    MAWI02(f, ipt, Int(out.size()), out.data());
    ASSERT_EQ(safe.IERR(), 0);
    // On the 4-byte file the items count 4-byte values.
    EXPECT_EQ(ipt, start + Int(out.size())) << "file " << f;
    std::vector<Int> in(out.size(), 5);
    ipt = start;
    MARI02(f, ipt, Int(in.size()), in.data());
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_EQ(in, out) << "file " << f << ": a stored -1 comes back as the 8-byte -1";
  }
  // 8-byte values beyond 4 bytes survive only on the 8-byte file.
  const Int big = Int(1) << 40;
  Int ipt = 3 * kNwr + 1;
  MAWI02(1, ipt, 1, &big);
  Int back = 0;
  ipt = 3 * kNwr + 1;
  MARI02(1, ipt, 1, &back);
  EXPECT_EQ(back, big);
  // At most 1024 integers per call on a 4-byte file.
  std::vector<Int> many(1025, 3);
  ipt = 4 * kNwr + 1;
  MAWI02(2, ipt, 1024, many.data());
  EXPECT_EQ(safe.IERR(), 0) << "1024 pass";
  ipt = 4 * kNwr + 1;
  MAWI02(2, ipt, 1025, many.data());
  EXPECT_EQ(safe.IERR(), -9) << "1025 are refused";
  EXPECT_TRUE(anyContains(iwLines(), "     Unable to convert integer data."));
}

TEST_F(MatrixDataTransfers, ContinuationFilesCarryReadsAndSingleWritesPastTheLimit) {
  // File 1 ends at word 256 and continues in file 2, whose word NWR + k is word 256 + k.
  prepare(1, Road::Buffered);
  prepare(2, Road::Buffered);
  P(block(1) + kFcbKMAX) = 256;
  P(block(1) + kFcbContinuation) = block(2);
  // Single values over the boundary: value addresses 2 x 250 + 1 .. cover words 251 .. 270.
  std::vector<Real4> out(40);
  for (Int k = 0; k < 40; ++k) out[static_cast<std::size_t>(k)] = 1.0f + k;
  Int ipt = 2 * 250 + 1;
  MAWS02(1, ipt, 40, out.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(mrc(1), 256);
  EXPECT_EQ(mrc(2), kNwr + 14);
  // The words as double-precision items: read across the boundary in one call.
  std::vector<Real> viaItems(20), direct1(6), direct2(14);
  ipt = 251;
  MARD02(1, ipt, 20, viaItems.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ipt, 271);
  ipt = 251;
  MARD02(1, ipt, 6, direct1.data());
  ipt = kNwr + 1;
  MARD02(2, ipt, 14, direct2.data());
  EXPECT_EQ(0, std::memcmp(viaItems.data(), direct1.data(), 6 * 8));
  EXPECT_EQ(0, std::memcmp(viaItems.data() + 6, direct2.data(), 14 * 8));
  // Double-precision writes have no continuation road.
  ipt = 250;
  MAWT02(1, ipt, 20, viaItems.data());
  EXPECT_EQ(safe.IERR(), -4);
}

TEST_F(MatrixDataTransfers, FillsSetEveryItemAndNothingElse) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Direct);
  struct Case {
    Int file;
    Int start;
    Int count;
  };
  const Case cases[] = {{1, kNwr + 1, 1}, {1, kNwr + 5, 1500}, {2, 1, 2049}};
  for (const Case& c : cases) {
    SCOPED_TRACE("file " + std::to_string(c.file) + " count " + std::to_string(c.count));
    // A marker item right behind the range.
    const Real marker = 123.0;
    Int behind = c.file == 2 ? 16 * ((c.count + 15) / 16) + 1 : c.start + c.count;
    Int ipm = behind;
    MAWT02(c.file, ipm, 1, &marker);
    Int ip = c.start;
    MDAC02(c.file, ip, c.count, -2.5);
    ASSERT_EQ(safe.IERR(), 0);
    std::vector<Real> in(static_cast<std::size_t>(c.count));
    Int ipt = c.start;
    MARD02(c.file, ipt, c.count, in.data());
    EXPECT_TRUE(std::all_of(in.begin(), in.end(), [](Real x) { return x == -2.5; }));
    Real m = 0;
    ipm = behind;
    MARD02(c.file, ipm, 1, &m);
    EXPECT_EQ(m, marker);
  }
  // The integer fill on a 4-byte integer file.
  P(block(1) + kFcbPrecision) = 1001;
  Int ip = 40 * kNwr + 1;
  MDCI02(1, ip, 3000, -7);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(ip, 40 * kNwr + 3001);
  std::vector<Int> ints(1000);
  Int ipt = 40 * kNwr + 2001;
  MARI02(1, ipt, 1000, ints.data());
  EXPECT_TRUE(std::all_of(ints.begin(), ints.end(), [](Int x) { return x == -7; }));
  // A fill that cannot be written is -1.
  ip = 1;
  P(block(1) + kFcbKMAX) = 100;
  MDAC02(1, ip, 200, 1.0);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM MDAC02 ***"));
}

TEST_F(MatrixDataTransfers, AFailedWriteLeavesTheLengthAsItWas) {
  // The direct file's unit is closed under it: the write fails in the file layer.
  prepare(2, Road::Direct);
  std::vector<Real> v = reals(40, 1.0);
  Int ipt = 1;
  MAWT02(2, ipt, 40, v.data());
  ASSERT_EQ(safe.IERR(), 0);
  const Int before = mrc(2);
  ICLS00(P(block(2) + kFcbUnit), 0);
  ipt = 49;
  MAWT02(2, ipt, 40, v.data());
  EXPECT_LT(safe.IERR(), 0);
  EXPECT_EQ(mrc(2), before);
  EXPECT_EQ(ipt, 49);
}

TEST_F(MatrixDataTransfers, AFailedBufferedWriteLeavesLengthAndDataAsTheyWere) {
  // A buffered file whose size limit ends inside the second write: the write is refused and
  // the written length, the caller's position and the data written before stay as they were.
  prepare(1, Road::Buffered);
  const Int first = firstItem(Road::Buffered);
  const std::vector<Real> v = reals(40, 1.0);
  Int ipt = first;
  MAWT02(1, ipt, 40, v.data());
  ASSERT_EQ(safe.IERR(), 0);
  const Int before = mrc(1);
  P(block(1) + kFcbKMAX) = first + 40 + 20;
  const std::vector<Real> w = reals(40, 50.0);
  ipt = first + 40;
  MAWT02(1, ipt, 40, w.data());
  EXPECT_LT(safe.IERR(), 0);
  EXPECT_EQ(mrc(1), before);
  EXPECT_EQ(ipt, first + 40);
  safe.IERR() = 0;
  std::vector<Real> back(40);
  ipt = first;
  MARD02(1, ipt, 40, back.data());
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(back, v);
}

TEST_F(MatrixDataTransfers, DirectReadMayTakeTheWordAfterTheWrittenData) {
  prepare(2, Road::Direct);
  std::vector<Real> v = reals(15, 1.0);
  Int ipt = 1;
  MAWT02(2, ipt, 15, v.data());
  ASSERT_EQ(mrc(2), 15);
  std::vector<Real> in(16);
  ipt = 1;
  MARD02(2, ipt, 16, in.data());
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(mrc(2), 16);
  ipt = 1;
  MARD02(2, ipt, 18, in.data());
  EXPECT_EQ(safe.IERR(), -3) << "two words beyond";
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// With every frame in use, the choice of a frame to reuse looks only at files that own frame
// chains: the data of a file held in memory are never taken for a frame.
TEST_F(MatrixDataTransfers, FullPoolNeverStealsTheDataOfAFileHeldInMemory) {
  prepare(1, Road::Memory);
  // Negative values: read as a use stamp they would look older than every frame.
  const std::vector<Real> kept = reals(100, -60.0);
  Int ip = 1;
  MAWT02(1, ip, 100, kept.data());
  ASSERT_EQ(safe.IERR(), 0);
  prepare(2, Road::Buffered);
  // Blocks of the buffered file, one frame each, until every frame of the pool has been used
  // several times over.
  const Int frames = storageControl.bufferCount();
  ASSERT_GT(frames, 0);
  const std::vector<Real> block = reals(kNwr / 2, 9.0);
  for (Int k = 0; k < 3 * frames; ++k) {
    Int at = firstItem(Road::Buffered) + k * kNwr;
    MAWT02(2, at, Int(block.size()), block.data());
    ASSERT_EQ(safe.IERR(), 0) << "block " << k;
  }
  std::vector<Real> back(100, 0.0);
  ip = 1;
  MARD02(1, ip, 100, back.data());
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(back, kept);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// A held area serves the 8-byte transfers inside it from memory: the file keeps its words
// until the hold ends, and every way of ending it (release, a transfer across its edge, a
// 4-byte transfer of the file) first writes the area back, so that every
// reader sees what it would have seen without the hold.
TEST_F(MatrixDataTransfers, HeldAreaIsWrittenBackBeforeAnyReaderPassesIt) {
  const Int start = firstItem(Road::Buffered);
  const std::vector<Real> base = reals(40, 3.0), patch = reals(4, -20.0);
  std::vector<Real> expected = base;
  std::copy(patch.begin(), patch.end(), expected.begin() + 8);
  struct Case {
    const char* name;
    void (*end)(Int file, Int start);
  };
  const Case cases[] = {
      {"release", [](Int, Int) { EXPECT_TRUE(releaseHeldArea()); }},
      {"a read across the edge",
       [](Int file, Int start) {
         std::vector<Real> w(30);
         Int ip = start;
         MARD02(file, ip, 30, w.data());
       }},
      {"a single-precision read",
       [](Int file, Int start) {
         float v = 0;
         Int ip = 2 * (start - 1) + 1;
         MARS02(file, ip, 1, &v);
       }},
  };
  Int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(++file, Road::Buffered);
    Int ip = start;
    MAWT02(file, ip, 40, base.data());
    safe.IPSWMD() = 0;
    safe.IPSWCD() = 0;
    ASSERT_TRUE(holdMatrixDataArea(file, start + 5, 20));
    EXPECT_FALSE(holdMatrixDataArea(file, start + 30, 5)) << "one area at a time";
    ip = start + 8;
    MAWT02(file, ip, 4, patch.data());
    EXPECT_EQ(ip, start + 12);
    std::vector<Real> inside(6);
    ip = start + 7;
    MARD02(file, ip, 6, inside.data());
    EXPECT_EQ(inside, std::vector<Real>(expected.begin() + 7, expected.begin() + 13));
    c.end(file, start);
    ASSERT_EQ(safe.IERR(), 0);
    std::vector<Real> all(40);
    ip = start;
    MARD02(file, ip, 40, all.data());
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(releaseHeldArea()) << "nothing left held";
  }
}

TEST_F(MatrixDataTransfers, AreaNotHeldWhereTransfersAreTracedOrNotAllWritten) {
  prepare(1, Road::Buffered);
  const Int start = firstItem(Road::Buffered);
  const std::vector<Real> base = reals(10, 1.0);
  Int ip = start;
  MAWT02(1, ip, 10, base.data());
  struct Case {
    const char* name;
    Int ipswmd, ipswcd, first, words;
  };
  const Case cases[] = {{"transfers counted", -1, -1, start, 5},
                        {"transfers traced", 1, 0, start, 5},
                        {"words beyond the written data", 0, 0, start + 5, 6}};
  for (const Case& c : cases) {
    safe.IPSWMD() = c.ipswmd;
    safe.IPSWCD() = c.ipswcd;
    EXPECT_FALSE(holdMatrixDataArea(1, c.first, c.words)) << c.name;
  }
  // Dropped: the words written while held never reach the file.
  safe.IPSWMD() = safe.IPSWCD() = 0;
  ASSERT_TRUE(holdMatrixDataArea(1, start, 10));
  const Real z = 99.0;
  ip = start;
  MAWT02(1, ip, 1, &z);
  dropHeldArea();
  std::vector<Real> all(10);
  ip = start;
  MARD02(1, ip, 10, all.data());
  EXPECT_EQ(all, base);
}

// A hold whose words all lie in the items a caller gives back ends without a write: the file
// keeps its words. Any other hold stays and is written back as always.
TEST_F(MatrixDataTransfers, HeldAreaDroppedOnlyWithinTheItemsGivenBack) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Buffered);
  const Int start = firstItem(Road::Buffered);
  const std::vector<Real> base = reals(30, 3.0);
  Int ip = start;
  MAWT02(1, ip, 30, base.data());
  safe.IPSWMD() = safe.IPSWCD() = 0;
  struct Case {
    const char* name;
    Int file, first, words;
    bool dropped;
  };
  const Case cases[] = {{"the held items", 1, start + 5, 10, true},
                        {"a wider range", 1, start, 30, true},
                        {"another file", 2, start + 5, 10, false},
                        {"the start outside", 1, start + 6, 10, false},
                        {"the end outside", 1, start + 5, 9, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(holdMatrixDataArea(1, start + 5, 10)) << c.name;
    Real* at = heldItems(1, start + 5, 10);
    ASSERT_NE(at, nullptr) << c.name;
    for (int k = 0; k < 10; ++k) at[k] = -7.0;
    EXPECT_EQ(dropHeldAreaWithin(c.file, c.first, c.words), c.dropped) << c.name;
    EXPECT_EQ(heldItems(1, start + 5, 10) != nullptr, !c.dropped) << c.name;
    EXPECT_TRUE(releaseHeldArea()) << c.name;
    std::vector<Real> words(30);
    ip = start;
    MARD02(1, ip, 30, words.data());
    std::vector<Real> expected = base;
    if (!c.dropped) std::fill(expected.begin() + 5, expected.begin() + 15, -7.0);
    EXPECT_EQ(words, expected) << c.name;
    ip = start;
    MAWT02(1, ip, 30, base.data());
  }
  EXPECT_FALSE(dropHeldAreaWithin(1, start, 30)) << "nothing held";
}

// Items of the held area changed in place reach the file when the hold ends, as MAWT02 of the
// same words would; items not all inside it, of another file, traced or after a failure are not
// served in place.
TEST_F(MatrixDataTransfers, HeldItemsAreChangedInPlaceAndWrittenBack) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Buffered);
  const Int start = firstItem(Road::Buffered);
  const std::vector<Real> base = reals(30, 3.0);
  writeEach({1, 2}, start, base);
  safe.IPSWMD() = safe.IPSWCD() = 0;
  EXPECT_EQ(heldItems(1, start + 5, 2), nullptr) << "nothing held";
  ASSERT_TRUE(holdMatrixDataArea(1, start + 5, 10));
  struct Case {
    const char* name;
    Int file, first, words, ipswmd, ierr;
    bool served;
  };
  const Case cases[] = {{"inside", 1, start + 5, 10, 0, 0, true},
                        {"a part inside", 1, start + 9, 3, 0, 0, true},
                        {"inside with a warning pending", 1, start + 14, 1, 0, 1, true},
                        {"across the end", 1, start + 13, 3, 0, 0, false},
                        {"across the start", 1, start + 4, 2, 0, 0, false},
                        {"another file", 2, start + 5, 2, 0, 0, false},
                        {"traced", 1, start + 5, 2, 1, 0, false},
                        {"after a failure", 1, start + 5, 2, 0, -1, false},
                        {"no words", 1, start + 5, 0, 0, 0, false}};
  for (const Case& c : cases) {
    safe.IPSWMD() = c.ipswmd;
    safe.IERR() = c.ierr;
    Real* at = heldItems(c.file, c.first, c.words);
    EXPECT_EQ(at != nullptr, c.served) << c.name;
    if (at != nullptr) {
      EXPECT_EQ(std::vector<Real>(at, at + c.words),
                std::vector<Real>(base.begin() + (c.first - start), base.begin() + (c.first - start + c.words)))
          << c.name;
    }
  }
  safe.IPSWMD() = 0;
  safe.IERR() = 0;
  // Two words changed in place: the hold, read from the file as it was held, writes them back.
  Real* at = heldItems(1, start + 7, 2);
  ASSERT_NE(at, nullptr);
  at[0] += 0.5;
  at[1] = -1.0;
  std::vector<Real> expected = base;
  expected[7] += 0.5;
  expected[8] = -1.0;
  std::vector<Real> inside(2);
  Int ip = start + 7;
  MARD02(1, ip, 2, inside.data());
  EXPECT_EQ(inside, std::vector<Real>(expected.begin() + 7, expected.begin() + 9));
  EXPECT_TRUE(releaseHeldArea());
  std::vector<Real> all(30);
  ip = start;
  MARD02(1, ip, 30, all.data());
  EXPECT_EQ(all, expected);
  EXPECT_EQ(heldItems(1, start + 7, 2), nullptr) << "the hold has ended";
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// A count word and the record behind it in one transfer: as many items (or 4-byte values) as
// lie written in the frame of the first one, the same words MARD02 reads; never a word of the
// next frame or past the written data.
TEST_F(MatrixDataTransfers, ReadingInOneFrameStopsAtTheFrameEndAndTheWrittenData) {
  prepare(1, Road::Buffered);
  const Int start = firstItem(Road::Buffered);  // the first item of a frame
  const std::vector<Real> base = reals(100, 2.0);
  Int ip = start;
  MAWT02(1, ip, 100, base.data());
  safe.IPSWMD() = safe.IPSWCD() = 0;
  struct Case {
    const char* name;
    Int offset, words, read;
  };
  const Case cases[] = {{"inside one frame", 0, 10, 10},
                        {"up to the frame's end", kNwr - 4, 10, 4},
                        {"the frame's last item", kNwr - 1, 3, 1},
                        {"up to the written data", 96, 10, 4},
                        {"an item not written", 100, 5, 0}};
  for (const Case& c : cases) {
    std::vector<Real> got(static_cast<std::size_t>(c.words), -7.0);
    touchLabel(1);
    EXPECT_EQ(readItemsInFrame(1, start + c.offset, c.words, got.data()), c.read) << c.name;
    EXPECT_EQ(safe.IERR(), 0) << c.name;
    if (c.read > 0) {
      EXPECT_TRUE(frameUsedLast(1, start + c.offset)) << c.name;
    }
    for (Int k = 0; k < c.words; ++k)
      EXPECT_EQ(got[static_cast<std::size_t>(k)], k < c.read ? base[static_cast<std::size_t>(c.offset + k)] : -7.0)
          << c.name << " item " << k;
  }
  // The same words as 4-byte values, two to a word (the low half first), from either half of
  // the first word: the halves of the doubles written, as their bytes lie.
  std::vector<Int4> halves(200);
  std::memcpy(halves.data(), base.data(), 800);
  for (const Case& c : cases) {
    for (Int high : {0, 1}) {
      const Int nw = 2 * c.words - high, want = std::max<Int>(2 * c.read - high, 0);
      std::vector<Int4> got(static_cast<std::size_t>(nw), -7);
      EXPECT_EQ(readValuesInFrame(1, 2 * (start + c.offset - 1) + 1 + high, nw, got.data()), want)
          << c.name << (high ? " from the high half" : "");
      EXPECT_EQ(safe.IERR(), 0) << c.name;
      for (Int k = 0; k < nw; ++k)
        EXPECT_EQ(got[static_cast<std::size_t>(k)],
                  k < want ? halves[static_cast<std::size_t>(2 * c.offset + high + k)] : -7)
            << c.name << (high ? " from the high half" : "") << " value " << k;
      // Side by side, the values left in the frame: the same answer and bits, the same frame
      // used last, the caller's array untouched.
      std::vector<Int4> untouched(static_cast<std::size_t>(nw), -7);
      const Real4* at = nullptr;
      touchLabel(1);
      EXPECT_EQ(readValuesInFrameAt(1, 2 * (start + c.offset - 1) + 1 + high, nw, untouched.data(), &at), want)
          << c.name << (high ? " from the high half, left in the frame" : ", left in the frame");
      if (want > 0) {
        ASSERT_NE(at, nullptr) << c.name;
        EXPECT_EQ(std::memcmp(at, got.data(), static_cast<std::size_t>(want) * 4), 0) << c.name << " in the frame";
        EXPECT_TRUE(frameUsedLast(1, start + c.offset)) << c.name;
        EXPECT_EQ(std::count(untouched.begin(), untouched.end(), -7), nw) << c.name << " the caller's array";
      }
    }
  }
}

// The reads and writes served by one frame leave every other transfer to the routines: nothing
// read or written, no flag set. Write-behind leaves only the writes to them.
TEST_F(MatrixDataTransfers, OneFrameTransfersLeaveOtherTransfersToTheRoutines) {
  const std::vector<Real> base = reals(20, 4.0);
  writeOnEveryRoad(base);
  ASSERT_EQ(safe.IERR(), 0);
  const Int start = firstItem(Road::Buffered);
  struct Case {
    const char* name;
    Int file, ipswmd, ipswcd, ierr;
    bool hold, writeBehind;
  };
  const Case cases[] = {{"transfers counted", 1, -1, 0, 0, false, false},
                        {"transfers traced", 1, 0, 1, 0, false, false},
                        {"a negative flag", 1, 0, 0, -3, false, false},
                        {"a held area in the way", 1, 0, 0, 0, true, false},
                        {"write-behind on", 1, 0, 0, 0, false, true},
                        {"a direct file", 2, 0, 0, 0, false, false},
                        {"a file in memory", 3, 0, 0, 0, false, false},
                        {"no such file", 99, 0, 0, 0, false, false}};
  const std::vector<Real> items(8, -7.0);
  const std::vector<Int4> values(8, -7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    safe.IPSWMD() = c.ipswmd;
    safe.IPSWCD() = c.ipswcd;
    if (c.hold) {
      ASSERT_TRUE(holdMatrixDataArea(1, start + 4, 4));
    }
    dhsParameters.LASY = c.writeBehind;
    safe.IERR() = c.ierr;
    const Int at = c.file == 2 || c.file == 3 ? 1 : start;
    if (!c.writeBehind) {
      std::vector<Real> got(8, -7.0);
      EXPECT_EQ(readItemsInFrame(c.file, at, 8, got.data()), 0);
      EXPECT_EQ(got, items);
      std::vector<Int4> gotValues(8, -7);
      EXPECT_EQ(readValuesInFrame(c.file, 2 * at - 1, 8, gotValues.data()), 0) << "4-byte values";
      EXPECT_EQ(gotValues, values);
    }
    EXPECT_EQ(writeItemsInFrame(c.file, at, 8, items.data()), 0);
    EXPECT_EQ(writeValuesInFrame(c.file, 2 * at - 1, 8, values.data()), 0) << "4-byte values";
    EXPECT_EQ(safe.IERR(), c.ierr);
    dhsParameters.LASY = false;
    safe.IERR() = 0;
    safe.IPSWMD() = safe.IPSWCD() = 0;
    EXPECT_TRUE(releaseHeldArea());
    if (c.file == 1) {
      std::vector<Real> got(8);
      Int ip = start;
      MARD02(1, ip, 8, got.data());
      EXPECT_EQ(got, std::vector<Real>(base.begin(), base.begin() + 8)) << "nothing written";
    }
  }
}

// A zeroed area held without a transfer: readers see zeros and what was written into them, on
// the file as soon as a transfer passes its edge, also past the data written so far.
TEST_F(MatrixDataTransfers, ZeroedAreaReachesTheFileAsMdac02WouldLeaveIt) {
  const Int start = firstItem(Road::Buffered);
  const std::vector<Real> base = reals(40, 3.0), patch = reals(3, -8.0);
  struct Case {
    const char* name;
    Int first, words;  // the area against the 40 items written from START
  };
  const Case cases[] = {{"inside the written data", 5, 20},
                        {"running past the written data", 30, 30},
                        {"behind the written data", 50, 10}};
  Int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(++file, Road::Buffered);
    Int ip = start;
    MAWT02(file, ip, 40, base.data());
    safe.IPSWMD() = safe.IPSWCD() = 0;
    std::vector<Real> expected(static_cast<std::size_t>(std::max<Int>(40, c.first + c.words)), 0.0);
    std::copy(base.begin(), base.end(), expected.begin());
    std::fill_n(expected.begin() + c.first, c.words, 0.0);
    std::copy(patch.begin(), patch.end(), expected.begin() + c.first + 2);
    ASSERT_TRUE(holdZeroedMatrixDataArea(file, start + c.first, c.words));
    EXPECT_FALSE(holdZeroedMatrixDataArea(file, start + 70, 2)) << "one area at a time";
    ip = start + c.first + 2;
    MAWT02(file, ip, 3, patch.data());
    std::vector<Real> inside(5);
    ip = start + c.first;
    MARD02(file, ip, 5, inside.data());
    EXPECT_EQ(inside, std::vector<Real>(expected.begin() + c.first, expected.begin() + c.first + 5));
    // A read of everything passes the edge: the area is written first.
    std::vector<Real> all(expected.size());
    ip = start;
    MARD02(file, ip, Int(all.size()), all.data());
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(P(block(file) + kFcbMRC), start - 1 + Int(expected.size())) << "the written length";
  }
}

// A zeroed area stores its zeros lazily: a caller may set a run of words that nothing has used
// yet (heldItemsToSet; the unused words before it are cleared then, those behind it stay
// unused), every other use clears what is left first. The file gets what MDAC02 and the same
// writes would leave, whatever an earlier hold left in memory; a run that is not all unused
// words, lies outside the area or is asked for while heldItems would refuse is not handed out.
TEST_F(MatrixDataTransfers, ZeroedAreaWordsSetBeforeTheyAreUsed) {
  const Int first = firstItem(Road::Buffered);
  const std::vector<Real> junk = reals(24, 5.0), set = reals(24, -3.0);
  struct Step {
    enum Kind { Set, Use, Read } kind;
    Int first, words;  // within the area of 24 words from START + 10
    bool given;        // a Set handed out
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  using S = Step;
  const Case cases[] = {
      {"whole area in two runs", {{S::Set, 0, 8, true}, {S::Set, 8, 16, true}}},
      {"a run in the middle, then behind it", {{S::Set, 8, 4, true}, {S::Set, 16, 8, true}, {S::Set, 0, 4, false}}},
      {"a run, a use behind it, no run after", {{S::Set, 0, 4, true}, {S::Use, 20, 2, true}, {S::Set, 4, 4, false}}},
      {"a read inside clears first", {{S::Read, 6, 3, true}, {S::Set, 12, 4, false}}},
      {"a run over the area's end", {{S::Set, 20, 8, false}, {S::Set, 20, 4, true}}},
      {"a run over words set already", {{S::Set, 4, 4, true}, {S::Set, 6, 4, false}, {S::Set, 8, 2, true}}},
      {"nothing set at all", {}}};
  const Int file = 1;
  prepare(file, Road::Buffered);
  safe.IPSWMD() = safe.IPSWCD() = 0;
  Int start = first;  // each case's words 100 behind the last case's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start += 100;
    // An earlier hold leaves its words in memory.
    Int ip = start + 40;
    MAWT02(file, ip, 24, junk.data());
    ASSERT_TRUE(holdMatrixDataArea(file, start + 40, 24));
    ASSERT_NE(heldItems(file, start + 40, 24), nullptr);
    ASSERT_TRUE(releaseHeldArea());
    ip = start + 10;
    MAWT02(file, ip, 24, junk.data());
    std::vector<Real> expected(24, 0.0);
    ASSERT_TRUE(holdZeroedMatrixDataArea(file, start + 10, 24));
    for (const Step& s : c.steps) {
      const auto from = static_cast<std::size_t>(s.first);
      if (s.kind == Step::Set) {
        Real* at = heldItemsToSet(file, start + 10 + s.first, s.words);
        EXPECT_EQ(at != nullptr, s.given) << "set " << s.first << " + " << s.words;
        if (at == nullptr) continue;
        for (Int k = 0; k < s.words; ++k) at[k] = set[from + static_cast<std::size_t>(k)];
        std::copy_n(set.begin() + s.first, s.words, expected.begin() + s.first);
      } else if (s.kind == Step::Use) {
        Real* at = heldItems(file, start + 10 + s.first, s.words);
        ASSERT_NE(at, nullptr);
        for (Int k = 0; k < s.words; ++k) EXPECT_EQ(at[k], 0.0) << "a word not yet used";
        for (Int k = 0; k < s.words; ++k) at[k] += 1.0;
        for (Int k = 0; k < s.words; ++k) expected[from + static_cast<std::size_t>(k)] += 1.0;
      } else {
        std::vector<Real> got(static_cast<std::size_t>(s.words));
        ip = start + 10 + s.first;
        MARD02(file, ip, s.words, got.data());
        EXPECT_EQ(got, std::vector<Real>(s.words, 0.0)) << "read inside";
      }
    }
    EXPECT_TRUE(releaseHeldArea());
    std::vector<Real> got(24);
    ip = start + 10;
    MARD02(file, ip, 24, got.data());
    EXPECT_EQ(got, expected);
  }
  // Refused while heldItems would refuse, and with nothing held.
  start += 100;
  prepare(file + 1, Road::Buffered);
  safe.IPSWMD() = safe.IPSWCD() = 0;
  ASSERT_TRUE(holdZeroedMatrixDataArea(file, start, 8));
  safe.IPSWMD() = 1;
  EXPECT_EQ(heldItemsToSet(file, start, 4), nullptr) << "transfers traced";
  safe.IPSWMD() = 0;
  EXPECT_EQ(heldItemsToSet(file + 1, start, 4), nullptr) << "another file";
  EXPECT_EQ(heldItemsToSet(file, start - 1, 4), nullptr) << "before the area";
  EXPECT_NE(heldItemsToSet(file, start, 4), nullptr);
  dropHeldArea();
  EXPECT_EQ(heldItemsToSet(file, start + 4, 4), nullptr) << "nothing held";
}

TEST_F(MatrixDataTransfers, ZeroedAreaNotHeldWhereMdac02MustClearIt) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Direct);
  const Int start = firstItem(Road::Buffered);
  const Int kmax = P(block(1) + kFcbKMAX);
  struct Case {
    const char* name;
    Int file, first, words, ipswmd, ipswcd;
  };
  const Case cases[] = {{"transfers counted", 1, start, 5, -1, 0},
                        {"transfers traced", 1, start, 5, 0, 2},
                        {"past the file's size limit", 1, kmax - 2, 5, 0, 0},
                        {"a direct file", 2, 1, 16, 0, 0},
                        {"no words", 1, start, 0, 0, 0}};
  for (const Case& c : cases) {
    safe.IPSWMD() = c.ipswmd;
    safe.IPSWCD() = c.ipswcd;
    EXPECT_FALSE(holdZeroedMatrixDataArea(c.file, c.first, c.words)) << c.name;
    EXPECT_EQ(safe.IERR(), 0) << c.name;
  }
  safe.IPSWMD() = safe.IPSWCD() = 0;
  EXPECT_TRUE(holdZeroedMatrixDataArea(1, kmax - 4, 5)) << "up to the limit";
  dropHeldArea();
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// A reader's copy of items holds while the watch count of their file stays: every road that
// may change a watched item counts (8-byte writes and fills touching the span, held areas set
// to zero or handed out inside it, 4-byte and asynchronous writes of the file anywhere); reads,
// writes beside the span and writes of another file do not; after the watches end nothing
// counts, and the count is not set back. Closing a watched file counts.
TEST_F(MatrixDataTransfers, WatchedItemsCountEveryTransferThatMayChangeThem) {
  prepare(1, Road::Buffered);
  prepare(2, Road::Buffered);
  prepare(3, Road::Direct);
  const Int start = firstItem(Road::Buffered);
  writeEach({1, 2}, start, reals(40, 3.0));
  ASSERT_EQ(safe.IERR(), 0);
  safe.IPSWMD() = safe.IPSWCD() = 0;
  watchMatrixDataItems(1, start + 10, start + 12);
  watchMatrixDataItems(1, start + 13, start + 14);  // the span grows to start+10 .. start+14
  watchMatrixDataItems(3, 1, 4);
  const Real two[2] = {-1.0, -2.0};
  std::vector<Real> scratch(40);
  auto write = [&](Int file, Int first, Int n) {
    Int ip = first;
    MAWT02(file, ip, n, two);
  };
  struct Case {
    const char* name;
    std::function<void()> road;
    Int file;
    bool counts;
  };
  const std::vector<Case> cases = {
      {"a write inside", [&] { write(1, start + 12, 1); }, 1, true},
      {"a write ending on the first item", [&] { write(1, start + 9, 2); }, 1, true},
      {"a write starting on the last item", [&] { write(1, start + 14, 2); }, 1, true},
      {"a write just before", [&] { write(1, start + 8, 2); }, 1, false},
      {"a write just after", [&] { write(1, start + 15, 2); }, 1, false},
      {"a write of another file", [&] { write(2, start + 12, 2); }, 1, false},
      {"a write in the frame inside", [&] { ASSERT_EQ(writeItemsInFrame(1, start + 11, 1, two), 1); }, 1, true},
      {"a write in the frame beside", [&] { ASSERT_EQ(writeItemsInFrame(1, start + 20, 2, two), 2); }, 1, false},
      {"4-byte values in the frame", [&] { ASSERT_EQ(writeValuesInFrame(1, 2 * start + 60, 2, two), 2); }, 1, true},
      {"a read", [&] { Int ip = start; MARD02(1, ip, 40, scratch.data()); }, 1, false},
      {"a fill across", [&] { Int ip = start + 5; MDAC02(1, ip, 10, 7.0); }, 1, true},
      {"a fill beside", [&] { Int ip = start + 20; MDAC02(1, ip, 10, 7.0); }, 1, false},
      {"a zeroed area across",
       [&] {
         ASSERT_TRUE(holdZeroedMatrixDataArea(1, start + 13, 4));
         ASSERT_TRUE(releaseHeldArea());
       },
       1, true},
      {"a held area read only",
       [&] {
         ASSERT_TRUE(holdMatrixDataArea(1, start + 5, 20));
         Int ip = start + 10;
         MARD02(1, ip, 5, scratch.data());
         ASSERT_TRUE(releaseHeldArea());
       },
       1, false},
      {"an asynchronous write anywhere",
       [&] {
         Int ip = 1025;
         IAWT02(3, ip, 2, two);
         ICHK02(3);
       },
       3, true},
      // Counted when handed out, before the hold writes them back: a reader may meet them first.
      {"held items handed out inside",
       [&] {
         ASSERT_TRUE(holdMatrixDataArea(1, start + 5, 20));
         ASSERT_NE(heldItems(1, start + 11, 1), nullptr);
       },
       1, true},
      {"the watches ended",
       [&] {
         endMatrixDataWatches();
         ASSERT_TRUE(releaseHeldArea());
         write(1, start + 12, 1);
       },
       1, false},
  };
  for (const Case& c : cases) {
    const Int before = matrixDataWatchCount(c.file), other = matrixDataWatchCount(2);
    c.road();
    ASSERT_EQ(safe.IERR(), 0) << c.name;
    EXPECT_EQ(matrixDataWatchCount(c.file) != before, c.counts) << c.name;
    EXPECT_EQ(matrixDataWatchCount(2), other) << c.name << ": file 2 is not watched";
  }
  EXPECT_GT(matrixDataWatchCount(1), 0) << "the count stays when the watches end";
  // Closing a watched file counts: what was read from it is no one's copy any more.
  watchMatrixDataItems(1, start, start);
  const Int open = matrixDataWatchCount(1);
  MACL02(1);
  EXPECT_NE(matrixDataWatchCount(1), open) << "a file closed";
}

// Writing into the frame that holds the words leaves a file as MAWS02 and MAWT02 would: two
// files get the same writes, the first through the frame wherever it takes them, the second
// through the routines; their words, MRC and, after the close, their bytes on disk agree. A
// half word shared with a value written keeps it, one past the written data becomes 0.
TEST_F(MatrixDataTransfers, WritingInOneFrameLeavesTheFileAsTheRoutinesWould) {
  // Frames fill the words past the data with IZERO: here not 0, unlike what MAWS02 puts into
  // the other half of a word past the data.
  dhsParameters.IZERO = 0x5A5A5A5A5A5A5A5A;
  const Int start = twoWrittenFiles();  // the first item of a frame
  struct Case {
    const char* name;
    bool values;   // 4-byte values (else 8-byte items)
    Int at, count; // the first value or item against START's, and how many
    bool inFrame;  // whether the frame takes them
  };
  // Those the frame does not take first: the frames that the others write into are then
  // written back and modified by nothing else.
  const Case cases[] = {{"values across a frame's end", true, 2 * kNwr - 3, 6, false},
                        {"values in a block that has no frame", true, 2 * 20 * kNwr + 1, 5, false},
                        {"items across a frame's end", false, 2 * kNwr - 2, 4, false},
                        {"values from a low half", true, 20, 7, true},
                        {"values from a high half", true, 41, 6, true},
                        {"values from a high half to a low half", true, 61, 10, true},
                        {"values up to a frame's end", true, 2 * kNwr - 6, 6, true},
                        {"values past the written data", true, 197, 8, true},
                        {"items inside the written data", false, 3, 5, true},
                        {"items past the written data", false, 110, 4, true}};
  Real4 value = 1.25f;
  Real item = -3.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Real4> values(static_cast<std::size_t>(c.count));
    std::vector<Real> items(static_cast<std::size_t>(c.count));
    for (Real4& v : values) v = value += 1.0f;
    for (Real& v : items) v = item -= 0.75;
    const Int first = c.values ? 2 * (start - 1) + 1 + c.at : start + c.at;
    const Int mrc = P(block(1) + kFcbMRC);
    touchLabel(1);
    const Int taken = c.values ? writeValuesInFrame(1, first, c.count, values.data())
                               : writeItemsInFrame(1, first, c.count, items.data());
    EXPECT_EQ(taken, c.inFrame ? c.count : 0);
    if (taken > 0) {
      EXPECT_TRUE(frameUsedLast(1, c.values ? (first + 1) / 2 : first));
    }
    if (!c.inFrame) {
      EXPECT_EQ(P(block(1) + kFcbMRC), mrc) << "nothing changed";
    }
    for (Int f : {1, 2}) {
      if (f == 1 && taken > 0) continue;
      Int ip = first;
      if (c.values) MAWS02(f, ip, c.count, values.data());
      else MAWT02(f, ip, c.count, items.data());
    }
    if (!c.inFrame) {
      FLSH02(1);
      FLSH02(2);
    }
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_EQ(P(block(1) + kFcbMRC), P(block(2) + kFcbMRC));
  }
  expectFilesAlike(start);
  dhsParameters.IZERO = 0;
}

// The item and the values of a record in one call leave a file as writeItemsInFrame and then
// writeValuesInFrame would, each followed by MAWI02 or MAWS02 where it answered 0: two files get
// the same writes, the first through the one call, the second through the two; the answers,
// the frame used last, MRC, the words and, after the close, the bytes on disk agree.
TEST_F(MatrixDataTransfers, ItemAndValuesInOneCallLeaveTheFileAsTheTwoWritesWould) {
  dhsParameters.IZERO = 0x5A5A5A5A5A5A5A5A;
  const Int start = twoWrittenFiles();
  struct Case {
    const char* name;
    Int item;           // the item against START's
    Int value, count;   // the first value against START's first, and how many
    Int answer;         // what the one call answers
  };
  // Those whose writes leave their frames last: they raise MRC past the words of the others.
  const Case cases[] = {{"both in one frame, values from a low half", 3, 20, 7, 2},
                        {"both in one frame, values from a high half", 4, 41, 6, 2},
                        {"both in one frame, both past the written data", 110, 197, 9, 2},
                        {"both past the written data, the last value alone in its word", 111, 230, 7, 2},
                        {"in two frames, the item past the written data", 120, 61, 10, 2},
                        {"in two frames", 5, 2 * kNwr + 3, 8, 2},
                        {"values up to a frame's end, the item in the next frame", kNwr + 2, 2 * kNwr - 6, 6, 2},
                        {"the values across a frame's end", 7, 2 * kNwr - 3, 6, 1},
                        {"the values in a block that has no frame", 8, 2 * 22 * kNwr + 1, 5, 1},
                        {"the item's block has no frame", 20 * kNwr + 5, 20, 6, 0}};
  Real4 value = 1.25f;
  Int item = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Real4> values(static_cast<std::size_t>(c.count));
    for (Real4& v : values) v = value += 1.0f;
    ++item;
    const Int itemAt = start + c.item, first = 2 * (start - 1) + 1 + c.value;
    touchLabel(1);
    touchLabel(2);
    const Int one = writeItemAndValuesInFrame(1, itemAt, item, first, c.count, values.data());
    EXPECT_EQ(one, c.answer);
    Int ip = itemAt;
    if (one == 0) MAWI02(1, ip, 1, &item);
    ip = first;
    if (one <= 1) MAWS02(1, ip, c.count, values.data());
    EXPECT_TRUE(frameUsedLast(1, (first + c.count) / 2)) << "the last value's frame used last";
    const bool itemInFrame = writeItemsInFrame(2, itemAt, 1, &item) == 1;
    ip = itemAt;
    if (!itemInFrame) MAWI02(2, ip, 1, &item);
    const bool valuesInFrame = writeValuesInFrame(2, first, c.count, values.data()) == c.count;
    ip = first;
    if (!valuesInFrame) MAWS02(2, ip, c.count, values.data());
    EXPECT_EQ(one, !itemInFrame ? 0 : valuesInFrame ? 2 : 1) << "the two writes' answers";
    EXPECT_TRUE(frameUsedLast(2, (first + c.count) / 2));
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_EQ(P(block(1) + kFcbMRC), P(block(2) + kFcbMRC));
    FLSH02(1);
    FLSH02(2);
  }
  expectFilesAlike(start);
  dhsParameters.IZERO = 0;
}

}  // namespace
}  // namespace pelmox::testing
