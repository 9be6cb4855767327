// Tests of the index of resident control-data pages. Random use of several arrays through a
// pool that evicts all the time, arrays growing by many pages in one page fault, a restart and
// a fresh file: every look-up finds the frame that a fresh walk of the array's chain finds,
// and every word read is the word written (plain arrays beside). The same use with every array
// walked, as before there was an index, leaves the same pool words, counters and file bytes.
// A page whose header does not carry its regular first word number gives its array over to
// the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_page_index.hpp"
#include "datahandling/low_level_files.hpp"

namespace pelmox::testing {
namespace {

std::vector<char> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

class ControlPageIndex : public ControlDataFixture {
 protected:
  static constexpr Int kArrays = 12, kNwr = 64, kPer = kNwr - 3;

  // A pool of about 160 frames of 64 words (61 array words a page) for 12 arrays.
  void open(const std::string& status = "NEW", bool freshRecords = true) {
    openSystem(12000, kNwr, kArrays, status, freshRecords);
  }

  // What a run of the pool through the CD file gave: the gathered transfers, the page writes
  // and the transfers they took, pages and frames, the bytes of both files at the end.
  struct PoolOutcome {
    Int gathered = 0, pageWrites = 0, transfers = 0, pages = 0, frames = 0;
    std::vector<char> master, cd;
  };
  // Closes the system untraced and fills O with what it gave since BEFORE.
  void closeInto(PoolOutcome& o, const TransferStatistics& before) {
    safe.IPSWCD() = -1;
    safe.IPSWMD() = -1;
    closeSystem();
    o.gathered = transferStatistics.gatheredPageWrites - before.gatheredPageWrites;
    o.pageWrites = transferStatistics.calls[2] - before.calls[2];
    // Each page write is a transfer of its own but those gathered, a transfer for several.
    o.transfers = o.pageWrites - (transferStatistics.gatheredPages - before.gatheredPages) + o.gathered;
    o.master = fileBytes(dir / "c.dhs");
    o.cd = fileBytes(dir / "d.dhs");
  }
  // The first of words 1..N of array IA that NCDR01 reads other than EXPECTED(k) says, with the
  // word read; k 0 where every word is the expected one.
  template <class Expected>
  std::pair<Int, Int> firstWrongWord(Int IA, Int N, Expected expected) {
    std::vector<Int> r(static_cast<std::size_t>(N));
    Int ip = 1;
    NCDR01(IA, ip, N, r.data());
    for (Int k = 1; k <= N; ++k)
      if (r[std::size_t(k - 1)] != expected(k)) return {k, r[std::size_t(k - 1)]};
    return {0, 0};
  }

  // Fills arrays 2 and 3 side by side, 11 and 3 words at a time (word k of array ia holds
  // 100000 ia + k), for as many elements as make three times the pool's O.frames in pages, then
  // reads both back. O.pages gets the pages filled; false, with a failure that names NAME, where
  // a word read is not the word written.
  bool fillSideBySideAndReadBack(PoolOutcome& o, const std::string& name) {
    const Int elements = 3 * o.frames * kPer / 14;
    auto word = [](Int ia, Int k) { return 100000 * ia + k; };
    Int ip2 = 1, ip3 = 1;
    std::vector<Int> w(11);
    for (Int e = 0; e < elements; ++e) {
      for (Int i = 0; i < 11; ++i) w[std::size_t(i)] = word(2, ip2 + i);
      NCDW01(2, ip2, 11, w.data());
      for (Int i = 0; i < 3; ++i) w[std::size_t(i)] = word(3, ip3 + i);
      NCDW01(3, ip3, 3, w.data());
    }
    EXPECT_EQ(safe.IERR(), 0) << name;
    o.pages = (ip2 + ip3) / kPer;
    for (Int ia = 2; ia <= 3; ++ia)
      if (const auto [k, r] = firstWrongWord(ia, ia == 2 ? ip2 - 1 : ip3 - 1, [&](Int k) { return word(ia, k); }); k != 0) {
        ADD_FAILURE() << name << ": array " << ia << " word " << k << ": " << r;
        return false;
      }
    return true;
  }

  // Plain arrays beside the control-data arrays 1..12 (10 holds the allocation table and is
  // left alone), and the random numbers that drive their use.
  struct Use {
    std::mt19937_64 rng;
    std::vector<std::vector<Int>> model = std::vector<std::vector<Int>>(kArrays + 1);
    explicit Use(unsigned seed) : rng(seed) {}
    Int below(Int n) { return Int(rng() % std::uint64_t(n)); }
  };

  // STEPS random transfers: runs written with NCDW01 (now and then far past an array's end, so
  // that one fault makes many pages), single words with SCDW00 and ICDR00, runs read with
  // NCDR01, words used in place; every word read is checked against the plain arrays. Every
  // CHECK_EVERY steps (0: never) the look-ups are compared with a fresh walk.
  void randomUse(Use& u, int steps, int checkEvery) {
    for (int s = 0; s < steps; ++s) {
      Int ia = 1 + u.below(kArrays);
      if (ia == 10) ia = 11;
      auto& m = u.model[std::size_t(ia)];
      const Int len = Int(m.size());
      const Int kind = len == 0 ? 0 : u.below(6);
      if (kind == 0) {
        const Int nw = 1 + u.below(200);
        const Int ip = 1 + (u.below(20) == 0 ? len + u.below(2000) : u.below(len + 100));
        std::vector<Int> w(static_cast<std::size_t>(nw));
        for (auto& x : w) x = Int(u.rng() >> 1);
        Int p = ip;
        NCDW01(ia, p, nw, w.data());
        ASSERT_EQ(safe.IERR(), 0) << "step " << s;
        if (Int(m.size()) < ip + nw - 1) m.resize(std::size_t(ip + nw - 1), 0);
        std::copy(w.begin(), w.end(), m.begin() + (ip - 1));
      } else if (kind == 1) {
        Int ip = 1 + u.below(len + 70);
        const Int ip0 = ip, v = Int(u.rng() >> 1);
        SCDW00(ia, ip, v);
        ASSERT_EQ(safe.IERR(), 0) << "step " << s;
        if (Int(m.size()) < ip0) m.resize(std::size_t(ip0), 0);
        m[std::size_t(ip0 - 1)] = v;
      } else if (kind == 2 || kind == 3) {
        const Int ip = 1 + u.below(len);
        ASSERT_EQ(ICDR00(ia, ip), m[std::size_t(ip - 1)]) << "step " << s << " array " << ia << " word " << ip;
      } else if (kind == 4) {
        const Int ip = 1 + u.below(len);
        const Int nw = 1 + u.below(std::min<Int>(len - ip + 1, 150));
        std::vector<Int> r(static_cast<std::size_t>(nw));
        Int p = ip;
        NCDR01(ia, p, nw, r.data());
        ASSERT_EQ(safe.IERR(), 0) << "step " << s;
        ASSERT_TRUE(std::equal(r.begin(), r.end(), m.begin() + (ip - 1))) << "step " << s << " array " << ia;
      } else {
        const Int ip = 1 + u.below(len), nw = 1 + u.below(4);
        const bool write = u.below(2) == 0;
        if (Int* w = controlWordsInPage(ia, ip, nw, write)) {
          if (Int(m.size()) < ip + nw - 1) m.resize(std::size_t(ip + nw - 1), 0);
          for (Int i = 0; i < nw; ++i) {
            if (write) w[i] = m[std::size_t(ip - 1 + i)] = -1 - s;
            else ASSERT_EQ(w[i], m[std::size_t(ip - 1 + i)]) << "step " << s << " in place";
          }
        }
      }
      ASSERT_EQ(length(ia), Int(m.size())) << "step " << s;
      if (checkEvery > 0 && s % checkEvery == 0) {
        expectLookUpsAgreeWithWalk(s);
        if (HasFailure()) return;
      }
    }
  }

  // For the first, a middle and the last word of every page of every array up to two pages
  // past its length: the frame looked up is the frame a fresh walk finds.
  void expectLookUpsAgreeWithWalk(int step) {
    for (Int ia = 1; ia <= kArrays; ++ia) {
      const Int pages = length(ia) / kPer + 3;
      for (Int k = 0; k < pages; ++k)
        for (Int ip : {1 + k * kPer, 1 + k * kPer + kPer / 2, (k + 1) * kPer}) {
          ASSERT_EQ(lookedUpFrameOf(ia, ip), chainFrameOf(ia, ip))
              << "step " << step << " array " << ia << " word " << ip;
        }
    }
  }

  // Count of resident pages over all arrays (frames in their chains).
  static Int residentPages() {
    Int n = 0;
    for (Int ia = 1; ia <= kArrays; ++ia) {
      const Int indi = controlData.IFCDAT + 4 * ia;
      for (Int f = cdPagePool.word(indi); f > indi; f = cdPagePool.word(f)) ++n;
    }
    return n;
  }

  std::vector<Int> allocationLengths(const Use& u) const {
    std::vector<Int> lengths(kArrays);
    for (Int ia = 1; ia <= kArrays; ++ia) lengths[std::size_t(ia - 1)] = Int(u.model[std::size_t(ia)].size());
    return lengths;
  }
};

// Through evictions and growth, a restart (the arrays come back from the files) and a fresh
// file opened later in the run (every array empty again: the old pages are forgotten), the
// look-ups agree with the walk.
TEST_F(ControlPageIndex, LookUpsAgreeWithAFreshWalkThroughEvictionsGrowthAndReopening) {
  open();
  const Int frames = storageControl.bufferCount();
  ASSERT_GT(frames, 100) << "a pool where arrays keep many pages";
  Use u(7);
  randomUse(u, 3000, 25);
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(controlData.NXTPAG, 2 * frames) << "more pages than frames: pages were evicted";
  EXPECT_GT(residentPages(), frames / 2) << "the arrays hold many pages in the pool";
  writeAllocationTable(allocationLengths(u));
  u.model[10].resize(std::max<std::size_t>(u.model[10].size(), 22));
  closeSystem();

  open("RESTART");
  expectLookUpsAgreeWithWalk(-1);
  randomUse(u, 1500, 25);
  ASSERT_FALSE(HasFailure());
  // A fresh file opened later in the same run: the opening alone forgets the old pages.
  closeSystem(false);
  open("NEW", false);
  for (Int ia = 1; ia <= kArrays; ++ia) {
    for (Int ip = 1; ip <= Int(u.model[std::size_t(ia)].size()); ip += kPer) {
      ASSERT_EQ(lookedUpFrameOf(ia, ip), 0) << "a fresh file: array " << ia << " word " << ip;
    }
  }
  Use fresh(8);
  randomUse(fresh, 1500, 25);
}

// A fresh file opened later in the run takes its pages from block 0 again, into the frames the
// old pages had: array 5 now owns the blocks that array 3 had (and one more), and array 3,
// empty again, must not take them for its own, not even as the neighbours of a new page.
TEST_F(ControlPageIndex, AFreshFileLaterInTheRunForgetsTheOldPages) {
  open();
  std::vector<Int> w(3 * kPer, 7);
  Int ip = 1;
  NCDW01(3, ip, Int(w.size()), w.data());
  closeSystem(false);
  open("NEW", false);
  w.resize(4 * kPer);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = Int(i) + 1;
  ip = 1;
  NCDW01(5, ip, Int(w.size()), w.data());
  ASSERT_EQ(safe.IERR(), 0);
  for (Int word : {3 * kPer + 1, 2 * kPer + 1, Int(1)}) {
    EXPECT_EQ(lookedUpFrameOf(3, word), chainFrameOf(3, word)) << "word " << word;
    ip = word;
    SCDW00(3, ip, -1);
    EXPECT_EQ(ICDR00(3, word), -1);
    EXPECT_EQ(lookedUpFrameOf(3, word), chainFrameOf(3, word)) << "word " << word;
  }
  std::vector<Int> r(w.size());
  ip = 1;
  NCDR01(5, ip, Int(r.size()), r.data());
  EXPECT_EQ(r, w) << "array 5 untouched by array 3's writes";
  expectLookUpsAgreeWithWalk(0);
}

// The same use with every array found by walking its chain leaves the same frames, chains,
// stamps, counters and files: the index changes how a frame is found, nothing else.
TEST_F(ControlPageIndex, IndexChangesNothingButTheSearch) {
  struct Outcome {
    std::vector<Int> pool;  // the directory and every frame
    Int clock, current, pages, records;
    bool walkedFirst;
    std::vector<char> master, cd;
  };
  auto run = [&](bool walked) {
    Outcome o;
    open();
    if (walked) {
      for (Int ia = 1; ia <= kArrays; ++ia) walkPagesOf(ia);
    }
    Use u(21);
    randomUse(u, 2500, 0);
    const Int from = controlData.IFCDAT + 1;
    const Int to = bufferPoolLayout.firstFrame + bufferPoolLayout.mainFrames * (kNwr + 5);
    o.pool.assign(cdPagePool.words.begin() + from, cdPagePool.words.begin() + to);
    o.clock = transferState.LRUCLK;
    o.current = transferState.ICURBF;
    o.pages = controlData.NXTPAG;
    o.records = controlData.NXTIXR;
    o.walkedFirst = pagesWalked(1);
    closeSystem();
    o.master = fileBytes(dir / "c.dhs");
    o.cd = fileBytes(dir / "d.dhs");
    return o;
  };
  const Outcome indexed = run(false);
  ASSERT_FALSE(HasFailure());
  const Outcome walked = run(true);
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(indexed.walkedFirst);
  EXPECT_TRUE(walked.walkedFirst);
  EXPECT_GT(indexed.pages, 0);
  EXPECT_EQ(indexed.pool, walked.pool) << "directory, chains, stamps and page words";
  EXPECT_EQ(indexed.clock, walked.clock);
  EXPECT_EQ(indexed.current, walked.current);
  EXPECT_EQ(indexed.pages, walked.pages);
  EXPECT_EQ(indexed.records, walked.records);
  EXPECT_EQ(indexed.master, walked.master) << "master file bytes";
  EXPECT_EQ(indexed.cd, walked.cd) << "CD file bytes";
}

// A page whose first word number was damaged on the file: once it is read, its array is
// found by walking (the index would place the page elsewhere, or far past the file), and the
// look-ups still agree; the other arrays keep their index.
TEST_F(ControlPageIndex, DamagedPageHeaderGivesItsArrayOverToTheWalk) {
  struct Case {
    const char* what;
    Int first;  // first word number written over page 2 of array 3 (regular: 2·kPer + 1)
  };
  const Case cases[] = {
      {"shifted by one word", 2 * kPer},
      {"a regular number far past the file's pages", 1 + Int(1000000000) * kPer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    std::vector<Int> w(5 * kPer);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = Int(i) + 1;
    for (Int ia : {3, 4}) {
      Int ip = 1;
      NCDW01(ia, ip, Int(w.size()), w.data());
    }
    ASSERT_EQ(safe.IERR(), 0);
    writeAllocationTable({0, 0, Int(w.size()), Int(w.size()), 0, 0, 0, 0, 0, 0, 0, 0});
    closeSystem();
    {
      // Page 2 of array 3 was the third page made: block 2 of the CD file.
      std::fstream f(dir / "d.dhs", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(2 * kNwr * 8);
      f.write(reinterpret_cast<const char*>(&c.first), 8);
    }
    open("RESTART");
    for (Int ia : {3, 4}) {
      Int ip = 1;
      std::vector<Int> r(w.size());
      NCDR01(ia, ip, Int(r.size()), r.data());
      safe.IERR() = 0;
    }
    EXPECT_TRUE(pagesWalked(3)) << "the damaged page sent its array to the walk";
    EXPECT_FALSE(pagesWalked(4));
    expectLookUpsAgreeWithWalk(0);
    closeSystem();
  }
}

// Pages dropped behind a sequence: two passes over an array of three times as many pages as the
// pool has frames, written page by page and then read word runs at a time. With transfers
// counted (the least recently used frame replaced first) the second pass finds none of its
// pages; uncounted, the pages that the first pass dropped earliest are still in the pool and
// the second pass reads only the rest. Either way every word read is the word written and the
// files are byte for byte the same. Broken on purpose (no drop), the uncounted pass re-reads
// every page and the resident-page check fails.
TEST_F(ControlPageIndex, PagesDroppedBehindASequenceKeepTheFirstPagesForTheNextPass) {
  struct Outcome {
    Int firstResident = 0, readsSecondPass = 0, frames = 0, pages = 0;
    std::vector<char> master, cd;
  };
  auto run = [&](Int switches) {
    Outcome o;
    open();
    safe.IPSWCD() = switches;
    safe.IPSWMD() = switches;
    o.frames = storageControl.bufferCount();
    o.pages = 3 * o.frames;
    std::vector<Int> w(static_cast<std::size_t>(kPer));
    Int ip = 1;
    for (Int k = 0; k < o.pages; ++k) {
      for (Int i = 0; i < kPer; ++i) w[std::size_t(i)] = 1000 * k + i;
      NCDW01(2, ip, kPer, w.data());
    }
    EXPECT_EQ(safe.IERR(), 0);
    // Runs of 20 words that now and then cross into the next page.
    std::vector<Int> r(20);
    for (int pass = 1; pass <= 2; ++pass) {
      const Int before = transferStatistics.calls[3];
      for (ip = 1; ip + 20 <= o.pages * kPer;) {
        const Int at = ip;
        NCDR01(2, ip, 20, r.data());
        for (Int i = 0; i < 20; ++i) {
          const Int word = at + i - 1;
          if (r[std::size_t(i)] != 1000 * (word / kPer) + word % kPer) {
            ADD_FAILURE() << "pass " << pass << " word " << at + i << ": " << r[std::size_t(i)];
            return o;
          }
        }
      }
      if (pass == 1) o.firstResident = lookedUpFrameOf(2, 1) != 0;
      else o.readsSecondPass = transferStatistics.calls[3] - before;
    }
    safe.IPSWCD() = -1;
    safe.IPSWMD() = -1;
    closeSystem();
    o.master = fileBytes(dir / "c.dhs");
    o.cd = fileBytes(dir / "d.dhs");
    return o;
  };
  const Outcome counted = run(-1);
  ASSERT_FALSE(HasFailure());
  const Outcome dropped = run(0);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(counted.firstResident, 0) << "least recently used first: the first page went";
  EXPECT_GE(counted.readsSecondPass, counted.pages) << "every page read again";
  EXPECT_EQ(dropped.firstResident, 1) << "the page dropped first stays";
  EXPECT_LE(dropped.readsSecondPass, counted.pages - counted.frames / 2)
      << "the pages kept are not read again";
  EXPECT_EQ(counted.master, dropped.master) << "master file bytes";
  EXPECT_EQ(counted.cd, dropped.cd) << "CD file bytes";
}

// Pages left behind written together: two arrays filled side by side (11 and 3 words at a time,
// their new pages taken one after the other from the CD file) through a pool that holds a third
// of their pages, then read back. Untraced, the modified pages the filling leaves behind go to
// the file several in one transfer; with that switched off, and with transfers counted, each
// page goes alone. Every word read is the word written, every page is written once whichever
// way, and the files are byte for byte the same. Broken on purpose (a gathered transfer one
// page off, or its pages left modified), the file bytes or the page writes differ.
TEST_F(ControlPageIndex, PagesLeftBehindAreWrittenTogetherWithTheSameBytes) {
  using Outcome = PoolOutcome;
  auto run = [&](Int switches, bool gather) {
    Outcome o;
    open();
    const TransferStatistics before = transferStatistics;
    // The switch is on again however the run ends.
    const struct GatheringBack {
      ~GatheringBack() { gatherLeftBehindPages = true; }
    } back;
    gatherLeftBehindPages = gather;
    o.frames = storageControl.bufferCount();
    safe.IPSWCD() = switches;
    safe.IPSWMD() = switches;
    if (!fillSideBySideAndReadBack(o, "switches " + std::to_string(switches) + " gather " + std::to_string(gather)))
      return o;
    closeInto(o, before);
    return o;
  };
  struct Case {
    Int switches;
    bool gather;
    const char* name;
  } cases[] = {{-1, true, "counted"}, {0, false, "untraced, gathering off"}, {0, true, "untraced"}};
  std::vector<Outcome> outcomes;
  for (const Case& c : cases) {
    outcomes.push_back(run(c.switches, c.gather));
    ASSERT_FALSE(HasFailure()) << c.name;
  }
  const Outcome& gathered = outcomes[2];
  ASSERT_GE(gathered.pages, 3 * gathered.frames / 2) << "pages that the pool cannot hold";
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(outcomes[k].gathered, 0) << cases[k].name;
    EXPECT_EQ(outcomes[k].master, gathered.master) << cases[k].name << ": master file bytes";
    EXPECT_EQ(outcomes[k].cd, gathered.cd) << cases[k].name << ": CD file bytes";
  }
  for (const Outcome& o : outcomes) EXPECT_EQ(o.pageWrites, gathered.pageWrites) << "every page written once";
  // Transfers of several pages: at least one for every 32 pages.
  EXPECT_GE(gathered.gathered, gathered.pages / 32) << "transfers of several pages";
}

// Pages left behind earlier go first where no clean frame is left behind: array 4 filled over
// twice the pool, then one word of every fourth of its pages written again (those pages left
// behind modified, each alone on the file), then arrays 2 and 3 filled side by side (11 and 3
// words at a time) through a pool that holds a third of their pages, then everything read back.
// Once the clean frames are taken, each new page would take the frame of the one filled just
// before it and go alone, while array 4's pages stay; with the page dropped first going first,
// array 4's pages go, and the pages of 2 and 3 stay and gather in the frames they leave. Every
// word read is the word written, and the files are byte for byte those of the pool without it,
// without gathering and with transfers counted (the pages written again after the second writes
// vary with the order frames go in). Broken on purpose (the page dropped last kept as the
// victim, or a run written one page off), the transfers or the file bytes differ.
TEST_F(ControlPageIndex, PagesLeftBehindEarlierGoFirstWithTheSameBytes) {
  using Outcome = PoolOutcome;
  auto word = [](Int ia, Int k) { return 100000 * ia + k; };
  // Word K of array 4 after the second writes: the first word of every fourth page negated.
  auto word4 = [&](Int k) { return (k - 1) % (2 * kPer) == 0 ? -word(4, k) : word(4, k); };
  auto run = [&](Int switches, bool gather, bool earliestFirst) {
    Outcome o;
    open();
    const TransferStatistics before = transferStatistics;
    // The switches are on again however the run ends.
    const struct SwitchesBack {
      ~SwitchesBack() { gatherLeftBehindPages = true, earliestLeftBehindFirst = true; }
    } back;
    gatherLeftBehindPages = gather;
    earliestLeftBehindFirst = earliestFirst;
    o.frames = storageControl.bufferCount();
    safe.IPSWCD() = switches;
    safe.IPSWMD() = switches;
    Int ip[5] = {0, 1, 1, 1, 1};
    auto fill = [&](Int ia, Int n) {
      std::vector<Int> w(static_cast<std::size_t>(n));
      for (Int i = 0; i < n; ++i) w[std::size_t(i)] = word(ia, ip[ia] + i);
      NCDW01(ia, ip[ia], n, w.data());
    };
    const Int pages4 = 3 * o.frames;
    for (Int k = 0; k < pages4 * kPer / 7; ++k) fill(4, 7);
    for (Int k = 1; k < ip[4]; k += 2 * kPer) {
      const Int w = -word(4, k);
      Int at = k;
      NCDW01(4, at, 1, &w);
    }
    const Int elements = 3 * o.frames * kPer / 14;
    for (Int e = 0; e < elements; ++e) fill(2, 11), fill(3, 3);
    EXPECT_EQ(safe.IERR(), 0);
    o.pages = (ip[2] + ip[3] + ip[4]) / kPer;
    for (Int ia = 2; ia <= 4; ++ia)
      if (const auto [k, r] = firstWrongWord(ia, ip[ia] - 1, [&](Int k) { return ia == 4 ? word4(k) : word(ia, k); }); k != 0) {
        ADD_FAILURE() << "switches " << switches << " gather " << gather << " earliest first "
                      << earliestFirst << " array " << ia << " word " << k << ": " << r;
        return o;
      }
    closeInto(o, before);
    return o;
  };
  struct Case {
    Int switches;
    bool gather, earliestFirst;
    const char* name;
  } cases[] = {{-1, true, true, "counted"},
               {0, false, true, "untraced, gathering off"},
               {0, true, false, "untraced, the page dropped last first"},
               {0, true, true, "untraced"}};
  std::vector<Outcome> outcomes;
  for (const Case& c : cases) {
    outcomes.push_back(run(c.switches, c.gather, c.earliestFirst));
    ASSERT_FALSE(HasFailure()) << c.name;
  }
  const Outcome& earliest = outcomes[3];
  ASSERT_GE(earliest.pages, 3 * earliest.frames) << "pages that the pool cannot hold";
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(outcomes[k].master, earliest.master) << cases[k].name << ": master file bytes";
    EXPECT_EQ(outcomes[k].cd, earliest.cd) << cases[k].name << ": CD file bytes";
  }
  EXPECT_EQ(outcomes[0].gathered, 0) << cases[0].name;
  EXPECT_EQ(outcomes[1].gathered, 0) << cases[1].name;
  // Array 4's pages go first, one by one, and the new pages gather after them: far fewer
  // transfers than with the page dropped last going first.
  EXPECT_GE(earliest.gathered, earliest.pages / 32) << "transfers of several pages";
  EXPECT_LE(3 * earliest.transfers, 2 * outcomes[2].transfers)
      << "transfers " << earliest.transfers << " against " << outcomes[2].transfers;
}

// Pages written behind: two arrays filled side by side (11 and 3 words at a time) through a pool
// that holds a third of their pages, then read back, with the replaced modified pages handed to
// the writer thread, which is slowed so that its writes are still queued when the pages are
// read back. Untraced, the pages go to the writer (alone and gathered); counted, or with the
// writing behind off, none does. Every word read is the word written, every page is written
// once and the files are byte for byte the same whichever way. Broken on purpose (a read that
// does not wait for a queued write of its page, a copy of the wrong frame), the words read or
// the file bytes differ.
TEST_F(ControlPageIndex, PagesWrittenBehindReadBackTheirWordsWithTheSameBytes) {
  using Outcome = PoolOutcome;
  struct Case {
    Int switches;
    bool behind;
    const char* name;
  } cases[] = {{-1, true, "counted"}, {0, false, "untraced, written at once"}, {0, true, "untraced, written behind"}};
  auto run = [&](const Case& c, Int& jobs) {
    Outcome o;
    open();
    const TransferStatistics before = transferStatistics;
    std::atomic<Int> started{0};
    writeBehindJobStarts = [&](Int, Int, Int) {
      ++started;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    // The writing behind is off and the writer plain again however the run ends.
    const struct Back {
      ~Back() {
        controlPagesWrittenBehind(false);
        awaitQueuedWrites(false);
        writeBehindJobStarts = nullptr;
      }
    } back;
    controlPagesWrittenBehind(c.behind);
    o.frames = storageControl.bufferCount();
    safe.IPSWCD() = c.switches;
    safe.IPSWMD() = c.switches;
    if (!fillSideBySideAndReadBack(o, c.name)) return o;
    controlPagesWrittenBehind(false);
    EXPECT_EQ(awaitQueuedWrites(), 0) << c.name;
    jobs = started;
    closeInto(o, before);
    return o;
  };
  std::vector<Outcome> outcomes;
  std::vector<Int> jobs(std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    outcomes.push_back(run(cases[k], jobs[k]));
    ASSERT_FALSE(HasFailure()) << cases[k].name;
  }
  const Outcome& behind = outcomes[2];
  ASSERT_GE(behind.pages, 3 * behind.frames / 2) << "pages that the pool cannot hold";
  EXPECT_EQ(jobs[0], 0) << cases[0].name;
  EXPECT_EQ(jobs[1], 0) << cases[1].name;
  EXPECT_GE(jobs[2], behind.pages / 32) << "pages written behind";
  EXPECT_GT(behind.gathered, 0) << "pages written behind together";
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(outcomes[k].pageWrites, behind.pageWrites) << cases[k].name << ": every page written once";
    EXPECT_EQ(outcomes[k].master, behind.master) << cases[k].name << ": master file bytes";
    EXPECT_EQ(outcomes[k].cd, behind.cd) << cases[k].name << ": CD file bytes";
  }
}

}  // namespace
}  // namespace pelmox::testing
