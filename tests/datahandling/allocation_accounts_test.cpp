// Tests of the file-space allocation accounts: the first request after the opening of the
// accounts, giving back and taking again, releases that overlap free space or were never
// taken (nothing changes), merging of neighbouring free areas, free areas beyond one block,
// requests that move to other files near the limit, an account block of its own for every
// file, and the small queries; the free-area index answers as the walk of the chain does, and
// writes of the chain's words from outside drop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/free_area_index.hpp"

namespace pelmox::testing {
namespace {

class AllocationAccounts : public MatrixDataFixture {
 protected:
  // Every word of control-data array 10 in use, to see that nothing changed.
  static std::vector<Int> array10() {
    const Int n = P(controlData.IFCDAT + 4 * kAccountArray + 1);
    std::vector<Int> w(static_cast<std::size_t>(n));
    Int ip = 1;
    controlData.MODECD = 2;
    NCDR01(kAccountArray, ip, n, w.data());
    return w;
  }
};

TEST_F(AllocationAccounts, FirstRequestGiveBackAndAskAgain) {
  // NWR 4096: the first block of every file is never handed out.
  openSystem(400000, 4096);
  // Opened with unit number 0 the file keeps the account that ALOP03 made.
  ASSERT_EQ(openFile(1, "NEW", 1, 0), "EMPTY");
  ASSERT_EQ(NWSI02(1), 1);
  Int f = 1;
  EXPECT_EQ(IAMD03(f, 10), 4097);
  EXPECT_EQ(account(1, kAccIPL1), 4107);
  REMD03(1, 4097, 10);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(account(1, kAccIPL1), 4097);
  EXPECT_EQ(IAMD03(f, 10), 4097);
  EXPECT_EQ(f, 1);
}

TEST_F(AllocationAccounts, ReleasingAnAreaNeverTakenWarnsAndChangesNothing) {
  openSystem(400000, 4096);
  openFile(1, "NEW", 1, 0);
  safe.IPSWAL() = 0;
  Int f = 1;
  const Int a = IAMD03(f, 100);
  const Int b = IAMD03(f, 100);
  const Int c = IAMD03(f, 100);
  IAMD03(f, 100);
  REMD03(1, b, 100);  // b becomes the cached free area
  ASSERT_EQ(safe.IERR(), 0);
  const std::vector<Int> before = array10();
  struct Case {
    const char* what;
    Int ip;
    Int nw;
  };
  const Case cases[] = {
      {"the cached free area itself", b, 100},
      {"starting inside the cached area", b + 50, 100},
      {"ending inside the cached area", a + 50, 100},
      {"beyond the space handed out", c + 1000, 10},
      {"reaching past the space handed out", c + 150, 100},
  };
  for (const Case& k : cases) {
    safe.IERR() = 0;
    REMD03(1, k.ip, k.nw);
    EXPECT_EQ(safe.IERR(), 1) << k.what;
    EXPECT_EQ(array10(), before) << k.what << ": nothing changed";
  }
  EXPECT_TRUE(anyContains(iwLines(), "Attempt to release area that was not allocated."));
  // The next request clears the warning.
  IAMD03(f, 1);
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(AllocationAccounts, AReleaseChecksForOverlapBeforeItChangesAnyPair) {
  // Free areas below the cached one, in block order: X (ending where the area to give back
  // starts, a merge candidate) before Y (overlapping the area's far end). The release must
  // leave X in its block.
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  Int f = 1;
  std::vector<Int> area;
  for (int k = 0; k < 8; ++k) area.push_back(IAMD03(f, 10));
  REMD03(1, area[6], 10);  // the cached area
  REMD03(1, area[1], 10);  // X, first pair
  REMD03(1, area[3], 10);  // Y, second pair
  ASSERT_EQ(safe.IERR(), 0);
  const std::vector<Int> before = array10();
  // Area 2 touches the free area 1 (merge candidate) and reaches into area 3 (overlap).
  REMD03(1, area[2], 15);
  EXPECT_EQ(safe.IERR(), 1);
  EXPECT_EQ(array10(), before) << "the touching free area stays as it was";
}

TEST_F(AllocationAccounts, NeighbouringFreeAreasJoin) {
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  Int f = 1;
  std::vector<Int> a;
  for (int k = 0; k < 6; ++k) a.push_back(IAMD03(f, 10));
  // Give back 4, then 3 (directly below the cached area: they join), then 2 (joins again):
  // one request of 30 words then fits exactly where 2 was.
  REMD03(1, a[4], 10);
  REMD03(1, a[3], 10);
  REMD03(1, a[2], 10);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(account(1, kAccIPSL1), a[2]);
  EXPECT_EQ(account(1, kAccIPSL2), a[5]);
  EXPECT_EQ(IAMD03(f, 30), a[2]);
  // Giving back the last area before the end moves the end down; a free area that ends where
  // it starts follows it back to the end.
  const Int ipl1 = account(1, kAccIPL1);
  REMD03(1, a[5], 10);
  EXPECT_EQ(account(1, kAccIPL1), a[5]);
  EXPECT_LT(account(1, kAccIPL1), ipl1);
}

TEST_F(AllocationAccounts, FreeAreasBeyondOneBlockComeBackExactly) {
  // NWR 64: a free-area block holds 29 pairs; 40 separate free areas need a second block.
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  Int f = 1;
  std::vector<Int> a;
  for (int k = 0; k < 82; ++k) a.push_back(IAMD03(f, 1));
  std::set<Int> freed;
  for (int k = 0; k < 80; k += 2) {
    REMD03(1, a[static_cast<std::size_t>(k)], 1);
    ASSERT_EQ(safe.IERR(), 0) << k;
    freed.insert(a[static_cast<std::size_t>(k)]);
  }
  std::set<Int> taken;
  for (int k = 0; k < 40; ++k) taken.insert(IAMD03(f, 1));
  EXPECT_EQ(taken, freed) << "every free area is handed out again, none twice";
  EXPECT_EQ(IAMD03(f, 1), a.back() + 1) << "then the end of the file";
}

TEST_F(AllocationAccounts, ManyReleasesKeepTheFileTiledByAreasInUseAndFreeAreas) {
  // NWR 64 (29 pairs a block): 400 areas of 1 to 12 words taken, released in a scrambled order
  // (free areas that touch, and enough of them for several blocks), half taken again, the rest
  // released. After every step the areas in use, the cached free area and every pair of the
  // blocks cover the space handed out exactly once, from the first word to the end.
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  safe.IPSWAL() = 0;
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::vector<std::pair<Int, Int>> used;  // start, end
  Int f = 1;
  for (int k = 0; k < 400; ++k) {
    const Int nw = 1 + Int(next(12));
    const Int a = IAMD03(f, nw);
    ASSERT_EQ(f, 1);
    used.emplace_back(a, a + nw);
  }
  const Int first = used.front().first;
  auto tiled = [&](const char* step) {
    std::vector<std::pair<Int, Int>> all = used;
    if (account(1, kAccIPSL1) > 0) all.emplace_back(account(1, kAccIPSL1), account(1, kAccIPSL2));
    Int pairs = 0;
    for (Int b = account(1, kAccIPRFI), n = 0; b > 0 && n < 1000; ++n) {
      const Int count = ICDR00(kAccountArray, b + 1);
      for (Int j = 0; j < count; ++j) {
        const Int ps = ICDR00(kAccountArray, b + 2 + 2 * j), pe = ICDR00(kAccountArray, b + 3 + 2 * j);
        if (ps > 0) all.emplace_back(ps, pe), ++pairs;
      }
      const Int nb = ICDR00(kAccountArray, b);
      if (nb == b) break;
      b = nb;
    }
    std::sort(all.begin(), all.end());
    Int at = first;
    for (const auto& [s, e] : all) {
      if (s != at) {
        ADD_FAILURE() << step << ": area at " << s << " where " << at << " was expected";
        return Int(-1);
      }
      at = e;
    }
    EXPECT_EQ(at, account(1, kAccIPL1)) << step;
    return pairs;
  };
  auto releaseSome = [&](std::size_t keep) {
    while (used.size() > keep) {
      const std::size_t k = next(std::uint32_t(used.size()));
      REMD03(1, used[k].first, used[k].second - used[k].first);
      ASSERT_EQ(safe.IERR(), 0);
      used.erase(used.begin() + std::ptrdiff_t(k));
      if (tiled("a release") < 0) return;
    }
  };
  ASSERT_EQ(tiled("taken"), 0);
  releaseSome(200);
  EXPECT_GT(tiled("half released"), 29) << "free areas beyond one block";
  for (int k = 0; k < 100; ++k) {
    const Int nw = 1 + Int(next(12));
    const Int a = IAMD03(f, nw);
    used.emplace_back(a, a + nw);
  }
  tiled("taken again");
  releaseSome(0);
  tiled("all released");
  EXPECT_EQ(account(1, kAccIPL1), first) << "everything joined and went back to the end";
}

TEST_F(AllocationAccounts, EveryAccountHasAFreeAreaBlockOfItsOwn) {
  // Files opened "NEW" with a unit number get accounts kept in the file; their free areas
  // must never mix.
  openSystem(400000, 64);
  for (Int i = 1; i <= 3; ++i) ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
  std::set<Int> blocks;
  for (Int i = 1; i <= 3; ++i) {
    EXPECT_EQ(account(i, kAccKind), 2) << i;
    blocks.insert(account(i, kAccIPRFI));
  }
  ASSERT_EQ(blocks.size(), 3u);
  for (auto it = std::next(blocks.begin()); it != blocks.end(); ++it)
    EXPECT_GE(*it - *std::prev(it), 61) << "blocks do not overlap";
  // Free areas of each file, more than the cached one, then every file takes its own back.
  std::vector<std::vector<Int>> a(4);
  for (Int i = 1; i <= 3; ++i) {
    Int f = i;
    for (int k = 0; k < 8; ++k) a[static_cast<std::size_t>(i)].push_back(IAMD03(f, 1 + i));
  }
  for (Int i = 1; i <= 3; ++i)
    for (int k = 0; k < 6; k += 2) REMD03(i, a[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 1 + i);
  ASSERT_EQ(safe.IERR(), 0);
  for (Int i = 1; i <= 3; ++i) {
    std::set<Int> want = {a[static_cast<std::size_t>(i)][0], a[static_cast<std::size_t>(i)][2],
                          a[static_cast<std::size_t>(i)][4]};
    std::set<Int> got;
    Int f = i;
    for (int k = 0; k < 3; ++k) got.insert(IAMD03(f, 1 + i));
    EXPECT_EQ(got, want) << "file " << i;
  }
}

TEST_F(AllocationAccounts, ANegativeFileMovesOnNearTheLimitThenUsesTheReserve) {
  openSystem(400000, 64);
  for (Int i = 1; i <= 3; ++i) openFile(i, "NEW", 1, 0);
  // Limits: 1064 words on file 1 (8/10 of it, 851, end the space of a negative request).
  Int ip = 10 * 1 + 6;
  const Int limit = 1065;
  NCDW01(kAccountArray, ip, 1, &limit);
  ip = 10 * 2 + 6;
  NCDW01(kAccountArray, ip, 1, &limit);
  // File 3 differs in sector size and never serves file 1.
  P(block(3) + kFcbBlockMode) = 32;
  safe.IPSWAL() = 0;
  Int f = -1;
  EXPECT_EQ(IAMD03(f, 700), 65);
  EXPECT_EQ(f, 1);
  f = -1;
  EXPECT_EQ(IAMD03(f, 700), 65) << "file 1 is past 8/10 of its limit: file 2";
  EXPECT_EQ(f, 2);
  f = -1;
  EXPECT_EQ(IAMD03(f, 250), 765) << "no file left: the reserve of file 1";
  EXPECT_EQ(f, 1);
  EXPECT_EQ(safe.IERR(), 3);
  f = -1;
  IAMD03(f, 300);
  EXPECT_EQ(safe.IERR(), -3) << "nothing left anywhere";
  const auto lines = iwLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Remaining space in MD-file") != std::string::npos;
                          }),
            1)
      << "the warning is printed once per run";
  EXPECT_TRUE(anyContains(printLines(), "Allocation not possible or space not available in file"));
}

TEST_F(AllocationAccounts, SinglePrecisionAndIntegerSpace) {
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  openFile(2, "NEW", 1, 0);
  P(block(2) + kFcbPrecision) = 1001;  // 4-byte integers
  Int f = 1;
  // 10 single values take 5 words; the address counts single values.
  EXPECT_EQ(IAMS03(f, 10), 2 * 64 + 1);
  EXPECT_EQ(account(1, kAccIPL1), 70);
  EXPECT_EQ(IAMI03(f, 3), 70) << "integers on an 8-byte file: word addresses";
  f = 2;
  EXPECT_EQ(IAMI03(f, 3), 2 * 64 + 1) << "integers on a 4-byte file: single values";
  REMS03(1, 2 * 64 + 1, 10);
  EXPECT_EQ(safe.IERR(), 0);
  f = 1;
  EXPECT_EQ(IAMS03(f, 9), 2 * 64 + 1);
  REMI03(2, 2 * 64 + 1, 3);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(account(2, kAccIPL1), 65);
}

// Requests round up to whole sectors and addresses count values of the file's precision, with
// sector sizes and precisions that are powers of two and others (hand values: S values a
// sector, NW values of P words take S·ceil(NW·P/S) words from word 65; the address of word A
// is (A - 1)/P + 1). A release one value past the take starts at word address·P + 1, refused
// (-2, nothing changed) where that is not the first word of a sector.
TEST_F(AllocationAccounts, SectorsAndPrecisionsRoundTakesAndAddresses) {
  struct Case {
    Int precision, sectorWords, nw;
    Int address, end;  // of the take, and the file's end after it
    bool misaligned;   // address + 1 starts inside a sector
  };
  const Case cases[] = {
      {1, 3, 10, 65, 77, true},    {2, 6, 4, 33, 74, false},  {3, 12, 5, 22, 81, true},
      {4, 8, 3, 17, 77, false},    {3, 9, 2, 22, 71, false},  {1, 1, 10, 65, 75, false},
  };
  for (const Case& c : cases) {
    openSystem(400000, 64);
    openFile(1, "NEW", 1, 0);
    P(block(1) + kFcbPrecision) = c.precision;
    P(block(1) + kFcbBlockMode) = c.sectorWords;
    Int f = 1;
    EXPECT_EQ(IAMD03(f, c.nw), c.address) << "precision " << c.precision << ", sector " << c.sectorWords;
    EXPECT_EQ(account(1, kAccIPL1), c.end) << "precision " << c.precision << ", sector " << c.sectorWords;
    EXPECT_EQ(safe.IERR(), 0);
    if (c.misaligned) {
      REMD03(1, c.address + 1, 1);
      EXPECT_EQ(safe.IERR(), -2) << "precision " << c.precision << ", sector " << c.sectorWords;
      safe.IERR() = 0;
      EXPECT_EQ(account(1, kAccIPL1), c.end) << "precision " << c.precision << ", sector " << c.sectorWords;
    }
  }
}

// Takes of several sizes from a piece reserved at the end of a file come to the addresses that
// single takes give, for precisions and sector sizes that are powers of two and others, also
// after the file's precision and sector words change while the piece stands (the piece's
// requests are sized from the words the control block holds at each take). Each case runs a
// history without the reserve and one with it, from a fresh system.
TEST_F(AllocationAccounts, PieceTakesAreSizedAsSingleTakes) {
  struct Case {
    Int precision, sectorWords;  // at the start
    Int laterPrecision, laterSectorWords;
  };
  const Case cases[] = {{1, 1, 2, 6}, {2, 6, 2, 6}, {3, 12, 1, 1}, {4, 8, 3, 9}, {1, 3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("precision " + std::to_string(c.precision) + ", sector " + std::to_string(c.sectorWords) +
                 ", then " + std::to_string(c.laterPrecision) + ", " + std::to_string(c.laterSectorWords));
    auto history = [&](bool reserve) {
      openSystem(400000, 64);
      openFile(1, "NEW", 1, 0);
      safe.IPSWAL() = 0;
      P(block(1) + kFcbPrecision) = c.precision;
      P(block(1) + kFcbBlockMode) = c.sectorWords;
      endOfFileReserve(reserve);
      std::vector<Int> values;
      auto take = [&](Int nw) {
        Int f = 1;
        values.insert(values.end(), {IAMD03(f, nw), safe.IERR(), f});
      };
      for (Int nw : {10, 3, 7, 10, 1, 25, 3}) take(nw);
      const bool sized = allocationState.endReserve.sizedPrecision != 0;
      P(block(1) + kFcbPrecision) = c.laterPrecision;
      P(block(1) + kFcbBlockMode) = c.laterSectorWords;
      for (Int nw : {10, 3, 7, 1}) take(nw);
      endOfFileReserve(false);
      values.push_back(account(1, kAccIPL1));
      return std::pair{values, sized};
    };
    const auto [single, unsized] = history(false);
    const auto [reserved, sized] = history(true);
    EXPECT_FALSE(unsized);
    EXPECT_TRUE(sized) << "the piece's takes were sized from kept words";
    ASSERT_EQ(single.size(), reserved.size());
    for (std::size_t k = 0; k < single.size(); ++k) EXPECT_EQ(single[k], reserved[k]) << "value " << k;
  }
}

TEST_F(AllocationAccounts, ArgumentErrorsAndFilesWithoutAccount) {
  openSystem(400000, 64);
  openFile(1, "NEW", 1, 0);
  openFile(2, "NEW", 1, 0);
  // File 2 without account.
  Int ip = 10 * 2 + 1;
  const Int zero = 0;
  NCDW01(kAccountArray, ip, 1, &zero);
  struct Case {
    const char* what;
    Int file;
    Int nw;
    Int code;
  };
  const Case takes[] = {{"file 0", 0, 1, -2}, {"file above NMDF", 5, 1, -2},
                        {"count 0", 1, 0, -2}, {"no account", 2, 1, -3}};
  for (const Case& c : takes) {
    safe.IERR() = 0;
    Int f = c.file;
    IAMD03(f, c.nw);
    EXPECT_EQ(safe.IERR(), c.code) << c.what;
  }
  safe.IERR() = 0;
  REMD03(2, 65, 1);
  EXPECT_EQ(safe.IERR(), 2) << "release on a file without account";
  safe.IERR() = 0;
  REMS03(2, 129, 1);
  EXPECT_EQ(safe.IERR(), -2) << "single-precision release without account";
  safe.IERR() = 0;
  REMD03(3, 65, 1);
  EXPECT_EQ(safe.IERR(), 0) << "a file not open: warning only";
  EXPECT_TRUE(anyContains(iwLines(), "Attempt to release area on file that was not open."));
  // A write-protected account refuses space.
  ip = 10 * 1 + 1;
  const Int three = 3;
  NCDW01(kAccountArray, ip, 1, &three);
  safe.IERR() = 0;
  Int f = 1;
  IAMD03(f, 1);
  EXPECT_EQ(safe.IERR(), -319);
}

TEST_F(AllocationAccounts, QueriesAndLetters) {
  openSystem(400000, 4096, "NEW", {1, 1, 1, 1});
  openFile(1, "NEW", 1, 0);
  openFile(2, "NEW", 4096, 0);
  const Int prec[1] = {2};
  const Int files[1] = {2};
  MDPR00(1, files, prec);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(NWSI02(2), 2048) << "sector 4096 words, precision 2";
  EXPECT_EQ(NWSI02(3), 0) << "a file not open";
  EXPECT_EQ(MDPR02(2), 2);
  EXPECT_EQ(MDIP02(1), 2) << "NSPI 2 is the integer type of a labelled file";
  EXPECT_EQ(IFNW03(1, 1), mrc(1));
  struct Letter {
    Int num;
    const char* letter;
  };
  for (const Letter& l : {Letter{0, "C"}, Letter{-1, "R"}, Letter{-2, "S"}, Letter{1, "E"},
                          Letter{3, "G"}, Letter{5, "I"}}) {
    EXPECT_EQ(GCFN06(l.num), l.letter) << l.num;
  }
  EXPECT_EQ(safe.IERR(), 0);
  GCFN06(6);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(anyContains(iwLines(), "     MD file requested is larger than"));
  safe.IERR() = 0;
  NWSI02(0);
  EXPECT_EQ(safe.IERR(), -1);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// A piece reserved at the end of a file hands out what single takes do. One history of takes
// and releases runs on files 1 and 3 without the reserve and on files 2 and 4 with it (the
// files of a pair alike, 3 and 4 near their limit): every address and flag is the same, and the
// accounts (but for where their blocks lie) and their free areas end alike. The history covers
// requests the reserve serves, cached free areas that fit and ones that do not, released
// areas that a take finds in the blocks, another file in between, requests larger than the
// piece, integer space and the other kind of space, a dump in the middle, and the end of room.
// The history runs twice in a fresh system: with real-value takes (IAMD03) and with
// single-precision takes (IAMS03), each of which the reserve serves.
TEST_F(AllocationAccounts, EndOfFileReserveHandsOutWhatSingleTakesDo) {
  for (const bool singles : {false, true}) {
    SCOPED_TRACE(singles ? "single-precision takes" : "real-value takes");
    resetOpeningRecords();
    openSystem(400000, 64);
    for (Int i = 1; i <= 4; ++i) openFile(i, "NEW", 1, 0);
    const Int limit = 20001;
    for (Int i : {3, 4}) {
      Int ip = 10 * i + 6;
      NCDW01(kAccountArray, ip, 1, &limit);
    }
    safe.IPSWAL() = 0;
    struct Outcome {
      std::vector<Int> values;  // addresses and flags, step by step
      std::vector<std::string> dump;
      bool pieceTaken = false;  // a piece was reserved on the file
    };
    auto history = [&](Int f, Int g, bool reserve) {
      Outcome o;
      // Dump lines but for where the file's blocks lie.
      auto keepDump = [&](std::string line) {
        if (const auto at = line.find("IPRFI="); at != std::string::npos) line.erase(at);
        o.dump.push_back(line);
      };
      endOfFileReserve(reserve);
      auto take = [&](Int file, Int nw) {
        Int ff = file;
        o.values.push_back(singles ? IAMS03(ff, nw) : IAMD03(ff, nw));
        o.values.push_back(safe.IERR());
        o.values.push_back(ff == file);
        return o.values[o.values.size() - 3];
      };
      auto give = [&](Int file, Int ip, Int nw) {
        if (singles) REMS03(file, ip, nw);
        else REMD03(file, ip, nw);
        o.values.push_back(safe.IERR());
      };
      // The first area given back is the cached one, at the lowest address: requests larger
      // than it go to the end, smaller ones into it.
      const Int first = take(f, 10);
      take(f, 10);
      give(f, first, 10);
      for (Int nw : {20, 30, 5, 4, 12, 1}) take(f, nw);
      std::vector<Int> a;
      for (Int nw : {10, 36, 36, 5, 36, 36}) a.push_back(take(f, nw));
      o.pieceTaken = allocationState.endReserve.file == f;
      give(f, a[1], 36);               // a cached free area ...
      take(f, 36);                     // ... that fits exactly
      take(f, 20);
      give(f, a[3], 5);
      take(f, 6);                      // a cached area too small
      take(f, 4);
      for (Int k = 0; k < 30; ++k) a.push_back(take(f, 7 + k % 3));
      for (std::size_t k = 8; k < 30; k += 3) give(f, a[k], 7 + Int(k - 6) % 3);
      for (Int k = 0; k < 12; ++k) take(f, 2 + k);  // found in the blocks, or at the end
      take(g, 40);                     // another file in between
      take(f, 9000);                   // larger than the piece
      take(f, 12);
      Int ff = f;
      o.values.push_back(IAMI03(ff, 3));
      o.values.push_back(singles ? IAMD03(ff, 5) : IAMS03(ff, 5));
      take(f, 8);
      const auto before = iwLines().size();
      DMPA03(f);
      const auto lines = iwLines();
      for (auto k = before + 2; k < lines.size(); ++k) keepDump(lines[k]);
      take(f, 8);
      for (Int k = 0; k < 7; ++k) take(g, 3000);  // up to the limit: the last ones fail
      safe.IERR() = 0;
      endOfFileReserve(false);
      for (Int file : {f, g}) {
        auto w = accountWords(file);
        w[kAccIPRFI] = 0;
        o.values.insert(o.values.end(), w.begin(), w.end());
      }
      const auto at = iwLines().size();
      DMPA03(f);
      const auto end = iwLines();
      for (auto k = at + 2; k < end.size(); ++k) keepDump(end[k]);
      return o;
    };
    const Outcome single = history(1, 3, false);
    const Outcome reserved = history(2, 4, true);
    ASSERT_EQ(single.values.size(), reserved.values.size());
    for (std::size_t k = 0; k < single.values.size(); ++k)
      EXPECT_EQ(single.values[k], reserved.values[k]) << "value " << k;
    EXPECT_EQ(single.dump, reserved.dump);
    EXPECT_GT(single.dump.size(), 4u) << "free areas were listed";
    EXPECT_FALSE(single.pieceTaken);
    EXPECT_TRUE(reserved.pieceTaken);
    EXPECT_EQ(allocationState.endReserve.file, 0) << "nothing left reserved";
  }
}

// A piece reserved at the end of one file stands through the calls that cannot reach that
// end: takes and give-backs on another file, takes that the file's cached free area serves,
// give-backs below the piece. A take that empties a cached free area with nothing in the blocks
// writes its emptied area when the account is next needed, and giving the area back before
// that writes nothing (the scratch area of one element). One history of takes and releases on
// two files runs without the reserve (files 1 and 3) and with it (files 2 and 4); every address
// and flag, and the accounts and free areas at the end, are alike, and the table says on which
// file of the pair (f, g or none) a piece stands, and a take waits to be written, after each
// step of the reserved run.
TEST_F(AllocationAccounts, EndReserveStandsThroughCallsThatCannotReachItsEnd) {
  resetOpeningRecords();
  openSystem(400000, 64);
  for (Int i = 1; i <= 4; ++i) openFile(i, "NEW", 1, 0);
  safe.IPSWAL() = 0;
  // No traces: the free-area index answers for the blocks.
  safe.IPSWCD() = 0;
  safe.IPSWMD() = 0;
  enum Op { Take, Give, TakeIntegers };
  struct Step {
    Op op;
    char file;      // 'f' or 'g'
    Int nw;         // words taken, or the step whose area goes back
    char piece;     // where a piece stands afterwards in the reserved run: 'f', 'g', '-' none
    char deferred;  // where a take waits to be written afterwards
    const char* what;
  };
  const Step steps[] = {
      {Take, 'g', 10, 'g', '-', "g's end: a piece on g"},
      {Take, 'g', 10, 'g', '-', "from g's piece"},
      {Give, 'g', 0, 'g', '-', "below g's piece: g's cached area"},
      {Take, 'f', 10, 'f', '-', "f's end: g's piece settled, a piece on f"},
      {Take, 'f', 10, 'f', '-', "from f's piece"},
      {Take, 'g', 10, 'f', 'g', "g's cached area fits exactly, nothing to refill it: waits"},
      {Give, 'g', 5, 'f', '-', "given back on g before it was written"},
      {Take, 'f', 12, 'f', '-', "from f's piece"},
      {Give, 'f', 3, 'f', '-', "below f's piece: f's cached area"},
      {Take, 'f', 6, 'f', '-', "f's cached area serves, part of it"},
      {Take, 'f', 4, 'f', 'f', "f's cached area serves, the rest: waits"},
      {Take, 'f', 20, 'f', 'f', "from f's piece, the take waiting"},
      {Give, 'f', 4, 'f', '-', "another area below f's piece: the waiting take written first"},
      {TakeIntegers, 'g', 10, 'f', '-', "integers on g: g's cached area fits exactly"},
      {Take, 'f', 30, '-', '-', "f's cached area too small: the blocks are searched, settled"},
      {Take, 'f', 10, '-', 'f', "f's cached area fits exactly: waits"},
      {Take, 'f', 8, 'f', '-', "f's end: the waiting take written, a piece on f"},
      {Give, 'f', 16, '-', '-', "the last area taken: it reaches the end, settled"},
      {Take, 'f', 8, 'f', '-', "f's end again: the same address"},
      {Give, 'f', 9, 'f', '-', "below f's piece: f's cached area"},
      {Take, 'f', 6, 'f', 'f', "the scratch: f's cached area fits exactly"},
      {Take, 'f', 4, 'f', 'f', "from f's piece"},
      {Give, 'f', 20, 'f', '-', "the scratch back"},
      {Take, 'f', 6, 'f', 'f', "the scratch again, at the same address"},
      {Give, 'f', 23, 'f', '-', "the scratch back"},
      {Take, 'f', 6, 'f', 'f', "the scratch again"},
      {Take, 'g', 30, 'g', 'f', "g's end: f's piece settled, a piece on g"},
      {Give, 'f', 25, 'g', '-', "the scratch back, f's piece settled meanwhile"},
      {Take, 'f', 6, 'g', 'f', "the scratch again"},
      {Take, 'f', 9000, 'g', '-', "f's end, more than a piece: the scratch written first"},
      {Give, 'f', 28, 'g', '-', "the scratch back, written"},
      {Take, 'f', 6, 'g', 'f', "the scratch again"},
      {Give, 'f', 29, 'g', '-', "the last area taken: the scratch written first, f's end back"},
      {Give, 'f', 31, 'g', '-', "the scratch back, written"},
  };
  auto history = [&](Int f, Int g, bool reserve) {
    std::vector<Int> values;  // addresses and flags, step by step
    std::vector<Int> at;      // the address of each step
    std::vector<char> pieces;
    endOfFileReserve(reserve);
    for (const Step& s : steps) {
      const Int named = s.file == 'f' ? f : g;
      Int file = named;
      Int address = 0;
      switch (s.op) {
        case Take: address = IAMD03(file, s.nw); break;
        case TakeIntegers: address = IAMI03(file, s.nw); break;
        case Give: {
          const Step& taken = steps[s.nw];
          REMD03(file, at[static_cast<std::size_t>(s.nw)], taken.nw);
          break;
        }
      }
      at.push_back(address);
      values.insert(values.end(), {address, safe.IERR(), file == named});
      for (const Int p : {allocationState.endReserve.file, allocationState.deferredTake.file})
        pieces.push_back(p == f ? 'f' : p == g ? 'g' : p == 0 ? '-' : '?');
    }
    endOfFileReserve(false);
    for (Int file : {f, g}) {
      auto w = accountWords(file);
      w[kAccIPRFI] = 0;
      values.insert(values.end(), w.begin(), w.end());
    }
    const auto before = iwLines().size();
    DMPA03(f);
    DMPA03(g);
    std::vector<std::string> dump;
    const auto lines = iwLines();
    for (auto k = before; k < lines.size(); ++k) {
      std::string line = lines[k];
      if (const auto i = line.find("IPRFI="); i != std::string::npos) line.erase(i);
      if (line.find("allocation account of file") == std::string::npos) dump.push_back(line);
    }
    return std::tuple{values, pieces, dump};
  };
  const auto [single, noPieces, singleDump] = history(1, 3, false);
  const auto [reserved, pieces, reservedDump] = history(2, 4, true);
  ASSERT_EQ(single.size(), reserved.size());
  for (std::size_t k = 0; k < single.size(); ++k) {
    const std::size_t step = k / 3;
    EXPECT_EQ(single[k], reserved[k])
        << (step < std::size(steps) ? steps[step].what : "the accounts at the end") << ", value " << k;
  }
  EXPECT_EQ(singleDump, reservedDump);
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    EXPECT_EQ(noPieces[2 * k], '-') << steps[k].what;
    EXPECT_EQ(noPieces[2 * k + 1], '-') << steps[k].what;
    EXPECT_EQ(pieces[2 * k], steps[k].piece) << "piece: " << steps[k].what;
    EXPECT_EQ(pieces[2 * k + 1], steps[k].deferred) << "waiting take: " << steps[k].what;
  }
  EXPECT_EQ(allocationState.deferredTake.file, 0) << "nothing left waiting";
  EXPECT_EQ(allocationState.endReserve.file, 0) << "nothing left reserved";
}

// The scratch area of an element taken, given back and taken again at the same size is served
// without reading the account while nothing wrote array 10 since the take, and given back from
// the words of that take. One history on two
// files runs with the shortcut switched off and on, each from a fresh system: every address
// and flag, every word of the buffer pool (array 10, the frames' chains and stamps), the frame
// last used and the count of array-10 writes are alike after every step, and the shortcut
// served the repeats that nothing came between (a dropped free-area index comes between: the
// take after it goes through the account).
TEST_F(AllocationAccounts, RepeatedScratchTakeMatchesTheAccountsTake) {
  enum Op { Take, Give, GiveUnknown, OtherWords, DropIndex };
  struct Step {
    Op op;
    Int file;  // 1 or 2
    Int nw;    // values taken, the step whose area goes back, or a word of array 11 written
    const char* what;
  };
  const Step steps[] = {
      {Take, 1, 30, "a matrix at the end: a piece on file 1"},
      {Take, 1, 6, "the scratch, from the piece"},
      {Take, 1, 12, "a matrix from the piece"},
      {Give, 1, 1, "the scratch back: the cached free area"},
      {Take, 1, 6, "the scratch, the cached area exactly: waits"},
      {Take, 1, 12, "a matrix from the piece"},
      {Give, 1, 4, "the scratch back unwritten"},
      {Take, 1, 3, "a smaller take: the cached area serves it, not the piece"},
      {Give, 1, 7, "back: the cached area whole again, written"},
      {Take, 1, 6, "the scratch, through the account: waits"},
      {Give, 1, 9, "the scratch back unwritten"},
      {OtherWords, 1, 5000, "a page of another array used last"},
      {Take, 1, 6, "the scratch again: repeated"},
      {Take, 1, 12, "a matrix from the piece"},
      {Give, 1, 12, "the scratch back unwritten"},
      {Take, 1, 6, "the scratch again: repeated"},
      {Take, 2, 10, "another file's account written"},
      {Give, 1, 15, "the scratch back unwritten"},
      {Take, 1, 6, "the scratch again, through the account"},
      {Give, 1, 18, "the scratch back unwritten"},
      {GiveUnknown, 1, 0, "a release that changes nothing but warns"},
      {OtherWords, 1, 1, "another page of array 11 used last"},
      {Take, 1, 6, "the scratch again: repeated"},
      {Give, 1, 22, "the scratch back unwritten"},
      {Give, 1, 13, "a matrix back: the account written"},
      {Take, 1, 6, "the scratch, through the account"},
      {Give, 1, 25, "the scratch back"},
      {Take, 1, 4, "a smaller take from the cached area: written"},
      {Give, 1, 27, "back: the cached area again"},
      {Take, 1, 6, "the scratch, through the account"},
      {Take, 1, 9000, "more than the piece: the scratch written first"},
      {Give, 1, 29, "the scratch back, written"},
      {Take, 1, 6, "the scratch, through the account"},
      {Give, 1, 32, "the scratch back unwritten"},
      {Take, 1, 6, "the scratch again: repeated"},
      {Give, 1, 34, "the scratch back unwritten"},
      {DropIndex, 1, 0, "the file's free-area index dropped, array 10 unwritten"},
      {Take, 1, 6, "the scratch again: through the account, an index set up anew"},
      {Give, 1, 37, "the scratch back unwritten"},
      {Take, 1, 6, "the scratch again: repeated with the new index"},
      {Give, 1, 39, "the scratch back unwritten"},
      {Take, 1, 7, "another size: through the account"},
  };
  struct Outcome {
    std::vector<Int> values;              // address, flag, LRUCLK, ICURBF, writes: step by step
    std::vector<std::vector<Int>> pools;  // the buffer pool's words after every step
    std::vector<Int> opening;             // and after the opening
    Int served = 0;
  };
  auto history = [&](bool shortcut) {
    resetOpeningRecords();
    openSystem(400000, 64);
    for (Int i = 1; i <= 2; ++i) openFile(i, "NEW", 1, 0);
    safe.IPSWAL() = 0;
    safe.IPSWCD() = 0;
    safe.IPSWMD() = 0;
    allocationState.repeatedTakeOff = !shortcut;
    const Int writes0 = freeAreaIndexes.accountWrites;
    Outcome o;
    auto poolWords = [] {
      std::vector<Int> pool(static_cast<std::size_t>(cdPagePool.length()));
      for (Int k = 1; k <= cdPagePool.length(); ++k) pool[static_cast<std::size_t>(k - 1)] = P(k);
      return pool;
    };
    o.opening = poolWords();
    std::vector<Int> at;
    endOfFileReserve(true);
    for (const Step& s : steps) {
      Int file = s.file, address = 0;
      if (s.op == Take) address = IAMD03(file, s.nw);
      else if (s.op == Give) REMD03(file, at[static_cast<std::size_t>(s.nw)], steps[s.nw].nw);
      else if (s.op == GiveUnknown) REMD03(file, 1000000, 8);
      else if (Int ip = s.nw; s.op == OtherWords) SCDW00(11, ip, 7);
      else if (s.op == DropIndex) dropFreeAreaIndex(file);
      at.push_back(address);
      o.values.insert(o.values.end(), {address, safe.IERR(), transferState.LRUCLK, transferState.ICURBF,
                                       freeAreaIndexes.accountWrites - writes0});
      o.pools.push_back(poolWords());
    }
    endOfFileReserve(false);
    for (Int file : {1, 2}) {
      const auto w = accountWords(file);
      o.values.insert(o.values.end(), w.begin(), w.end());
    }
    o.served = allocationState.repeatedTake.served;
    closeSystem();
    return o;
  };
  const Outcome through = history(false);
  const Outcome repeated = history(true);
  ASSERT_EQ(through.values.size(), repeated.values.size());
  for (std::size_t k = 0; k < through.values.size(); ++k) {
    const std::size_t step = k / 5;
    EXPECT_EQ(through.values[k], repeated.values[k])
        << (step < std::size(steps) ? steps[step].what : "the accounts at the end") << ", value " << k % 5;
  }
  // The words in which the two openings differ (the low-level unit numbers of the files) are
  // left out of the comparison.
  ASSERT_EQ(through.opening.size(), repeated.opening.size());
  std::vector<std::size_t> words;
  for (std::size_t i = 0; i < through.opening.size(); ++i)
    if (through.opening[i] == repeated.opening[i]) words.push_back(i);
  EXPECT_GE(words.size() + 8, through.opening.size()) << "words that differ after the openings";
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    std::size_t differ = 0;
    for (const std::size_t i : words) differ += through.pools[k][i] != repeated.pools[k][i];
    EXPECT_EQ(differ, 0u) << "buffer pool words after: " << steps[k].what;
  }
  EXPECT_EQ(through.served, 0);
  EXPECT_EQ(repeated.served, 5) << "the repeats that nothing came between";
}

// The free-area index against the walk of the chain: the same history of takes and releases,
// once on the walk and once through the index, each in a fresh system (NWR 64: 29 pairs a
// block). Every address, flag and word of array 10 must agree: a stale index hands out an area
// the chain no longer lists or misses one it lists, and one that chooses by address where the
// walk chooses in chain order hands out, joins or refills another area.
class FreeAreaIndexAgainstWalk : public AllocationAccounts {
 protected:
  struct History {
    std::vector<Int> values;                  // addresses and flags, step by step
    std::vector<std::vector<Int>> snapshots;  // array 10 at chosen steps and at the end
    Int builds[3] = {0, 0, 0};                // indexes set up by chosen steps
  };

  // Opens a fresh system with files 1 and 2 (traces off, the indexes on when INDEXED), runs
  // BODY and adds array 10 as it ends.
  History fresh(bool indexed, const std::function<void(History&)>& body) {
    History h;
    resetOpeningRecords();
    openSystem(400000, 64);
    if (HasFatalFailure()) return h;
    for (Int i : {1, 2}) openFile(i, "NEW", 1, 0);
    safe.IPSWAL() = 0;
    safe.IPSWCD() = 0;
    safe.IPSWMD() = 0;
    freeAreaIndexes.enabled = indexed;
    body(h);
    h.snapshots.push_back(array10());
    h.builds[2] = freeAreaIndexes.builds;
    return h;
  }

  // WHAT through the walk and through the index: everything alike.
  void expectAlike(const char* what, const History& walk, const History& indexed) {
    ASSERT_EQ(walk.values.size(), indexed.values.size()) << what;
    for (std::size_t k = 0; k < walk.values.size(); ++k)
      if (walk.values[k] != indexed.values[k]) {
        ADD_FAILURE() << what << ": value " << k << " is " << indexed.values[k] << " through the index, "
                      << walk.values[k] << " by the walk";
        break;
      }
    ASSERT_EQ(walk.snapshots.size(), indexed.snapshots.size()) << what;
    for (std::size_t k = 0; k < walk.snapshots.size(); ++k)
      EXPECT_EQ(walk.snapshots[k], indexed.snapshots[k]) << what << ": array 10, snapshot " << k;
  }

  // Steps that record what they give: a take of NW values on FILE (address, flag, file used)
  // and a release (flag).
  static void take(History& h, Int file, Int nw) {
    Int f = file;
    const Int a = IAMD03(f, nw);
    h.values.insert(h.values.end(), {a, safe.IERR(), f});
  }
  static void give(History& h, Int file, Int ip, Int nw) {
    REMD03(file, ip, nw);
    h.values.push_back(safe.IERR());
  }

  // What happens in the middle of the long history: a write of array 10 given the first and
  // second blocks of file 1 and the first block of file 2; the areas of file 1 in use may lose
  // one to PTFA03.
  using Write = std::function<void(Int b1, Int b2, Int c1, std::vector<std::pair<Int, Int>>& used)>;

  // Hundreds of takes and releases on files 1 and 2 with WRITE in the middle. Builds: before the
  // write, after steps on file 1, after steps on file 2.
  History longHistory(bool indexed, const Write& write) {
    return fresh(indexed, [&](History& h) {
      std::uint32_t seed = 2024;
      auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
      };
      std::vector<std::pair<Int, Int>> used[3];  // per file: start, end (one word a value)
      auto takeArea = [&](Int file, Int nw) {
        take(h, file, nw);
        const Int a = h.values[h.values.size() - 3];
        if (safe.IERR() >= 0 && a > 0) used[file].emplace_back(a, a + nw);
      };
      auto giveArea = [&](Int file, std::size_t k) {
        auto& u = used[file];
        give(h, file, u[k].first, u[k].second - u[k].first);
        u.erase(u.begin() + std::ptrdiff_t(k));
      };
      auto giveAt = [&](Int file, Int start) {
        auto& u = used[file];
        const auto it = std::find_if(u.begin(), u.end(), [&](const auto& a) { return a.first == start; });
        if (it != u.end()) giveArea(file, std::size_t(it - u.begin()));
      };
      for (int k = 0; k < 150; ++k) takeArea(1, 1 + Int(next(12)));
      for (int k = 0; k < 40; ++k) takeArea(2, 1 + Int(next(5)));
      const std::vector<std::pair<Int, Int>> a = used[1];
      // A high area first (the cached one), then every third ascending and descending: separate
      // free areas in the blocks; then the two areas between the first two of them, the second
      // joining free areas on both sides; then a scrambled tail.
      giveAt(1, a[140].first);
      for (std::size_t k = 0; k < 60; k += 3) giveAt(1, a[k].first);
      for (std::size_t k = 138; k > 60; k -= 3) giveAt(1, a[k].first);
      giveAt(1, a[1].first);
      giveAt(1, a[2].first);
      for (int k = 0; k < 25; ++k) giveArea(1, next(std::uint32_t(used[1].size())));
      for (int k = 0; k < 15; ++k) giveArea(2, next(std::uint32_t(used[2].size())));
      // Takes again: from the cached area, the blocks in chain order and the end.
      for (int k = 0; k < 30; ++k) takeArea(1, 1 + Int(next(15)));
      h.snapshots.push_back(array10());
      h.builds[0] = freeAreaIndexes.builds;
      const Int b1 = account(1, kAccIPRFI), b2 = ICDR00(kAccountArray, b1), c1 = account(2, kAccIPRFI);
      write(b1, b2, c1, used[1]);
      EXPECT_EQ(safe.IERR(), 0) << "the write";
      h.snapshots.push_back(array10());
      // Every free word of file 1 is handed out again, one at a time: an area the chain no
      // longer lists, or one the index misses, shows in the addresses.
      for (int k = 0; k < 60; ++k) takeArea(1, 1);
      h.builds[1] = freeAreaIndexes.builds;
      for (int k = 0; k < 10; ++k) takeArea(2, 2);
      h.builds[2] = freeAreaIndexes.builds;
      for (int k = 0; k < 20; ++k) giveArea(1, next(std::uint32_t(used[1].size())));
      for (int k = 0; k < 20; ++k) takeArea(1, 1 + Int(next(9)));
      while (!used[1].empty()) giveArea(1, next(std::uint32_t(used[1].size())));
      while (!used[2].empty()) giveArea(2, next(std::uint32_t(used[2].size())));
      h.values.push_back(account(1, kAccIPL1));
      h.values.push_back(account(2, kAccIPL1));
    });
  }

  void TearDown() override {
    freeAreaIndexes.enabled = true;
    AllocationAccounts::TearDown();
  }
};

// Thousands of takes and releases of random sizes on one file, the releases in random order:
// hundreds of free areas over many blocks, touching areas joined from either side, pairs
// emptied and refilled, blocks appended. The walk of the chain in chain order is the reference:
// every address and flag, and array 10 every few hundred steps and at the end, must agree.
TEST_F(FreeAreaIndexAgainstWalk, LongRandomHistoryOfTakesAndReleases) {
  auto history = [&](bool indexed) {
    return fresh(indexed, [&](History& h) {
      std::uint32_t seed = 99;
      auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
      };
      std::vector<std::pair<Int, Int>> used;
      for (int step = 0; step < 4000; ++step) {
        // Mostly takes while few areas are in use, mostly releases while many are.
        const bool giving = !used.empty() && next(600) < 200 + std::min<std::uint32_t>(used.size(), 350);
        if (giving) {
          const std::size_t k = next(std::uint32_t(used.size()));
          give(h, 1, used[k].first, used[k].second - used[k].first);
          used.erase(used.begin() + std::ptrdiff_t(k));
        } else {
          const Int nw = next(4) == 0 ? 1 + Int(next(200)) : 1 + Int(next(12));
          take(h, 1, nw);
          const Int a = h.values[h.values.size() - 3];
          if (safe.IERR() >= 0 && a > 0) used.emplace_back(a, a + nw);
        }
        if (step % 500 == 499) h.snapshots.push_back(array10());
      }
      while (!used.empty()) {
        const std::size_t k = next(std::uint32_t(used.size()));
        give(h, 1, used[k].first, used[k].second - used[k].first);
        used.erase(used.begin() + std::ptrdiff_t(k));
      }
      h.values.push_back(account(1, kAccIPL1));
    });
  };
  const History walk = history(false);
  ASSERT_FALSE(HasFatalFailure());
  const History indexed = history(true);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GT(indexed.builds[2], 0) << "the index served";
  expectAlike("a long random history", walk, indexed);
  EXPECT_EQ(walk.values.back(), 65) << "everything given back: the file's end is where takes began";
}

// Chains written straight into array 10 (file 1: 1000 words taken from 65 on, its first block
// holding the pairs as listed, in that order), then a few steps. Where the walk's choice
// depends on the chain's order and not on the addresses, the index must choose alike.
TEST_F(FreeAreaIndexAgainstWalk, ChainsWrittenIntoArrayTen) {
  struct Step {
    Int give;  // address to give back, or 0: take
    Int nw;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<Int, Int>> pairs;  // START, END in chain order (0, 0: an empty pair)
    std::pair<Int, Int> cached;
    std::vector<Step> steps;
    Int expected;  // the first step's outcome by the walk: address taken, or for a release the
                   // start of the cached area afterwards
  };
  const Case cases[] = {
      {"touching areas, the lower first in the chain: a release above the higher joins it only",
       {{200, 300}, {300, 400}}, {900, 1000}, {{400, 100}, {0, 250}, {0, 150}}, 900},
      {"touching areas, the higher first: the release joins both", {{300, 400}, {200, 300}}, {900, 1000},
       {{400, 100}, {0, 250}, {0, 300}}, 900},
      {"a release between two free areas joins both", {{100, 200}, {300, 400}}, {900, 1000},
       {{200, 100}, {0, 300}}, 900},
      {"a release just below the cached area joins it and what touches it", {{700, 800}, {100, 200}}, {900, 1000},
       {{800, 100}, {0, 300}}, 700},
      {"the first fit in chain order, not the lowest address", {{600, 700}, {100, 150}, {300, 500}}, {900, 950},
       {{0, 80}, {0, 150}, {0, 30}, {0, 50}, {0, 20}}, 600},
      {"the last pair taken: the count drops past the empty pairs before it",
       {{100, 200}, {0, 0}, {0, 0}, {300, 400}}, {900, 910}, {{0, 100}, {0, 100}, {500, 50}, {0, 50}}, 100},
      {"a put fills the first empty pair", {{100, 200}, {0, 0}, {300, 400}}, {900, 1000},
       {{600, 100}, {0, 100}, {0, 100}}, 900},
      {"the highest area refills the cached one", {{100, 200}, {500, 600}, {300, 400}}, {900, 1000},
       {{0, 100}, {0, 100}, {0, 100}, {0, 100}}, 900},
      {"an area reaching below the lowest address handed out (65) serves from its top only",
       {{40, 100}, {300, 400}}, {900, 910}, {{0, 50}, {0, 30}, {0, 10}}, 300},
      {"a release that overlaps a free area changes nothing", {{100, 200}}, {900, 1000}, {{150, 100}, {0, 100}},
       900},
  };
  for (const Case& c : cases) {
    History by[2];
    for (bool indexed : {false, true}) {
      by[indexed] = fresh(indexed, [&](History& h) {
        Int f = 1;
        ASSERT_EQ(IAMD03(f, 1000), 65);
        Int ip = account(1, kAccIPRFI) + 1;
        std::vector<Int> block = {Int(c.pairs.size())};
        for (const auto& [s, e] : c.pairs) block.insert(block.end(), {s, e});
        NCDW01(kAccountArray, ip, Int(block.size()), block.data());
        ip = 10 * 1 + 1 + kAccIPSL1;
        const Int cached[2] = {c.cached.first, c.cached.second};
        NCDW01(kAccountArray, ip, 2, cached);
        for (const Step& s : c.steps) {
          if (s.give > 0) give(h, 1, s.give, s.nw);
          else take(h, 1, s.nw);
          h.values.push_back(account(1, kAccIPSL1));
          h.values.push_back(account(1, kAccIPSL2));
          // The block's count and first pairs as the step leaves them.
          for (Int k = 1; k <= 13; ++k) h.values.push_back(ICDR00(kAccountArray, account(1, kAccIPRFI) + k));
        }
      });
      if (HasFatalFailure()) return;
    }
    const Step& first = c.steps.front();
    EXPECT_EQ(by[0].values[first.give > 0 ? 1 : 0], c.expected) << c.what << ": the walk";
    expectAlike(c.what, by[0], by[1]);
    EXPECT_EQ(by[1].builds[2], 1) << c.what << ": the index of file 1 served every step";
  }
}

TEST_F(FreeAreaIndexAgainstWalk, WritesOfArrayTenFromOutside) {
  const Int pairWords = 2 + 2 * 29;
  struct Case {
    const char* what;
    Write write;
    bool dropsWritten;  // the index of file 1 is set up again
    bool dropsOther;    // the index of file 2 is set up again
  };
  const Case cases[] = {
      {"no write", [](Int, Int, Int, auto&) {}, false, false},
      {"a pair of the first block emptied (NCDW01)",
       [](Int b1, Int, Int, auto&) {
         Int ip = b1 + 2;
         const Int zero[2] = {0, 0};
         while (ICDR00(kAccountArray, ip) < 1) ip += 2;
         NCDW01(kAccountArray, ip, 2, zero);
       },
       true, false},
      {"the count of the second block lowered (SCDW00)",
       [](Int, Int b2, Int, auto&) {
         Int ip = b2 + 1;
         SCDW00(kAccountArray, ip, ICDR00(kAccountArray, b2 + 1) - 3);
       },
       true, false},
      {"the second block cleared (CDAC01)",
       [=](Int, Int b2, Int, auto&) {
         Int ip = b2 + 1;
         CDAC01(kAccountArray, ip, pairWords - 1, 0);
       },
       true, false},
      {"the account's first-block word cleared",
       [](Int, Int, Int, auto&) {
         Int ip = 10 * 1 + 1 + kAccIPRFI;
         const Int zero = 0;
         NCDW01(kAccountArray, ip, 1, &zero);
       },
       true, false},
      {"a pair of the other file's block",
       [](Int, Int, Int c1, auto&) {
         Int ip = c1 + 2;
         const Int zero[2] = {0, 0};
         NCDW01(kAccountArray, ip, 2, zero);
       },
       false, true},
      {"the other account words of the file (limit, end)",
       [](Int, Int, Int, auto&) {
         Int ip = 10 * 1 + 1 + kAccIPL1;
         const Int w[2] = {account(1, kAccIPL1), account(1, kAccIPL2)};
         NCDW01(kAccountArray, ip, 2, w);
       },
       false, false},
      {"the allocation pointer of another array taken and given back (IACD03, RECD03)",
       [](Int, Int, Int, auto&) {
         const Int p = IACD03(12, 50);
         RECD03(12, p, 50);
       },
       false, false},
      {"a free area entered from outside (PTFA03)",
       [](Int, Int, Int, std::vector<std::pair<Int, Int>>& used) {
         PTFA03(1, used[5].first, used[5].second);
         used.erase(used.begin() + 5);
       },
       false, false},
  };
  for (const Case& c : cases) {
    const History walk = longHistory(false, c.write);
    if (HasFatalFailure()) return;
    EXPECT_EQ(walk.builds[2], 0) << c.what << ": the walk sets up no index";
    const History indexed = longHistory(true, c.write);
    if (HasFatalFailure()) return;
    expectAlike(c.what, walk, indexed);
    EXPECT_EQ(indexed.builds[0], 2) << c.what << ": one index a file, kept through its own changes";
    EXPECT_EQ(indexed.builds[1] - indexed.builds[0], c.dropsWritten ? 1 : 0) << c.what;
    EXPECT_EQ(indexed.builds[2] - indexed.builds[1], c.dropsOther ? 1 : 0) << c.what;
  }
}

// The index alone, its pairs changed many times in place (areas that shrink at either end, move,
// empty and come back, and keys that collide): after every change its answers equal those of a
// scan of the pairs in chain order. A tree of largest areas left with a node below the largest
// area under it (a walk up stopped too early) misses the first area that fits; orderings left
// with a moved key answer overlaps and the highest area wrongly, and a collision that is not
// marked lets the index answer where the walk must.
TEST(FreeAreaIndexInPlace, AnswersAsAScanOfThePairsAfterEveryChange) {
  constexpr Int kPairs = 7, kBlocks = 3, kSlots = kPairs * kBlocks;
  FreeAreaIndex index(1, 100, 10, kPairs);
  std::vector<Int> s(kSlots), e(kSlots);
  for (Int b = 0; b < kBlocks; ++b) {
    std::vector<Int> words;
    for (Int j = 0; j < kPairs; ++j) {
      const Int k = b * kPairs + j;
      s[static_cast<std::size_t>(k)] = 1000 * (k + 1);
      e[static_cast<std::size_t>(k)] = 1000 * (k + 1) + 10 + 37 * k % 200;
      words.insert(words.end(), {s[static_cast<std::size_t>(k)], e[static_cast<std::size_t>(k)]});
    }
    ASSERT_TRUE(index.addBlock(100 * (b + 1), b + 1 < kBlocks ? 100 * (b + 2) : 0, kPairs, words.data()));
  }
  ASSERT_TRUE(index.finish());
  std::uint32_t seed = 7;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return Int((seed >> 8) % n);
  };
  auto scanFit = [&](Int R, Int IPLU) {
    for (Int k = 0; k < kSlots; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (s[i] >= 1 && e[i] - s[i] >= R && (s[i] >= IPLU || e[i] - R >= IPLU)) return k;
    }
    return kNoSlot;
  };
  for (int step = 0; step < 3000; ++step) {
    const Int k = next(kSlots);
    const auto i = static_cast<std::size_t>(k);
    const Int base = 1000 * (k + 1);
    switch (next(6)) {
      case 0: s[i] = s[i] >= 1 ? std::min(s[i] + 1 + next(20), e[i] - 1) : base; break;  // front taken
      case 1: e[i] = s[i] >= 1 ? std::max(e[i] - 1 - next(20), s[i] + 1) : base + 5; break;  // top taken
      case 2: s[i] = base + next(50), e[i] = s[i] + 1 + next(400); break;  // moved within its range
      case 3: s[i] = 0, e[i] = 0; break;                                   // emptied
      case 4: e[i] = s[i] >= 1 ? std::min(e[i] + next(30), base + 999) : 0; break;  // grown at the top
      default: break;                                                      // set to what it is
    }
    if (s[i] < 1) e[i] = 0;
    if (s[i] >= 1 && e[i] <= s[i]) e[i] = s[i] + 100;  // an emptied pair comes back
    index.setPair(k, s[i], e[i]);
    ASSERT_TRUE(index.usable()) << "step " << step;
    for (const Int R : {1, 50, 150, 250, 400}) {
      for (const Int IPLU : {1, 12000}) {
        ASSERT_EQ(index.firstFit(R, IPLU), scanFit(R, IPLU)) << "step " << step << ", R " << R << ", IPLU " << IPLU;
      }
    }
    Int highest = kNoSlot;
    for (Int j = 0; j < kSlots; ++j)
      if (s[static_cast<std::size_t>(j)] >= 1 && (highest == kNoSlot || s[static_cast<std::size_t>(j)] > s[static_cast<std::size_t>(highest)]))
        highest = j;
    ASSERT_EQ(index.highest(), highest) << "step " << step;
    ASSERT_EQ(index.overlaps(base, base + 1000), s[i] >= 1) << "step " << step;
    // The areas a release joins: ends met at S0 and starts at E0, taken from the pairs (where
    // they touch one) or anywhere, each after a slot in chain order.
    for (int q = 0; q < 4; ++q) {
      const auto a = static_cast<std::size_t>(next(kSlots)), b = static_cast<std::size_t>(next(kSlots));
      const Int s0 = q % 2 == 0 ? e[a] : 1000 + next(kSlots * 1000);
      const Int e0 = q < 2 ? s[b] : 1000 + next(kSlots * 1000);
      const Int after = next(kSlots + 1) - 1;
      Int touching = kNoSlot;
      for (Int j = after + 1; j < kSlots && touching == kNoSlot; ++j) {
        const auto u = static_cast<std::size_t>(j);
        if (s[u] >= 1 && (e[u] == s0 || s[u] == e0)) touching = j;
      }
      ASSERT_EQ(index.nextTouching(s0, e0, after), touching)
          << "step " << step << ", S0 " << s0 << ", E0 " << e0 << ", after " << after;
    }
  }
  // Two pairs with one start: the index can no longer answer as the walk does.
  index.setPair(3, 4000, 4100);
  index.setPair(4, 4000, 4050);
  EXPECT_FALSE(index.usable()) << "a start shared by two pairs";
}

}  // namespace
}  // namespace pelmox::testing
