// Releases of many supermatrices (RESM03) below the cached free area of their file, as a
// retracking gives back each element's matrices: in the order they were stored, in reverse and
// shuffled, the plain way (each description read word group by word group, each touching free
// area emptied and the joined area placed anew) and with the short ways (the description read
// from its page, releaseReadsMdiInPage; the free-area pairs written in place,
// releaseGrowsAreaInPlace), each alone and both. Array 10, the free-area index, the control-data
// pages (their words, which ones were modified, the order they were last used in) and every
// later allocation must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/free_area_index.hpp"
#include "datahandling/low_level_files.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

enum class Order { Stored, Reversed, Shuffled };

class SupermatrixReleaseOrder : public testing::SupermatrixFixture {
 protected:
  struct Outcome {
    std::vector<Int> flags;      // IERR after every release
    std::vector<Int> array10;    // every word of array 10 after the releases
    std::vector<Int> index;      // the free-area index of file 1 as its queries see it
    std::vector<Int> pool;       // the control-data pool, stamps by their order of use
    std::vector<Int> opening;    // the pool's words after the opening
    std::vector<Int> pages;      // the control-data pages' order of use after every release
    std::vector<Int> later;      // addresses handed out afterwards, then array 10 again
    Int writes = 0;              // words of array 10 written by the releases
  };

  void TearDown() override {
    releaseGrowsAreaInPlace = true;
    releaseReadsMdiInPage = true;
    SupermatrixFixture::TearDown();
  }

  static Int P(Int k) { return cdPagePool.word(k); }
  // Every word of array 10 in use.
  static std::vector<Int> array10() {
    const Int n = P(controlData.IFCDAT + 4 * kAccountArray + 1);
    return words(kAccountArray, 1, n);
  }

  // The index of file 1 through every question the allocation asks of it.
  static std::vector<Int> indexView() {
    const auto it = freeAreaIndexes.files.find(1);
    if (it == freeAreaIndexes.files.end()) return {-1};
    const FreeAreaIndex& x = *it->second;
    std::vector<Int> v{x.usable(), x.first(), x.blocks(), x.firstEmpty(), x.firstRoomyBlock(), x.highest(),
                       freeAreaIndexes.builds};
    for (Int k = 0; k < x.blocks(); ++k) {
      v.insert(v.end(), {x.blockAt(k), x.count(k)});
      for (Int j = 0; j < x.count(k); ++j) {
        const Int slot = k * x.pairsPerBlock() + j;
        v.insert(v.end(), {x.start(slot), x.end(slot)});
      }
    }
    for (Int r : {1, 4, 12, 40, 100, 400}) v.push_back(x.firstFit(r, 1));
    return v;
  }

  // The words of the control-data pool with each frame's stamp replaced by its place among the
  // stamps: which frame was used when, not the count of uses.
  static std::vector<Int> poolInUseOrder() {
    std::vector<Int> pool(static_cast<std::size_t>(cdPagePool.length()));
    for (Int k = 1; k <= cdPagePool.length(); ++k) pool[static_cast<std::size_t>(k - 1)] = P(k);
    std::map<Int, Int> rank;
    for (Int k = 0; k < framesSetUp(); ++k) rank[P(frameAddress(k) + kFrameStamp)] = 0;
    Int r = 0;
    for (auto& [stamp, place] : rank) place = ++r;
    for (Int k = 0; k < framesSetUp(); ++k) {
      Int& w = pool[static_cast<std::size_t>(frameAddress(k) + kFrameStamp - 1)];
      w = rank[w];
    }
    return pool;
  }

  // The pages of the control-data file in the order they were last used, each with whether
  // it is modified, and the current one, in one word.
  static Int pagesInUseOrder() {
    std::vector<std::pair<Int, Int>> pages;  // stamp, frame (negative: modified)
    for (Int k = 0; k < framesSetUp(); ++k) {
      const Int f = frameAddress(k), owner = P(f + kFrameOwner);
      if (owner == controlData.IFCDAT || owner == -controlData.IFCDAT)
        pages.emplace_back(P(f + kFrameStamp), owner > 0 ? -(k + 1) : k + 1);
    }
    std::sort(pages.begin(), pages.end());
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](Int v) { h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
    for (const auto& [stamp, frame] : pages) mix(frame);
    mix(transferState.ICURBF);
    return static_cast<Int>(h);
  }

  // A fresh system; on file 1 150 supermatrices of one to three blocks of varied sizes, a
  // small area held after every second (so that free areas stay apart) and one area above them
  // all, given back first: it becomes the cached free area and every later release lies below
  // it. Then every supermatrix is released in ORDER, then more are stored and areas taken.
  Outcome history(Order order, bool inPlace, bool inPage) {
    SupermatrixFixture::TearDown();
    SupermatrixFixture::SetUp();
    openSystem();
    Outcome o;
    if (HasFatalFailure()) return o;
    o.opening = poolInUseOrder();
    // The free-area index serves only where the control data and matrix data are not traced.
    safe.IPSWCD() = 0;
    safe.IPSWMD() = 0;
    releaseGrowsAreaInPlace = inPlace;
    releaseReadsMdiInPage = inPage;
    // A few words of array 10 taken first: the free-area blocks appended later straddle pages,
    // a block's count word and some of its pairs on different ones.
    IACD03(kAccountArray, 23);
    constexpr int kMatrices = 150;
    std::vector<Int> stored;
    for (int i = 0; i < kMatrices; ++i) {
      const Int rows = 1 + (i * 7) % 60, cols = 1 + (i * 5) % 9;
      stored.push_back(MCDE03(5, rows, cols, 42, 42, kMdiArray, kMaArray));
      Int file = 1;
      ALSM03(kMdiArray, stored.back(), file);
      if (i % 2 == 1) IAMD03(file, 1 + i % 5);
    }
    Int file = 1;
    const Int top = IAMD03(file, 50);
    IAMD03(file, 3);
    EXPECT_EQ(safe.IERR(), 0) << "storing";
    REMD03(1, top, 50);
    std::vector<std::size_t> sequence(stored.size());
    for (std::size_t k = 0; k < sequence.size(); ++k) sequence[k] = k;
    if (order == Order::Reversed) std::reverse(sequence.begin(), sequence.end());
    if (order == Order::Shuffled) {
      std::uint32_t seed = 7;
      for (std::size_t k = sequence.size(); k > 1; --k) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(sequence[k - 1], sequence[(seed >> 8) % k]);
      }
    }
    const Int writes0 = freeAreaIndexes.accountWrites;
    for (const std::size_t k : sequence) {
      RESM03(kMdiArray, stored[k]);
      o.flags.push_back(safe.IERR());
      o.pages.push_back(pagesInUseOrder());
    }
    o.writes = freeAreaIndexes.accountWrites - writes0;
    o.array10 = array10();
    o.index = indexView();
    o.pool = poolInUseOrder();
    o.later.push_back(transferState.ICURBF);
    for (int i = 0; i < 40; ++i) {
      const Int ip = MCDE03(5, 1 + (i * 11) % 50, 1 + i % 4, 42, 42, kMdiArray, kMaArray);
      Int f = 1;
      ALSM03(kMdiArray, ip, f);
      const auto entries = ma(ip);
      o.later.insert(o.later.end(), entries.begin(), entries.end());
      f = 1;
      o.later.push_back(IAMD03(f, 1 + (i * 13) % 70));
    }
    o.later.push_back(safe.IERR());
    const auto after = array10();
    o.later.insert(o.later.end(), after.begin(), after.end());
    return o;
  }
};

TEST_F(SupermatrixReleaseOrder, ShortWaysLeaveWhatThePlainWayLeaves) {
  struct Ways {
    bool inPlace, inPage;
    const char* what;
  };
  const Ways ways[] = {{true, true, "both short ways"},
                       {true, false, "the pairs written in place"},
                       {false, true, "the descriptions read from their pages"}};
  for (const Order order : {Order::Stored, Order::Reversed, Order::Shuffled}) {
    SCOPED_TRACE(order == Order::Stored ? "stored order" : order == Order::Reversed ? "reversed" : "shuffled");
    const Outcome plain = history(order, false, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(plain.flags, std::vector<Int>(plain.flags.size(), 0));
    EXPECT_GT(plain.index.size(), 40u) << "free areas in the blocks";
    for (const Ways& w : ways) {
      SCOPED_TRACE(w.what);
      const Outcome fast = history(order, w.inPlace, w.inPage);
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_EQ(fast.flags, plain.flags);
      EXPECT_EQ(fast.array10, plain.array10) << "array 10";
      EXPECT_EQ(fast.index, plain.index) << "the free-area index";
      EXPECT_EQ(fast.index[0], 1) << "the index still serves";
      for (std::size_t k = 0; k < plain.pages.size() && k < fast.pages.size(); ++k)
        if (fast.pages[k] != plain.pages[k]) {
          ADD_FAILURE() << "the control-data pages used in another order after release " << k + 1;
          break;
        }
      // The words in which the two openings differ (the names of the files in their folders)
      // are left out.
      ASSERT_EQ(fast.pool.size(), plain.pool.size());
      ASSERT_EQ(fast.opening.size(), plain.opening.size());
      std::size_t differ = 0, named = 0;
      for (std::size_t i = 0; i < fast.pool.size(); ++i) {
        if (i < fast.opening.size() && fast.opening[i] != plain.opening[i]) ++named;
        else differ += fast.pool[i] != plain.pool[i];
      }
      EXPECT_EQ(differ, 0u) << "words of the control-data pages";
      EXPECT_LT(named, 40u) << "words of the file names";
      EXPECT_EQ(fast.later, plain.later) << "later allocations";
      // The releases went the short way: fewer words written for the same result.
      if (w.inPlace) {
        EXPECT_LT(fast.writes, plain.writes);
      }
    }
  }
}

}  // namespace
}  // namespace pelmox
