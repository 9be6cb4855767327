// Tests of the frame index of the buffer pool, which a look-up whose slot of the HASHING TABLE is
// shared consults instead of walking the file's chain: after every kind of traffic the index
// holds exactly the frames of the chains (and the frame written behind), and the look-ups give
// what a walk of the chain gives. The pool is small, so that frames pass from file to file and
// slots are shared by blocks of the matrix-data files, the master file and the control data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kNwr = 64;

class FrameIndex : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(9000, kNwr);
    ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
    ASSERT_EQ(openFile(2, "NEW"), "EMPTY");
    ASSERT_EQ(safe.IERR(), 0);
  }
  static Int slotCount() { return P(storageControl.bufferPoolWord() + 2); }
  static Int sharedSlots() {
    const Int ix = storageControl.bufferPoolWord();
    Int n = 0;
    for (Int s = 0; s < slotCount(); ++s) n += P(ix + 4 + s) < 0;
    return n;
  }
  // Every chain that can hold frames: the matrix-data files, the master file and the
  // control-data arrays.
  static std::vector<Int> chainHeads() {
    std::vector<Int> h;
    for (Int i = 1; i <= storageControl.NMDF(); ++i)
      if (P(block(i) + kFcbBlockMode) > 0) h.push_back(block(i));
    h.push_back(controlData.IFMAST);
    h.push_back(controlData.IFCDAT);
    for (Int ia = 1; ia <= safe.NCDA(); ++ia) h.push_back(controlData.IFCDAT + 4 * ia);
    return h;
  }
  // The frames of the chains by (file, block), with the frames written behind: what the index
  // must hold. A frame found twice, or with no owner, is a disagreement of its own.
  static std::string indexDisagreement() {
    std::map<std::pair<Int, Int>, Int> truth;
    std::string fault;
    auto add = [&](Int f) {
      const Int owner = P(f + kFrameOwner);
      if (owner == 0) fault = "frame " + std::to_string(f) + " in a chain without an owner";
      const auto key = std::make_pair(owner < 0 ? -owner : owner, P(f + kFrameBlock));
      if (!truth.emplace(key, f).second) fault = "block held twice: frame " + std::to_string(f);
    };
    for (Int h : chainHeads())
      for (Int f = P(h), n = 0; f > h && n <= storageControl.bufferCount(); f = P(f), ++n) add(f);
    for (Int i = 1; i <= storageControl.NMDF(); ++i)
      if (P(block(i) + kFcbAsync) < 0) add(-P(block(i) + kFcbAsync));
    if (!fault.empty()) return fault;
    for (const auto& [key, f] : bufferFrameIndex.frames) {
      const auto it = truth.find(key);
      if (it == truth.end() || it->second != f)
        return "index names frame " + std::to_string(f) + " for file " + std::to_string(key.first) +
               " block " + std::to_string(key.second) + ", the chains do not";
    }
    for (const auto& [key, f] : truth)
      if (!bufferFrameIndex.frames.contains(key))
        return "frame " + std::to_string(f) + " of file " + std::to_string(key.first) + " block " +
               std::to_string(key.second) + " is missing from the index";
    return "";
  }
  // What a walk of file INDX's chain answers for the words A0 .. A0 + NW - 1: the frame holding
  // A0's block, or minus the frame of the nearest later block with the words before it.
  static std::pair<Int, Int> walked(Int indx, Int a0, Int nw) {
    const Int b = a0 - a0 % kNwr;
    Int best = nw, cand = 0;
    for (Int f = P(indx); f > indx; f = P(f)) {
      const Int blk = P(f + kFrameBlock);
      if (blk == b && b - a0 < nw) return {f, 0};
      if (blk > b && blk - a0 < best) best = blk - a0, cand = -f;
    }
    return {cand, best};
  }
  // Compares IBTS02 with the walk for a spread of words and lengths of file I; the frame
  // written behind, out of the chain, is left to the transfers. Returns "" or the first
  // difference.
  static std::string lookUpDifference(Int i, Int words) {
    const Int indx = block(i);
    const Int behind = -P(indx + kFcbAsync);
    for (Int a0 = 0; a0 < words; a0 += 29) {
      for (Int nw : {Int(1), Int(100), Int(1500)}) {
        if (behind > 0 && P(behind + kFrameBlock) >= a0 - a0 % kNwr &&
            P(behind + kFrameBlock) < a0 + nw)
          continue;
        const auto [want, wantNw] = walked(indx, a0, nw);
        Int n = nw;
        const Int got = IBTS02(indx, a0, n);
        if (got != want || n != wantNw)
          return "file " + std::to_string(i) + " A0 " + std::to_string(a0) + " NW " +
                 std::to_string(nw) + ": " + std::to_string(got) + "/" + std::to_string(n) +
                 " against the walk's " + std::to_string(want) + "/" + std::to_string(wantNw);
      }
    }
    return "";
  }
};

// Random writes and reads of two files larger than the pool, control-data writes, flushes of
// one file and of all modified frames, with and without write-behind: after every step the
// index agrees with the chains, the look-ups with the walk and the data with a plain array.
TEST_F(FrameIndex, FollowsTheChainsThroughMixedTraffic) {
  constexpr Int kWords = 24000;  // each file: about four times the pool
  constexpr Int kFirst = 1001;   // behind the labels
  for (bool lasy : {false, true}) {
    dhsParameters.LASY = lasy;
    std::vector<std::vector<Real>> model(3, std::vector<Real>(kWords, -1.0));
    for (Int i : {Int(1), Int(2)}) {
      Int ipt = kFirst;
      MAWT02(i, ipt, kWords, model[std::size_t(i)].data());
    }
    std::mt19937 rng(lasy ? 7 : 3);
    Int shared = 0;
    Real next = 1.0;
    for (int step = 0; step < 400; ++step) {
      const Int i = 1 + static_cast<Int>(rng() % 2);
      const int kind = static_cast<int>(rng() % 10);
      const Int n = 1 + static_cast<Int>(rng() % (kind == 0 ? 3000 : 200));
      const Int at = 1 + static_cast<Int>(rng() % static_cast<unsigned>(kWords - n));
      Int ipt = kFirst - 1 + at;
      if (kind < 4) {
        std::vector<Real> v(static_cast<std::size_t>(n));
        for (Real& x : v) x = next++;
        MAWT02(i, ipt, n, v.data());
        std::copy(v.begin(), v.end(), model[std::size_t(i)].begin() + (at - 1));
      } else if (kind < 8) {
        std::vector<Real> v(static_cast<std::size_t>(n));
        MARD02(i, ipt, n, v.data());
        ASSERT_TRUE(std::equal(v.begin(), v.end(), model[std::size_t(i)].begin() + (at - 1)))
            << "step " << step << " file " << i << " items " << at << ".." << at + n - 1;
      } else if (kind == 8) {
        Int cp = 1 + static_cast<Int>(rng() % 2000);
        const std::vector<Int> cd(static_cast<std::size_t>(n), step);
        NCDW01(3 + static_cast<Int>(rng() % 4), cp, n, cd.data());
      } else if (step % 2 == 0) {
        FLSH02(i);
      } else {
        ASSERT_EQ(flushModifiedFrames(0), 0);
      }
      ASSERT_EQ(safe.IERR(), 0) << "step " << step;
      shared = std::max(shared, sharedSlots());
      ASSERT_EQ(indexDisagreement(), "") << "step " << step << " LASY " << lasy;
      if (step % 20 == 0) {
        ASSERT_EQ(lookUpDifference(1, kFirst + kWords), "") << "step " << step << " LASY " << lasy;
        ASSERT_EQ(lookUpDifference(2, kFirst + kWords), "") << "step " << step << " LASY " << lasy;
      }
    }
    EXPECT_GT(shared, 3) << "the traffic shared slots of the table";
    HCHK02();
    EXPECT_EQ(safe.IERR(), 0);
    ASSERT_EQ(flushModifiedFrames(0), 0);
    FLSH02(1);
    FLSH02(2);
    ASSERT_EQ(safe.IERR(), 0);
  }
  dhsParameters.LASY = false;
}

// A block whose frame went to the other file (its least recently used tail) is no longer found
// for the first file, and its next read takes a new frame with the data of the disk.
TEST_F(FrameIndex, BlockReadAgainAfterItsFrameWentToTheOtherFile) {
  std::vector<Real> v(kNwr, 2.5), back(kNwr);
  Int ipt = 10 * kNwr + 1;
  MAWT02(1, ipt, kNwr, v.data());
  Int n = 1;
  const Int lad = IBTS02(block(1), 10 * kNwr, n);
  ASSERT_GT(lad, 0);
  // File 2 takes every frame in turn, the oldest first: also the one of file 1's block.
  std::vector<Real> w(kNwr, 1.0);
  for (Int b = 0; P(lad + kFrameOwner) != block(2) && P(lad + kFrameOwner) != -block(2); ++b) {
    ASSERT_LT(b, 2 * storageControl.bufferCount());
    ipt = b * kNwr + 1;
    MAWT02(2, ipt, kNwr, w.data());
    ASSERT_EQ(indexDisagreement(), "") << "block " << b << " of file 2";
  }
  n = 1;
  EXPECT_EQ(IBTS02(block(1), 10 * kNwr, n), 0) << "file 1's block has no frame";
  EXPECT_EQ(lookUpDifference(1, 12 * kNwr), "");
  ipt = 10 * kNwr + 1;
  MARD02(1, ipt, kNwr, back.data());
  EXPECT_EQ(back, v);
  n = 1;
  EXPECT_GT(IBTS02(block(1), 10 * kNwr, n), 0);
  EXPECT_EQ(indexDisagreement(), "");
}

// In-frame reads and writes of two files whose blocks share slots of the table, amid the
// routines' own transfers: each one taken moves the right frame to the front of its file's chain
// as the look-up does (stamped last), the words are those of a plain array, and the index and the
// look-ups still agree with the chains.
TEST_F(FrameIndex, InFrameTransfersTakeTheFrameTheLookUpFinds) {
  constexpr Int kWords = 12000;  // each file: about twice the pool
  safe.IPSWMD() = safe.IPSWCD() = 0;
  std::vector<std::vector<Real>> model(3, std::vector<Real>(kWords, 0.0));
  for (Int i : {Int(1), Int(2)}) {
    for (Int k = 0; k < kWords; ++k) model[std::size_t(i)][std::size_t(k)] = Real(i * kWords + k);
    Int ipt = 1;
    MAWT02(i, ipt, kWords, model[std::size_t(i)].data());
  }
  std::mt19937 rng(11);
  Int taken = 0, shared = 0;
  for (int step = 0; step < 3000; ++step) {
    const Int i = 1 + static_cast<Int>(rng() % 2);
    const int kind = static_cast<int>(rng() % 4);
    const Int n = 1 + static_cast<Int>(rng() % 12);
    const Int at = 1 + static_cast<Int>(rng() % static_cast<unsigned>(kWords - n));
    std::vector<Real>& m = model[std::size_t(i)];
    std::vector<Real> v(static_cast<std::size_t>(n));
    Int got = 0;
    if (kind == 0) {
      Int ipt = at;
      MARD02(i, ipt, n, v.data());  // brings the block in, the oldest frame out
      got = -1;
    } else if (kind == 1) {
      got = readItemsInFrame(i, at, n, v.data());
    } else {
      for (Real& x : v) x = Real(step) + 0.25;
      got = writeItemsInFrame(i, at, n, v.data());
      if (got == n) std::copy(v.begin(), v.end(), m.begin() + (at - 1));
    }
    ASSERT_EQ(safe.IERR(), 0) << "step " << step;
    if (got > 0) {
      ++taken;
      const Int front = P(block(i));
      EXPECT_EQ(P(front + kFrameBlock), (at - 1) / kNwr * kNwr) << "step " << step << ": its frame in front";
      EXPECT_EQ(P(front + kFrameStamp), transferState.LRUCLK - 1) << "step " << step << ": stamped last";
    }
    const Int checked = got < 0 ? n : got;
    ASSERT_TRUE(std::equal(v.begin(), v.begin() + checked, m.begin() + (at - 1)))
        << "step " << step << " file " << i << " items " << at << ".." << at + checked - 1;
    shared = std::max(shared, sharedSlots());
    if (step % 100 == 0) {
      ASSERT_EQ(indexDisagreement(), "") << "step " << step;
      ASSERT_EQ(lookUpDifference(i, kWords), "") << "step " << step;
    }
  }
  EXPECT_GT(taken, 800) << "in-frame transfers that found their frame";
  EXPECT_GT(shared, 3) << "the blocks shared slots of the table";
  std::vector<Real> back(kWords);
  for (Int i : {Int(1), Int(2)}) {
    Int ipt = 1;
    MARD02(i, ipt, kWords, back.data());
    EXPECT_EQ(back, model[std::size_t(i)]) << "file " << i;
  }
}

// A spare transfer record for a direct file, when none is free, takes the highest frame out of
// service: its block leaves the index with it and is read again from the disk.
TEST_F(FrameIndex, SpareTransferRecordsTakeFramesOutOfTheIndex) {
  std::vector<Real> v(200 * kNwr);  // more than the pool: every frame holds a block
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = Real(k);
  Int ipt = 1;
  MAWT02(1, ipt, Int(v.size()), v.data());
  const Int top = bufferPoolLayout.firstFrame + (bufferPoolLayout.mainFrames - 1) * (kNwr + 5);
  ASSERT_NE(P(top + kFrameOwner), 0) << "the highest frame holds a block";
  P(block(3) + kFcbBlockMode) = -kNwr;  // file 3 is direct: its transfers take the records
  const Int frames = bufferPoolLayout.mainFrames;
  Int records = 0;
  while (bufferPoolLayout.mainFrames > frames - 3) {
    ASSERT_LT(records, 100);
    ASSERT_GT(IXTR02(block(3)), 0);
    ++records;
    ASSERT_EQ(indexDisagreement(), "") << "record " << records;
  }
  const Int lngtbf = kNwr + 5;
  for (Int k = bufferPoolLayout.mainFrames; k < frames; ++k) {
    const Int lad = bufferPoolLayout.firstFrame + k * lngtbf;
    for (const auto& entry : bufferFrameIndex.frames)
      EXPECT_NE(entry.second, lad) << "frame out of service still in the index";
  }
  EXPECT_EQ(lookUpDifference(1, Int(v.size())), "");
  std::vector<Real> back(v.size());
  ipt = 1;
  MARD02(1, ipt, Int(back.size()), back.data());
  EXPECT_EQ(back, v);
  EXPECT_EQ(indexDisagreement(), "");
}

// A file's close frees its frames (a scratch file's unwritten) and the whole close frees all:
// the index follows, and a look-up of the closed file finds none of its old blocks.
TEST_F(FrameIndex, ClosesTakeTheFramesOutOfTheIndex) {
  std::vector<Real> v(3000, 1.5);
  for (Int i : {Int(1), Int(2)}) {
    Int ipt = 1;
    MAWT02(i, ipt, Int(v.size()), v.data());
  }
  std::string cstat = "SCRATCH", name;
  Int code = 1;
  MAOP02(3, code, 13, name, cstat);
  Int ipt = 1;
  MAWT02(3, ipt, Int(v.size()), v.data());
  ASSERT_EQ(safe.IERR(), 0);
  auto framesOf = [](Int i) {
    Int n = 0;
    for (const auto& entry : bufferFrameIndex.frames) n += entry.first.first == block(i);
    return n;
  };
  ASSERT_GT(framesOf(1), 0);
  ASSERT_GT(framesOf(3), 0);
  FLSH02(1);
  EXPECT_GT(framesOf(1), 0) << "a flush keeps the frames";
  for (Int i : {Int(1), Int(3)}) {
    MACL02(i);
    ASSERT_EQ(safe.IERR(), 0) << "file " << i;
    EXPECT_EQ(framesOf(i), 0) << "file " << i;
    EXPECT_EQ(indexDisagreement(), "") << "file " << i;
  }
  Int n = 1500;
  EXPECT_EQ(IBTS02(block(1), 0, n), 0) << "no frame holds a block of the closed file";
  ASSERT_GT(framesOf(2), 0);
  MACL02(0);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_TRUE(bufferFrameIndex.frames.empty());
}

}  // namespace
}  // namespace pelmox::testing
