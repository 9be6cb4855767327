// Tests of the buffer pool: the lay-out (table size, frames, too small a pool, a buffer size
// of 0), block reads and writes against an independent model of the file, the end of the
// data, direct transfers of large aligned requests with the frames they overtake, zero blocks
// for gaps, collisions in the HASHING TABLE, least-recently-used replacement with write-back
// (untraced, with the modified blocks right behind the replaced one among the oldest written in
// the same transfer and counted as their own writes), and the write-behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

namespace fs = std::filesystem;

Int& P(Int k) { return cdPagePool.word(k); }

// Plain trial division, the independent truth for the table sizes.
bool isPrime(Int n) {
  if (n < 2) return false;
  for (Int d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

// Checks the HASHING TABLE against the frames that own blocks: a slot with one frame holds
// that frame (or -1), a slot with k > 1 frames holds -k, an empty slot 0. Returns "" or the
// first disagreement.
std::string tableDisagreement() {
  const Int ix = storageControl.bufferPoolWord();
  const Int nwh = P(ix + 2);
  const Int nwr = storageControl.NWR();
  std::vector<std::vector<Int>> bySlot(static_cast<std::size_t>(nwh));
  auto visit = [&](Int first, Int frames) {
    for (Int k = 0; k < frames; ++k) {
      const Int lad = first + k * (nwr + 5);
      const Int owner = P(lad + kFrameOwner);
      if (owner != 0) bySlot[static_cast<std::size_t>(((owner < 0 ? -owner : owner) + P(lad + kFrameBlock)) % nwh)].push_back(lad);
    }
  };
  visit(bufferPoolLayout.firstFrame, bufferPoolLayout.mainFrames);
  visit(bufferPoolLayout.E1, bufferPoolLayout.extendedFrames);
  for (Int s = 0; s < nwh; ++s) {
    const auto& v = bySlot[static_cast<std::size_t>(s)];
    const Int e = P(ix + 4 + s);
    const bool ok = v.empty() ? e == 0 : v.size() == 1 ? (e == v[0] || e == -1) : e == -Int(v.size());
    if (!ok) return "slot " + std::to_string(s) + " entry " + std::to_string(e) + " frames " + std::to_string(v.size());
  }
  return "";
}

class BufferPool : public DhsFixture {
 protected:
  // Lays out a pool of LENGT words with buffer size NWR and FILES matrix-data files, each
  // opened as a new direct file "f<i>.dat" with sector NWR.
  void layOut(Int lengt, Int nwr, Int files, Int ipswal = -1) {
    storageControl.LENGT() = lengt;
    storageControl.NWR() = nwr;
    storageControl.NMDF() = files;
    storageControl.NSF() = 0;
    storageControl.NCDF() = 0;
    safe.IPSWAL() = ipswal;
    safe.IPSWMD() = -1;
    resetBufferPool();
    ASSERT_TRUE(clearCDPagePool());
    storageControl.nextFree() = 1 + kBlockSpacing * files;
    for (Int i = 1; i <= files; ++i) openFile(i);
    BUOP01();
    ASSERT_EQ(safe.IERR(), 0);
  }
  void openFile(Int i) {
    const Int indx = kBlockSpacing * i;
    Int mx = 0, istat = 1;
    std::filesystem::remove(fileName(i));
    ASSERT_EQ(ICAT00(indx - 18, storageControl.NWR(), mx, 10 + i, fileName(i), istat, 2), 0);
    P(indx + kFcbBlockMode) = 1;
    P(indx + kFcbKMAX) = mx;
    P(indx + kFcbUnit) = indx - 18;
    P(indx + kFcbLast) = indx;
    P(indx + kFcbFirst) = indx;
    P(indx + kFcbMRC) = 0;
  }
  std::string fileName(Int i) const { return path("f" + std::to_string(i) + ".dat"); }
  // The words on the disk file of file I (after the frames are written back).
  std::vector<Int> fileWords(Int i) const {
    std::ifstream in(fileName(i), std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<Int> w(b.size() / 8);
    std::memcpy(w.data(), b.data(), w.size() * 8);
    return w;
  }
  Int freeFrames() const {
    const Int ix = storageControl.bufferPoolWord();
    Int n = 0;
    for (Int f = P(ix); f > ix; f = P(f)) ++n;
    return n;
  }
  Int write(Int indx, std::vector<Int> w, Int ip) { return IBWT02(indx, Int(w.size()), w.data(), ip); }
  std::vector<Int> read(Int indx, Int nw, Int ip, Int* result = nullptr) {
    std::vector<Int> w(static_cast<std::size_t>(nw), -999);
    const Int r = IBRD02(indx, nw, w.data(), ip);
    if (result) *result = r;
    return w;
  }
  Int resident(Int indx, Int word) {
    Int n = 1;
    return IBTS02(indx, word - 1, n);
  }
  // Random block reads and writes of two files against a plain array of each, with the matrix
  // data's trace switch IPSWMD (0: untraced, where replaced frames take the modified blocks
  // behind them into their writes).
  void randomTransfersAgree(Int ipswmd) {
    layOut(400, 16, 2);
    safe.IPSWMD() = ipswmd;
    dhsParameters.DIRTRA = 40;
    std::mt19937_64 rng(12345);
    std::vector<std::vector<Int>> model(3, std::vector<Int>(4000, 0));
    Int mrc[3] = {0, 0, 0};
    for (int step = 0; step < 3000; ++step) {
      const Int file = 1 + Int(rng() % 2), indx = 19 * file;
      const Int nw = 1 + Int(rng() % (rng() % 4 == 0 ? 120 : 20));
      if (rng() % 2 == 0) {
        Int ip = 1 + Int(rng() % std::min<Int>(mrc[file] + 40, 3800));
        std::vector<Int> w(static_cast<std::size_t>(nw));
        for (auto& x : w) x = Int(rng() % 1000000);
        const Int ip0 = ip;
        ASSERT_EQ(IBWT02(indx, nw, w.data(), ip), nw) << "step " << step;
        ASSERT_EQ(ip, ip0 + nw);
        std::copy(w.begin(), w.end(), model[file].begin() + (ip0 - 1));
        mrc[file] = std::max(mrc[file], ip0 + nw - 1);
        ASSERT_EQ(P(indx + kFcbMRC), mrc[file]) << "step " << step;
        ASSERT_EQ(tableDisagreement(), "") << "write, step " << step << " IP " << ip0 << " NW " << nw;
      } else if (mrc[file] > 0) {
        const Int n = std::min(nw, mrc[file]);
        const Int ip = 1 + Int(rng() % (mrc[file] - n + 1));
        Int r = 0;
        auto got = read(indx, n, ip, &r);
        ASSERT_EQ(r, n) << "step " << step;
        ASSERT_TRUE(std::equal(got.begin(), got.end(), model[file].begin() + (ip - 1)))
            << "step " << step << " file " << file << " IP " << ip << " NW " << n;
        ASSERT_EQ(tableDisagreement(), "") << "read, step " << step << " IP " << ip << " NW " << n;
      }
    }
    ASSERT_EQ(tableDisagreement(), "");
    ASSERT_EQ(flushModifiedFrames(0), 0);
    ASSERT_EQ(tableDisagreement(), "");
    for (Int file = 1; file <= 2; ++file) {
      auto w = fileWords(file);
      ASSERT_GE(Int(w.size()), mrc[file]);
      for (Int k = 0; k < mrc[file]; ++k) ASSERT_EQ(w[k], model[file][k]) << "word " << k + 1;
    }
    HCHK02();
    EXPECT_EQ(safe.IERR(), 0);
    EXPECT_TRUE(anyContains(iwLines(), "     Active entries    "));
    EXPECT_FALSE(anyContains(iwLines(), "ERROR"));
  }
};

TEST_F(BufferPool, LayOutSizesTheTableAsAPrimeNearThreeEntriesPerFrame) {
  // NWR 1024, LENGT 1,000,000, NEXT 20 (one block): fp = (999,798 - 20) / 1032.
  layOut(1000000, 1024, 1);
  const Int fp = (999798 - 20) / 1032;
  Int m = 3 * fp + (3 * fp % 2 == 0 ? 1 : 0);
  Int expected = m + 2;
  while (!isPrime(expected)) expected += 2;
  const Int ix = storageControl.bufferPoolWord();
  EXPECT_EQ(ix, 22);
  EXPECT_EQ(P(ix + 2), expected);
  EXPECT_EQ(P(ix + 1), 0) << "no extended area";
  const Int first = 20 + expected + 7;
  EXPECT_EQ(bufferPoolLayout.firstFrame, first);
  EXPECT_EQ(storageControl.bufferCount(), (1000000 - (first - 2) - 199) / 1029);
  EXPECT_EQ(storageControl.nextFree(), first);
}

TEST_F(BufferPool, SmallLayOutsFromTheTableExamples) {
  struct Case {
    Int lengt, nwr, table, frames;
  } cases[] = {
      // fp + fx = 10: m = 31, NWHASH 37; the frames that fit after the table: (462-62-199)/21.
      {462, 16, 37, 9},
      // fp + fx = 7: m = 21, NWHASH 23.
      {399, 16, 23, 7},
  };
  for (const Case& c : cases) {
    layOut(c.lengt, c.nwr, 1, 0);
    const Int ix = storageControl.bufferPoolWord();
    EXPECT_EQ(P(ix + 2), c.table) << "LENGT " << c.lengt;
    EXPECT_EQ(storageControl.bufferCount(), c.frames) << "LENGT " << c.lengt;
    EXPECT_EQ(freeFrames(), c.frames);
    // The free chain runs in ascending address order.
    Int prev = 0;
    for (Int f = P(ix); f > ix; f = P(f)) {
      EXPECT_GT(f, prev);
      prev = f;
    }
    resetLowLevelFiles();
  }
  EXPECT_TRUE(anyContains(iwLines(), "     HASHING TABLE WITH       37 ENTRIES AT INDEX      22"));
  EXPECT_TRUE(anyContains(iwLines(), " NUMBER OF BUFFERS=     9"));
}

TEST_F(BufferPool, TooSmallAPoolOrBufferSizeZeroGivesMinus5) {
  struct Case {
    const char* what;
    Int lengt, nwr;
  } cases[] = {{"two frames", 280, 16}, {"buffer size 0", 5000, 0}, {"negative size", 5000, -4}};
  for (const Case& c : cases) {
    storageControl.LENGT() = c.lengt;
    storageControl.NWR() = c.nwr;
    storageControl.nextFree() = 20;
    safe.IERR() = 0;
    resetBufferPool();
    BUOP01();
    EXPECT_EQ(safe.IERR(), -5) << c.what;
    EXPECT_EQ(storageControl.nextFree(), 23) << c.what;
    // Transfers after a failed lay-out fail cleanly instead of dividing by zero.
    safe.IERR() = 0;
    Int ip = 1, w[4] = {};
    EXPECT_LT(IBRD02(19, 4, w, ip), 0) << c.what;
    EXPECT_LT(IBWT02(19, 4, w, ip), 0) << c.what;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM BUOP01 *** ERROR FLAG =  -5"));
  EXPECT_TRUE(anyContains(iwLines(), "     Insufficient buffer area: LENGTH="));
}

TEST_F(BufferPool, ExtendedAreaAddsFrames) {
  dhsParameters.LENEXT = 21 * 5 + 10;  // room for five frames of 16 + 5 words
  layOut(462, 16, 1, 0);
  EXPECT_EQ(storageControl.bufferCount(), 9 + 5);
  EXPECT_GT(P(storageControl.bufferPoolWord() + 1), 462) << "E1 lies behind the pool";
  EXPECT_TRUE(anyContains(iwLines(), " EXTENDED BUFFER AREA="));
  // Frames of the extended area carry data like the others.
  std::vector<Int> w(16 * 14);
  std::iota(w.begin(), w.end(), 1);
  EXPECT_EQ(write(19, w, 1), Int(w.size()));
  EXPECT_EQ(read(19, Int(w.size()), 1), w);
}

// However large the extended area asked for, the pool keeps at least half the frames it has
// without one (each extended frame takes three entries of the HASHING TABLE inside the pool),
// and the frame count never falls as the area asked for grows. The sizes run up to 1E10 words:
// only the words of the frames the pool serves are taken.
TEST_F(BufferPool, ExtendedFramesAreCappedSoThePoolKeepsItsFrames) {
  constexpr Int kLength = 100000, kNwr = 16;
  dhsParameters.LENEXT = 0;
  layOut(kLength, kNwr, 1);
  const Int alone = bufferPoolLayout.mainFrames;
  ASSERT_GT(alone, 6);
  Int previous = alone;
  for (Int asked : {Int(115), Int(100000), Int(340000), Int(360000), Int(1000000),
                    Int(136000000), Int(2000000000), Int(10000000000)}) {
    resetCDPagePool();
    dhsParameters.LENEXT = asked;
    layOut(kLength, kNwr, 1);
    const Int total = bufferPoolLayout.mainFrames + bufferPoolLayout.extendedFrames;
    EXPECT_GE(2 * bufferPoolLayout.mainFrames + 2, alone) << asked << " words asked";
    EXPECT_GE(total, previous) << asked << " words asked";
    EXPECT_LE(cdPagePool.extendedWords, std::max<Int>(asked, 0)) << asked << " words asked";
    EXPECT_EQ(storageControl.bufferCount(), total) << asked << " words asked";
    previous = total;
  }
  EXPECT_GT(bufferPoolLayout.extendedFrames, 5 * bufferPoolLayout.mainFrames)
      << "the largest area still adds frames";
  // The last extended frame carries data like the others.
  const Int frames = bufferPoolLayout.mainFrames + bufferPoolLayout.extendedFrames;
  std::vector<Int> w(static_cast<std::size_t>(frames * kNwr));
  std::iota(w.begin(), w.end(), 1);
  dhsParameters.DIRTRA = Int(1) << 40;
  ASSERT_EQ(write(19, w, 1), Int(w.size()));
  EXPECT_EQ(read(19, Int(w.size()), 1), w);
}

// Resident memory of this process in bytes (/proc/self/statm).
Int residentBytes() {
  std::ifstream in("/proc/self/statm");
  Int size = 0, pages = 0;
  in >> size >> pages;
  return pages * Int(sysconf(_SC_PAGESIZE));
}

TEST_F(BufferPool, ALargeExtendedAreaCostsOnlyTheFramesARunUses) {
  // 50 million words (400 MB) of extended area. The lay-out counts all its frames but touches
  // none of them; the frames a run needs come from it when the main frames are used up, and
  // they hold and write back data like the others. Slack of 64 MB for the main pool (3 MB),
  // the frames used and whatever else the process does.
  constexpr Int kSlack = Int(64) << 20;
  dhsParameters.LENEXT = 50000000;
  dhsParameters.DIRTRA = Int(1) << 40;  // everything goes through frames
  const Int before = residentBytes();
  layOut(400000, 1024, 1);
  EXPECT_LT(residentBytes() - before, kSlack) << "resident memory after the lay-out";
  EXPECT_EQ(bufferPoolLayout.extendedFrames, 50000000 / 1029);
  EXPECT_EQ(storageControl.bufferCount(), bufferPoolLayout.mainFrames + 50000000 / 1029);

  const Int blocks = bufferPoolLayout.mainFrames + 60;  // 60 blocks in extended frames
  std::vector<Int> w(static_cast<std::size_t>(blocks * 1024));
  std::iota(w.begin(), w.end(), 1);
  ASSERT_EQ(write(19, w, 1), Int(w.size()));
  EXPECT_GT(resident(19, (blocks - 1) * 1024 + 1), P(storageControl.bufferPoolWord() + 1))
      << "the last block sits in a frame of the extended area";
  EXPECT_EQ(read(19, Int(w.size()), 1), w);
  ASSERT_EQ(flushModifiedFrames(0), 0);
  EXPECT_EQ(fileWords(1), w);
  EXPECT_LT(residentBytes() - before, kSlack + 2 * Int(w.size()) * 8)
      << "resident memory after the transfers";
}

// Free frames are handed out in address order, main frames first, then the frames of the
// extended area; a frame given back joins the end of the free chain but is taken before the
// extended frames not used yet, whose memory has never been touched. A whole close puts every
// frame back in address order.
TEST_F(BufferPool, FreeFramesComeInAddressOrderAndGivenBackOnesBeforeUntouchedOnes) {
  dhsParameters.LENEXT = 21 * 5 + 10;  // five frames of 16 + 5 words
  layOut(462, 16, 1);                  // nine main frames
  dhsParameters.DIRTRA = 32;
  const Int first = bufferPoolLayout.firstFrame, e1 = P(storageControl.bufferPoolWord() + 1);
  auto mainFrame = [&](Int k) { return first + 21 * k; };
  auto extFrame = [&](Int k) { return e1 + 21 * k; };
  ASSERT_EQ(write(19, std::vector<Int>(16 * 40, 1), 1), 16 * 40);  // direct: no frames
  read(19, 1, 17);  // block 1 into main frame 0
  read(19, 1, 33);  // block 2 into main frame 1
  ASSERT_EQ(resident(19, 17), mainFrame(0));
  ASSERT_EQ(resident(19, 33), mainFrame(1));
  ASSERT_EQ(write(19, std::vector<Int>(48, 2), 1), 48);  // direct again: blocks 1 and 2 dropped
  ASSERT_EQ(resident(19, 17), 0);
  std::vector<Int> expected;
  for (Int k = 2; k < 9; ++k) expected.push_back(mainFrame(k));
  expected.push_back(mainFrame(0));
  expected.push_back(mainFrame(1));
  for (Int k = 0; k < 5; ++k) expected.push_back(extFrame(k));
  // Each block is modified (with the word it holds), so that no frame is reused clean.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Int word = (3 + Int(i)) * 16 + 1;
    ASSERT_EQ(write(19, {1}, word), 1);
    EXPECT_EQ(resident(19, word), expected[i]) << "frame for block " << 3 + i;
  }
  CLOS02();
  ASSERT_EQ(safe.IERR(), 0);
  for (Int k = 0; k < 14; ++k) {
    const Int word = (20 + k) * 16 + 1;
    read(19, 1, word);
    EXPECT_EQ(resident(19, word), k < 9 ? mainFrame(k) : extFrame(k - 9))
        << "after the close, frame for block " << 20 + k;
  }
  EXPECT_EQ(read(19, 64, 1), [] {
    std::vector<Int> v(64, 1);
    std::fill(v.begin(), v.begin() + 48, 2);
    return v;
  }());
}

// A few main frames and 40 extended ones: the working set is the main frames and an eighth of
// the extended ones, five. Beyond it a clean least recently used frame is reused before an
// untouched frame is set up; a modified one is not written to save memory: an untouched frame
// is set up instead. Every block reads back what the file or the last write holds.
TEST_F(BufferPool, BeyondTheWorkingSetACleanOldestFrameIsReusedBeforeAnUntouchedOne) {
  dhsParameters.LENEXT = 21 * 40 + 10;
  layOut(462, 16, 1);
  ASSERT_EQ(bufferPoolLayout.extendedFrames, 40);
  const Int ws = workingSetFrames();
  ASSERT_EQ(ws, bufferPoolLayout.mainFrames + 5);
  dhsParameters.DIRTRA = 32;
  std::vector<Int> file(16 * 40);
  std::iota(file.begin(), file.end(), 1);
  ASSERT_EQ(write(19, file, 1), Int(file.size()));  // direct: no frames
  auto block = [&](Int b) {
    return std::vector<Int>(file.begin() + b * 16, file.begin() + b * 16 + 16);
  };
  for (Int b = 0; b < ws; ++b) ASSERT_EQ(read(19, 16, b * 16 + 1), block(b)) << "block " << b;
  ASSERT_EQ(bufferPoolLayout.extendedReady, 5) << "five extended frames fill the working set";
  // Clean blocks 0 and 1 are the oldest: their frames take the next two blocks. (The index is
  // asked, not the look-up, which would move the frames to the front of their chain.)
  auto frameOf = [](Int b) { return bufferFrameIndex.frames.at({19, b * 16}); };
  const Int frameOf0 = frameOf(0), frameOf1 = frameOf(1);
  EXPECT_EQ(read(19, 16, ws * 16 + 1), block(ws));
  EXPECT_EQ(resident(19, ws * 16 + 1), frameOf0);
  EXPECT_EQ(resident(19, 1), 0);
  EXPECT_EQ(read(19, 16, (ws + 1) * 16 + 1), block(ws + 1));
  EXPECT_EQ(resident(19, (ws + 1) * 16 + 1), frameOf1);
  EXPECT_EQ(bufferPoolLayout.extendedReady, 5) << "no untouched frame was set up";
  const Int frameOf2 = frameOf(2);
  // Every block in a frame modified, oldest first: the oldest frame is now modified (block 2)
  // and stays; the next block takes an untouched frame, and nothing is written.
  for (Int b = 2; b < ws + 2; ++b) {
    ASSERT_EQ(write(19, std::vector<Int>(16, -b), b * 16 + 1), 16);
  }
  EXPECT_EQ(read(19, 16, (ws + 2) * 16 + 1), block(ws + 2));
  EXPECT_EQ(bufferPoolLayout.extendedReady, 6) << "an untouched frame beside a modified oldest";
  EXPECT_EQ(frameOf(2), frameOf2) << "the modified frame stays";
  EXPECT_EQ(fileWords(1)[2 * 16], file[2 * 16]) << "and was not written";
  EXPECT_EQ(tableDisagreement(), "");
  for (Int b = 2; b < ws + 2; ++b) {
    EXPECT_EQ(read(19, 16, b * 16 + 1), std::vector<Int>(16, -b)) << "block " << b;
  }
}

// An in-core factor bounds the extended frames to the working set (five here): the frames above
// are written back, dropped from the table and their words read zero again; every block reads
// back what was written, through the bounded pool, which sets up no frame above the bound, and
// which grows again once the bound is lifted.
TEST_F(BufferPool, AnInCoreFactorBoundsTheExtendedFramesAndTheirWordsComeBackFromTheFile) {
  dhsParameters.LENEXT = 21 * 40 + 10;
  layOut(462, 16, 1);
  dhsParameters.DIRTRA = Int(1) << 40;  // everything goes through frames
  const Int blocks = 30;
  std::vector<Int> w(static_cast<std::size_t>(blocks * 16));
  std::iota(w.begin(), w.end(), 100);
  for (Int b = 0; b < blocks; ++b) {
    const std::vector<Int> words(w.begin() + b * 16, w.begin() + b * 16 + 16);
    ASSERT_EQ(write(19, words, b * 16 + 1), 16);
  }
  const Int main = bufferPoolLayout.mainFrames;
  ASSERT_EQ(bufferPoolLayout.extendedReady, blocks - main) << "every block in a modified frame";
  EXPECT_EQ(inCoreFactorTaken(), 0);
  EXPECT_EQ(bufferPoolLayout.extendedReady, 5);
  EXPECT_EQ(bufferFrameBudget.extendedBound, 5);
  EXPECT_EQ(tableDisagreement(), "");
  const Int e1 = bufferPoolLayout.E1;
  Int nonZero = 0;
  for (Int k = e1 + 5 * 21 - 1; k < e1 + 40 * 21 - 1; ++k) nonZero += P(k) != 0;
  EXPECT_EQ(nonZero, 0) << "the words of the dropped frames";
  auto f = fileWords(1);
  ASSERT_GE(f.size(), std::size_t(blocks * 16));
  // The blocks above the main frames and five extended ones were in the dropped frames.
  EXPECT_TRUE(std::equal(w.begin() + (main + 5) * 16, w.end(), f.begin() + (main + 5) * 16))
      << "written back";
  EXPECT_EQ(read(19, blocks * 16, 1), w);
  EXPECT_EQ(bufferPoolLayout.extendedReady, 5) << "no frame above the bound";
  EXPECT_EQ(boundExtendedFrames(-1), 0);
  EXPECT_EQ(bufferFrameBudget.extendedBound, -1);
  ASSERT_EQ(write(19, std::vector<Int>(16, 7), blocks * 16 + 1), 16);
  ASSERT_EQ(write(19, std::vector<Int>(16, 8), (blocks + 1) * 16 + 1), 16);
  EXPECT_EQ(bufferPoolLayout.extendedReady, 5) << "beyond the working set, clean frames serve";
  ASSERT_EQ(flushModifiedFrames(0), 0);
  EXPECT_EQ(read(19, blocks * 16, 1), w);
  EXPECT_EQ(tableDisagreement(), "");
}

TEST_F(BufferPool, ExtendedAreaOfOneFrameHoldsNone) {
  dhsParameters.LENEXT = 21 * 2;
  layOut(462, 16, 1, 0);
  EXPECT_EQ(storageControl.bufferCount(), 9);
}

TEST_F(BufferPool, EndOfDataIsOneWordBeyondMrc) {
  layOut(462, 16, 1);
  ASSERT_EQ(write(19, {1, 2, 3, 4, 5}, 1), 5);
  EXPECT_EQ(P(19 + kFcbMRC), 5);
  struct Case {
    Int ip, nw, result;
  } cases[] = {{1, 5, 5}, {6, 1, 1}, {1, 6, 6}, {7, 1, -20}, {5, 3, -20}};
  for (const Case& c : cases) {
    Int r = 0;
    read(19, c.nw, c.ip, &r);
    EXPECT_EQ(r, c.result) << "IP " << c.ip << " NW " << c.nw;
  }
  Int ip = 3;
  std::vector<Int> w(2);
  IBRD02(19, 2, w.data(), ip);
  EXPECT_EQ(ip, 5) << "IP moves past the words read";
  EXPECT_EQ(w, (std::vector<Int>{3, 4}));
}

// Random reads and writes through a pool of few frames agree with a plain array, and the file
// holds the same words once the frames are written back.
TEST_F(BufferPool, RandomTransfersAgreeWithAPlainArray) { randomTransfersAgree(-1); }

TEST_F(BufferPool, RandomUntracedTransfersWithGatheredWritesAgreeWithAPlainArray) {
  randomTransfersAgree(0);
}

TEST_F(BufferPool, LargeAlignedRequestsBypassTheFrames) {
  layOut(462, 16, 1);
  dhsParameters.DIRTRA = 64;
  std::vector<Int> w(160);
  std::iota(w.begin(), w.end(), 1);
  ASSERT_EQ(write(19, w, 1), 160);
  EXPECT_EQ(freeFrames(), storageControl.bufferCount()) << "written past the frames";
  const Int before = transferStatistics.calls[5];
  // A request whose first block is in no frame and that is at least DIRTRA long goes to the
  // file; one word shorter it goes through frames.
  struct Case {
    Int nw;
    bool direct;
  } cases[] = {{64, true}, {96, true}, {63, false}};
  for (const Case& c : cases) {
    const Int calls = transferStatistics.calls[5];
    EXPECT_EQ(read(19, c.nw, 17), std::vector<Int>(w.begin() + 16, w.begin() + 16 + c.nw));
    EXPECT_EQ(transferStatistics.calls[5] > calls, c.direct) << "NW " << c.nw;
  }
  EXPECT_GT(transferStatistics.calls[5], before);
}

TEST_F(BufferPool, DirectReadTakesModifiedFramesOverTheFile) {
  layOut(462, 16, 1);
  dhsParameters.DIRTRA = 32;
  std::vector<Int> w(64, 7);
  ASSERT_EQ(write(19, w, 1), 64);  // direct (64 >= DIRTRA), straight to the file
  ASSERT_EQ(write(19, {100, 101}, 20), 2);  // into a frame of block 1, not on the file yet
  EXPECT_EQ(fileWords(1)[19], 7);
  auto r = read(19, 64, 1);
  EXPECT_EQ(r[19], 100);
  EXPECT_EQ(r[20], 101);
  EXPECT_EQ(r[21], 7);
}

// A long read that goes to the file takes the words of a modified frame in its range wherever
// the frame lies, also when its slot is shared and only the chain walk finds it; with no frame
// in the range it gives the file's words, also past a shared slot.
TEST_F(BufferPool, DirectReadFindsModifiedFramesThroughSharedSlots) {
  layOut(462, 16, 1);  // NWHASH 37: blocks 592 words apart share a slot
  dhsParameters.DIRTRA = 32;
  struct Case {
    Int modified;     // word of the range (1-based) put into a frame, 0: none
    bool sharedSlot;  // a frame of the block 592 words on shares the slot of the range's second block
  } cases[] = {{18, false}, {18, true}, {50, false}, {60, true}, {2, true}, {0, true}, {0, false}};
  constexpr Int kRegion = 1280;  // words of file per case
  std::vector<Int> w(std::size(cases) * kRegion);
  std::iota(w.begin(), w.end(), 1);
  ASSERT_EQ(write(19, w, 1), Int(w.size()));  // straight to the file
  ASSERT_EQ(flushModifiedFrames(19), 0);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const Int first = Int(k) * kRegion + 1;  // the range: 64 words from here
    if (c.sharedSlot) read(19, 1, first + 16 + 592);
    std::vector<Int> expected(w.begin() + (first - 1), w.begin() + (first - 1 + 64));
    if (c.modified > 0) {
      ASSERT_EQ(write(19, {-1, -2}, first - 1 + c.modified), 2);  // into a frame only
      expected[std::size_t(c.modified - 1)] = -1, expected[std::size_t(c.modified)] = -2;
    }
    EXPECT_EQ(read(19, 64, first), expected) << "modified word " << c.modified << " shared " << c.sharedSlot;
    // The rest went past the frames: only the modified word's block stands in one.
    for (Int b = 0; b < 64; b += 16)
      EXPECT_EQ(resident(19, first + b) > 0, c.modified > b && c.modified <= b + 16)
          << "block from word " << b + 1 << ", modified word " << c.modified << " shared " << c.sharedSlot;
  }
}

TEST_F(BufferPool, DirectWriteDropsTheFramesItOvertakes) {
  layOut(462, 16, 1);
  dhsParameters.DIRTRA = 32;
  ASSERT_EQ(write(19, std::vector<Int>(64, 1), 1), 64);
  read(19, 8, 33);  // block 2 into a frame
  read(19, 8, 49);  // block 3 into a frame
  const Int freeBefore = freeFrames();
  ASSERT_GT(resident(19, 33), 0);
  ASSERT_EQ(resident(19, 17), 0);
  ASSERT_EQ(write(19, std::vector<Int>(48, 2), 17), 48);  // blocks 1 to 3, block 1 not resident
  EXPECT_EQ(freeFrames(), freeBefore + 2) << "both frames went back to the free chain";
  EXPECT_EQ(resident(19, 33), 0);
  EXPECT_EQ(resident(19, 49), 0);
  EXPECT_EQ(read(19, 64, 1), [] {
    std::vector<Int> v(64, 2);
    std::fill(v.begin(), v.begin() + 16, 1);
    return v;
  }());
}

TEST_F(BufferPool, GapsBeforeANewBlockAreWrittenAsIzeroBlocks) {
  for (bool lzero : {true, false}) {
    layOut(462, 16, 1);
    dhsParameters.LZERO = lzero;
    dhsParameters.IZERO = 77;
    ASSERT_EQ(write(19, std::vector<Int>(40, 5), 1), 40);  // MRC ends in block 2 (words 33..40)
    ASSERT_EQ(write(19, {9}, 5 * 16 + 1), 1);              // block 5 (0-based)
    ASSERT_EQ(flushModifiedFrames(19), 0);
    auto f = fileWords(1);
    ASSERT_EQ(f.size(), 96u);
    for (Int k = 48; k < 80; ++k)
      EXPECT_EQ(f[k], lzero ? 77 : 0) << (lzero ? "LZERO" : "no LZERO") << " word " << k + 1;
    EXPECT_EQ(f[80], 9);
    EXPECT_EQ(f[81], 77) << "the rest of a new block is IZERO";
    EXPECT_EQ(f[40], 77) << "the rest of the data's last block is IZERO";
    resetLowLevelFiles();
    std::filesystem::remove(fileName(1));
    dhsParameters = DhsParameters{};
  }
}

// A block inside the file's record count that the file does not hold is read into its frame as
// IZERO, every word of it, for a frame of an even and of an odd count of words.
TEST_F(BufferPool, WordsOfAFrameNotOnTheFileAreIzero) {
  for (const Int nwr : {16, 15}) {
    layOut(462, nwr, 1);
    dhsParameters.IZERO = 77;
    P(19 + kFcbMRC) = 3 * nwr;
    Int result = 0;
    EXPECT_EQ(read(19, nwr, nwr + 1, &result), std::vector<Int>(static_cast<std::size_t>(nwr), 77)) << "NWR " << nwr;
    EXPECT_EQ(result, nwr) << "NWR " << nwr;
    resetLowLevelFiles();
    std::filesystem::remove(fileName(1));
    dhsParameters = DhsParameters{};
  }
}

TEST_F(BufferPool, CollidingBlocksShareASlotAndAreFoundThroughTheChain) {
  layOut(462, 16, 1);  // NWHASH 37, 9 frames
  const Int ix = storageControl.bufferPoolWord();
  ASSERT_EQ(P(ix + 2), 37);
  // Slot (19 + block) mod 37: block 0 and block 37*16 share slot 19.
  auto entry = [&] { return P(ix + 4 + 19); };
  ASSERT_EQ(write(19, std::vector<Int>(600, 3), 1), 600);
  ASSERT_EQ(flushModifiedFrames(19), 0);
  // Bring both blocks in; then use seven other blocks so that block 0 is the oldest.
  read(19, 1, 1);
  read(19, 1, 593);
  EXPECT_EQ(entry(), -2);
  for (Int b = 1; b <= 7; ++b) read(19, 1, b * 16 + 1);
  read(19, 1, 8 * 16 + 1);  // replaces the least recently used frame: block 0
  EXPECT_EQ(resident(19, 1), 0) << "block 0 was replaced";
  EXPECT_EQ(entry(), -1) << "one frame left in the slot, not known which";
  const Int f = resident(19, 593);
  EXPECT_GT(f, 0) << "found through the chain walk";
  EXPECT_EQ(entry(), f) << "the entry points at it again";
}

TEST_F(BufferPool, LeastRecentlyUsedFrameIsReplacedAndWrittenBack) {
  layOut(462, 16, 1);  // 9 frames
  for (Int b = 0; b < 9; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, b + 1), b * 16 + 1), 16);
  EXPECT_EQ(freeFrames(), 0);
  read(19, 1, 1);        // block 0 becomes the most recently used
  ASSERT_EQ(write(19, std::vector<Int>(16, 10), 9 * 16 + 1), 16);  // needs a frame: block 1 goes
  EXPECT_EQ(resident(19, 17), 0);
  EXPECT_GT(resident(19, 1), 0);
  auto f = fileWords(1);
  ASSERT_GE(f.size(), 32u);
  EXPECT_EQ(f[16], 2) << "the replaced modified frame was written back first";
  EXPECT_EQ(read(19, 16, 17), std::vector<Int>(16, 2));
}

// Untraced, a replaced modified frame takes the modified frames of the blocks right behind it
// among the oldest of its file into its write. They become clean where they are and each counts
// as a frame written back, so that the statistics show the writes a frame at a time would.
TEST_F(BufferPool, ReplacedFrameWritesTheOldModifiedBlocksBehindItWithIt) {
  struct Case {
    const char* name;
    Int ipswmd;               // trace switch of the matrix data
    std::vector<Int> blocks;  // blocks written in this order, one frame each, values block + 1
    Int readBlock;            // block read before the replacement (-1: none), making it newest
    std::vector<Int> written;  // blocks on the file after block 20 needed a frame
  };
  const Case cases[] = {
      {"a run of modified blocks", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"traced: the replaced frame alone", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, -1, {0}},
      {"the run stops at a missing block", 0, {0, 1, 2, 4, 5, 6, 7, 8, 9}, -1, {0, 1, 2}},
      {"newest blocks join while among the oldest", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(462, 16, 1);  // 9 frames
    safe.IPSWMD() = c.ipswmd;
    for (Int b : c.blocks) ASSERT_EQ(write(19, std::vector<Int>(16, b + 1), b * 16 + 1), 16);
    if (c.readBlock >= 0) read(19, 1, c.readBlock * 16 + 1);
    const Int calls = transferStatistics.calls[2];
    ASSERT_EQ(write(19, std::vector<Int>(16, 21), 20 * 16 + 1), 16);
    EXPECT_EQ(transferStatistics.calls[2] - calls, Int(c.written.size()));
    const auto f = fileWords(1);
    for (Int b = 0; b < 20; ++b) {
      const bool on = std::find(c.written.begin(), c.written.end(), b) != c.written.end();
      const Int got = Int(f.size()) >= 16 * (b + 1) ? f[std::size_t(16 * b)] : 0;
      EXPECT_EQ(got, on ? b + 1 : 0) << "block " << b;
    }
    // Every block still resident reads as written; those written early stay resident and clean.
    for (Int b : c.written)
      if (b > 0) {
        const Int lad = resident(19, b * 16 + 1);
        ASSERT_GT(lad, 0) << "block " << b;
        EXPECT_EQ(P(lad + kFrameOwner), -19) << "block " << b;
      }
    EXPECT_EQ(tableDisagreement(), "");
  }
}

// Read in sequence, a block read into a frame brings the blocks right behind it along, each into
// a frame of its own, as far as the words written go and up to a block the pool holds (whose
// frame may be newer than the file). Each block counts as its own read, so that the statistics
// show the reads a block at a time would; traced reads go a block at a time.
TEST_F(BufferPool, SequentialReadsBringTheBlocksBehindAlong) {
  struct Case {
    const char* name;
    Int ipswmd;               // trace switch of the matrix data
    Int modified;             // block of file 1 written again after its frame left (-1: none)
    std::vector<Int> ahead;   // blocks resident after blocks 0 and 1 were read
    std::vector<Int> absent;  // blocks not resident then
  };
  const Case cases[] = {
      {"untraced: seven blocks along", 0, -1, {2, 3, 4, 5, 6, 7, 8}, {9, 10}},
      {"traced: a block at a time", -1, -1, {}, {2, 3}},
      {"the run stops at a block the pool holds", 0, 5, {2, 3, 4, 5}, {6, 7}},
  };
  constexpr Int kBlocks = 40, kNwr = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(4000, kNwr, 2);
    ASSERT_GE(framesSetUp(), 64);
    safe.IPSWMD() = c.ipswmd;
    for (Int b = 0; b < kBlocks; ++b) ASSERT_EQ(write(19, std::vector<Int>(kNwr, b + 1), b * kNwr + 1), kNwr);
    // File 2 takes every frame: file 1's blocks go to its file.
    for (Int b = 0; b < framesSetUp() + 8; ++b) ASSERT_EQ(write(38, std::vector<Int>(kNwr, -b), b * kNwr + 1), kNwr);
    for (Int b = 0; b < kBlocks; ++b) ASSERT_EQ(resident(19, b * kNwr + 1), 0) << "block " << b;
    if (c.modified >= 0) {
      ASSERT_EQ(write(19, std::vector<Int>(kNwr, 100), c.modified * kNwr + 1), kNwr);
    }
    const Int reads = transferStatistics.calls[3];
    for (Int b = 0; b < 2; ++b) EXPECT_EQ(read(19, kNwr, b * kNwr + 1), std::vector<Int>(kNwr, b + 1));
    for (Int b : c.ahead) EXPECT_GT(resident(19, b * kNwr + 1), 0) << "block " << b;
    for (Int b : c.absent) EXPECT_EQ(resident(19, b * kNwr + 1), 0) << "block " << b;
    EXPECT_EQ(tableDisagreement(), "");
    // To the end of the words written, one read a block; the block written again reads as written.
    for (Int b = 2; b < kBlocks; ++b)
      EXPECT_EQ(read(19, kNwr, b * kNwr + 1), std::vector<Int>(kNwr, b == c.modified ? 100 : b + 1)) << "block " << b;
    EXPECT_EQ(transferStatistics.calls[3] - reads, kBlocks - (c.modified >= 0 ? 1 : 0));
    EXPECT_EQ(tableDisagreement(), "");
    EXPECT_FALSE(anyContains(iwLines(), "ERROR"));
  }
}

// A file read in sequence goes on a run at a time: the read of the block behind the last one
// read along brings the next run along, the frames of the blocks behind it are replaced the
// farthest first, and a block of the run just read that is read again (its frame taken early)
// leaves the sequence where it was. Every word read is the word written.
TEST_F(BufferPool, ASequentialReadGoesOnARunAtATime) {
  struct Case {
    const char* name;
    std::vector<Int> reads;   // blocks of file 1 read, one after the other (-1: file 2 writes a
                              // new block, which takes the frame the pool replaces next)
    std::vector<Int> ahead;   // blocks resident then
    std::vector<Int> absent;  // blocks not resident then
  };
  const Case cases[] = {
      {"the block behind the run brings the next run", {0, 1, 9}, {10, 11, 12, 13, 14, 15, 16}, {17, 18}},
      {"and the one behind that the run after it", {0, 1, 9, 17}, {18, 19, 20, 21, 22, 23, 24}, {25, 26}},
      {"the block behind the run stays for the records that begin in it", {0, 1, 9}, {8, 9, 10}, {7}},
      {"a block of the run read again in between", {0, 1, 9, -1, 8, 17}, {18, 19, 20, 21, 22, 23, 24}, {25}},
      {"a block further back starts anew", {0, 1, 9, 17, 5, 25}, {}, {26, 27}},
  };
  constexpr Int kBlocks = 40, kNwr = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(4000, kNwr, 2);
    ASSERT_GE(framesSetUp(), 64);
    safe.IPSWMD() = 0;
    for (Int b = 0; b < kBlocks; ++b) ASSERT_EQ(write(19, std::vector<Int>(kNwr, b + 1), b * kNwr + 1), kNwr);
    // File 2 takes every frame: file 1's blocks go to its file.
    for (Int b = 0; b < framesSetUp() + 8; ++b) ASSERT_EQ(write(38, std::vector<Int>(kNwr, -b), b * kNwr + 1), kNwr);
    for (Int b = 0; b < kBlocks; ++b) ASSERT_EQ(resident(19, b * kNwr + 1), 0) << "block " << b;
    Int more = framesSetUp() + 8;
    for (Int b : c.reads) {
      if (b < 0) {
        ASSERT_EQ(write(38, std::vector<Int>(kNwr, -more), more * kNwr + 1), kNwr);
        ++more;
        continue;
      }
      // Each block read is one the pool does not hold: read from the file.
      ASSERT_EQ(resident(19, b * kNwr + 1), 0) << "block " << b << " is resident before its read";
      EXPECT_EQ(read(19, kNwr, b * kNwr + 1), std::vector<Int>(kNwr, b + 1)) << "block " << b;
    }
    for (Int b : c.ahead) EXPECT_GT(resident(19, b * kNwr + 1), 0) << "block " << b;
    for (Int b : c.absent) EXPECT_EQ(resident(19, b * kNwr + 1), 0) << "block " << b;
    for (Int b = 0; b < kBlocks; ++b)
      EXPECT_EQ(read(19, kNwr, b * kNwr + 1), std::vector<Int>(kNwr, b + 1)) << "block " << b;
    EXPECT_EQ(tableDisagreement(), "");
    EXPECT_FALSE(anyContains(iwLines(), "ERROR"));
  }
}

// Blocks dropped behind a sequential read: a file of three times as many blocks as the pool has
// frames, written (the pool then holds its last blocks) and read twice from start to end in
// pieces of a few words. Traced (no blocks read along, the least recently used frame replaced
// first) each pass pushes out the blocks it will want last, and the second pass reads every
// block again; untraced, each read replaces the blocks just dropped behind it, the frames that
// held the last blocks stay, and the second pass reads only the rest. Every word read is the
// word written, the file's words stay as written, and the pool's table and chains agree. Broken
// on purpose (no drop), the untraced second pass reads every block again.
TEST_F(BufferPool, BlocksDroppedBehindASequentialReadLeaveTheOtherFramesForTheNextPass) {
  constexpr Int kNwr = 16;
  struct Outcome {
    Int blocks = 0, frames = 0, secondPassReads = 0;
    std::vector<Int> file;
  };
  auto run = [&](Int ipswmd) {
    Outcome o;
    layOut(4000, kNwr, 1);
    o.frames = framesSetUp();
    o.blocks = 3 * o.frames;
    safe.IPSWMD() = ipswmd;
    for (Int b = 0; b < o.blocks; ++b) {
      EXPECT_EQ(write(19, std::vector<Int>(kNwr, b + 1), b * kNwr + 1), kNwr);
    }
    for (int pass = 1; pass <= 2; ++pass) {
      const Int reads = transferStatistics.calls[3];
      for (Int ip = 1; ip + 5 <= o.blocks * kNwr; ip += 5) {
        const std::vector<Int> got = read(19, 5, ip);
        for (Int i = 0; i < 5; ++i) {
          if (got[std::size_t(i)] != (ip + i - 1) / kNwr + 1) {
            ADD_FAILURE() << "pass " << pass << " word " << ip + i << ": " << got[std::size_t(i)];
            return o;
          }
        }
      }
      if (pass == 2) o.secondPassReads = transferStatistics.calls[3] - reads;
    }
    EXPECT_EQ(tableDisagreement(), "");
    EXPECT_EQ(flushModifiedFrames(0), 0);
    o.file = fileWords(1);
    return o;
  };
  const Outcome traced = run(-1);
  ASSERT_FALSE(HasFailure());
  const Outcome dropped = run(0);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(traced.secondPassReads, traced.blocks) << "every block read again";
  EXPECT_LE(dropped.secondPassReads, dropped.blocks - dropped.frames / 2) << "the blocks kept are not read again";
  ASSERT_EQ(Int(dropped.file.size()), dropped.blocks * kNwr);
  EXPECT_EQ(dropped.file, traced.file) << "the file's words";
  for (Int b = 0; b < dropped.blocks; ++b) EXPECT_EQ(dropped.file[std::size_t(b * kNwr)], b + 1) << "block " << b;
}

// A clean frame among the blocks behind the replaced one ends the run: the words of the blocks
// behind it stay in their frames.
TEST_F(BufferPool, CleanFrameEndsTheRunWrittenWithTheReplacedOne) {
  layOut(462, 16, 1);
  safe.IPSWMD() = 0;
  for (Int b = 0; b < 9; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, b + 1), b * 16 + 1), 16);
  ASSERT_EQ(flushModifiedFrames(19), 0);
  // Oldest first: blocks 0 and 1 modified, 2 clean, 3..8 modified.
  for (Int b : {0, 1}) ASSERT_EQ(write(19, std::vector<Int>(16, b + 101), b * 16 + 1), 16);
  read(19, 1, 2 * 16 + 1);
  for (Int b = 3; b < 9; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, b + 101), b * 16 + 1), 16);
  const Int calls = transferStatistics.calls[2];
  ASSERT_EQ(write(19, std::vector<Int>(16, 21), 20 * 16 + 1), 16);
  EXPECT_EQ(transferStatistics.calls[2] - calls, 2);
  const auto f = fileWords(1);
  ASSERT_GE(f.size(), 9u * 16);
  for (Int b = 0; b < 9; ++b) EXPECT_EQ(f[std::size_t(16 * b)], b < 2 ? b + 101 : b + 1) << "block " << b;
  EXPECT_EQ(P(resident(19, 3 * 16 + 1) + kFrameOwner), 19) << "block 3 is still modified";
}

// A frame written early and modified again is written again when it goes; the file ends with
// the words written last.
TEST_F(BufferPool, FrameWrittenEarlyAndModifiedAgainIsWrittenAgain) {
  layOut(462, 16, 1);
  safe.IPSWMD() = 0;
  for (Int b = 0; b < 9; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, b + 1), b * 16 + 1), 16);
  ASSERT_EQ(write(19, std::vector<Int>(16, 10), 9 * 16 + 1), 16);  // block 0 goes, 1..7 written
  ASSERT_EQ(write(19, std::vector<Int>(16, 77), 1 * 16 + 1), 16);  // block 1 modified again
  const Int calls = transferStatistics.calls[2];
  for (Int b = 10; b < 19; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, b + 1), b * 16 + 1), 16);
  ASSERT_EQ(flushModifiedFrames(0), 0);
  // Blocks 2..7 went without a write; block 1 again, 8..9 and the nine new blocks once each.
  EXPECT_EQ(transferStatistics.calls[2] - calls, 1 + 2 + 9);
  const auto f = fileWords(1);
  ASSERT_EQ(Int(f.size()), 19 * 16);
  for (Int b = 0; b < 19; ++b) EXPECT_EQ(f[std::size_t(16 * b)], b == 1 ? 77 : b + 1) << "block " << b;
  HCHK02();
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(BufferPool, OldestTailAcrossFilesIsTheVictim) {
  layOut(462, 16, 2);
  for (Int b = 0; b < 4; ++b) ASSERT_EQ(write(38, std::vector<Int>(16, 2), b * 16 + 1), 16);
  for (Int b = 0; b < 5; ++b) ASSERT_EQ(write(19, std::vector<Int>(16, 1), b * 16 + 1), 16);
  read(19, 1, 1);  // file 1's oldest is now block 1; file 2's oldest (block 0) is older still
  ASSERT_EQ(write(19, std::vector<Int>(16, 3), 6 * 16 + 1), 16);
  EXPECT_EQ(resident(38, 1), 0) << "file 2's block 0 was the oldest tail";
  EXPECT_GT(resident(19, 17), 0);
  EXPECT_EQ(read(38, 16, 1), std::vector<Int>(16, 2));
}

TEST_F(BufferPool, WriteBehindCleansTheOldestModifiedFrame) {
  layOut(462, 16, 1);
  dhsParameters.LASY = true;
  ASSERT_EQ(write(19, std::vector<Int>(16, 4), 1), 16);
  ASSERT_EQ(write(19, std::vector<Int>(16, 5), 17), 16);
  // Block 0 is the tail and modified: the second write started its write-behind.
  auto f = fileWords(1);
  ASSERT_GE(f.size(), 16u);
  EXPECT_EQ(f[0], 4);
  EXPECT_LT(P(19 + kFcbAsync), 0);
  EXPECT_EQ(read(19, 32, 1)[0], 4);
  EXPECT_EQ(read(19, 32, 1)[16], 5);
  HCHK02();
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(BufferPool, WritesStayWithinTheSizeLimit) {
  layOut(462, 16, 1);
  P(19 + kFcbKMAX) = 100;
  EXPECT_EQ(write(19, std::vector<Int>(10, 1), 91), 10) << "up to the limit";
  EXPECT_EQ(write(19, std::vector<Int>(10, 1), 92), -7) << "one word beyond";
  P(19 + kFcbKMAX) = -100;  // read only
  EXPECT_EQ(write(19, {1}, 1), -7);
  EXPECT_TRUE(anyContains(iwLines(), "     Unable to extend file. IST="));
  EXPECT_EQ(P(19 + kFcbMRC), 100);
  // Bad indices are refused rather than followed.
  Int n = 4;
  EXPECT_EQ(IBTS02(100000, 0, n), 0);
  EXPECT_LT(IBGT02(19, 0, 12345), 0);
}

TEST_F(BufferPool, CallsWhileIerrIsNegativeDoNothing) {
  layOut(462, 16, 1);
  safe.IERR() = -3;
  Int ip = 1, w[2] = {1, 2};
  EXPECT_LT(IBWT02(19, 2, w, ip), 0);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(P(19 + kFcbMRC), 0);
}

TEST_F(BufferPool, SpareTransferRecordsCopyTheControlBlock) {
  layOut(462, 16, 1);
  P(19 + kFcbBlockMode) = -16;
  const Int x = IXTR02(19);
  ASSERT_GT(x, bufferPoolLayout.recordFloor);
  EXPECT_LE(x + 1, 462);
  EXPECT_EQ(P(x + kFcbBlockMode), -16);
  EXPECT_EQ(P(19 + kFcbFirst), x) << "linked at the front of the file's chain";
}

}  // namespace
}  // namespace pelmox::testing
