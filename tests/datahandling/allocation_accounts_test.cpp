// Tests of the file-space allocation accounts: the first request after the opening of the
// accounts, giving back and taking again, releases that overlap free space or were never
// taken (nothing changes), merging of neighbouring free areas, free areas beyond one block,
// requests that move to other files near the limit, an account block of its own for every
// file, and the small queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"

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
// piece, integer and single-precision space, a dump in the middle, and the end of room.
TEST_F(AllocationAccounts, EndOfFileReserveHandsOutWhatSingleTakesDo) {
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
      o.values.push_back(IAMD03(ff, nw));
      o.values.push_back(safe.IERR());
      o.values.push_back(ff == file);
      return o.values[o.values.size() - 3];
    };
    auto give = [&](Int file, Int ip, Int nw) {
      REMD03(file, ip, nw);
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
    o.values.push_back(IAMS03(ff, 5));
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

}  // namespace
}  // namespace pelmox::testing
