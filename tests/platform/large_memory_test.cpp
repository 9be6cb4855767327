// The large-area allocator: released large areas are kept and handed out again (the smallest
// that holds a request), zero where zero is promised, their contents kept on resizing, and
// the kept memory bounded; the heap grown once the heap's pages are kept is offered for huge
// pages before its first touch; areas populated ahead by the helper are resident afterwards
// with every word as the owner left or wrote it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/large_memory.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kWords = kLargeAreaBytes / sizeof(Real);  // one large area's words

class LargeMemory : public ::testing::Test {
 protected:
  void SetUp() override { releaseKeptReals(); }
  void TearDown() override {
    setLargeAreaCacheCeiling(std::size_t(-1));
    releaseKeptReals();
  }
};

TEST_F(LargeMemory, ReleasedLargeAreasAreReusedSmallestFirst) {
  Real* big = allocateReals(4 * kWords);
  Real* mid = allocateReals(2 * kWords);
  Real* small = allocateReals(100);  // small: never kept
  ASSERT_TRUE(big && mid && small);
  releaseReals(small);
  EXPECT_EQ(keptRealsBytes(), 0u);
  releaseReals(big);
  releaseReals(mid);
  EXPECT_EQ(keptRealsBytes(), 6 * kLargeAreaBytes);
  // A request for 1.5 areas gets the 2-area one, a 3-area request the 4-area one.
  Real* a = allocateReals(kWords + kWords / 2);
  EXPECT_EQ(a, mid);
  Real* b = allocateReals(3 * kWords);
  EXPECT_EQ(b, big);
  EXPECT_EQ(keptRealsBytes(), 0u);
  // Nothing kept holds a request larger than every kept area.
  releaseReals(a);
  Real* c = allocateReals(5 * kWords);
  EXPECT_NE(c, mid);
  releaseReals(b);
  releaseReals(c);
}

// An area taken whole for a caller that divides it up: the smallest kept one that holds the
// request with all of its size, else a fresh one in whole 2 MiB pages (at least one).
TEST_F(LargeMemory, AnAreaTakenWholeTellsItsFullSize) {
  Real* kept = allocateReals(3 * kWords);
  ASSERT_TRUE(kept);
  releaseReals(kept);
  struct Case { std::size_t asked; bool fromKept; std::size_t capacity; };
  for (const Case& k : {Case{kWords + 1, true, 3 * kWords}, Case{10, false, kWords},
                        Case{kWords + 1, false, 2 * kWords}}) {
    std::size_t capacity = 0;
    Real* p = takeLargeArea(k.asked, capacity);
    ASSERT_TRUE(p) << "asked " << k.asked;
    EXPECT_EQ(p == kept, k.fromKept) << "asked " << k.asked;
    EXPECT_EQ(capacity, k.capacity) << "asked " << k.asked;
    p[capacity - 1] = 1.0;  // all of it is the caller's
    if (p != kept) releaseReals(p);
  }
  releaseReals(kept);
}

TEST_F(LargeMemory, ZeroIsPromisedOnlyWhereTheAreaIsZero) {
  // Case: a fresh area, then the same area kept with values in it.
  Real* p = nullptr;
  {
    bool zero = false;
    p = takeReals(kWords, zero);
    ASSERT_TRUE(p);
    EXPECT_TRUE(zero);
    EXPECT_TRUE(std::all_of(p, p + kWords, [](Real x) { return x == 0.0; }));
    std::fill(p, p + kWords, 7.0);
    releaseReals(p);
  }
  {
    bool zero = true;
    Real* q = takeReals(kWords, zero);
    EXPECT_EQ(q, p);
    EXPECT_FALSE(zero) << "a kept area holds its last values";
    EXPECT_EQ(q[kWords - 1], 7.0);
    releaseReals(q);
  }
  // allocateZeroedReals zeroes a kept area before handing it out.
  Real* z = allocateZeroedReals(kWords);
  EXPECT_EQ(z, p);
  EXPECT_TRUE(std::all_of(z, z + kWords, [](Real x) { return x == 0.0; }));
  releaseReals(z);
}

TEST_F(LargeMemory, ResizingKeepsTheLeadingValues) {
  // Cases: small to small, small to large, large to larger, large to small.
  Real* p = allocateReals(10);
  for (int k = 0; k < 10; ++k) p[k] = k;
  p = reallocateReals(p, 20);
  p = reallocateReals(p, 2 * kWords);
  ASSERT_TRUE(p);
  p[2 * kWords - 1] = -1.0;
  p = reallocateReals(p, 3 * kWords);
  ASSERT_TRUE(p);
  EXPECT_EQ(p[2 * kWords - 1], -1.0);
  p = reallocateReals(p, 5);
  ASSERT_TRUE(p);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p[k], k) << "word " << k;
  releaseReals(p);
}

TEST_F(LargeMemory, KeptMemoryStaysWithinItsBound) {
  const std::size_t bound = largeAreaCacheBound();
  ASSERT_GE(bound, kLargeAreaBytes);
  // More areas than may be kept: the count and the bytes stay within their bounds, the oldest
  // going first.
  const std::size_t n = kLargeAreaCacheCount + 8;
  std::vector<Real*> areas;
  for (std::size_t k = 0; k < n; ++k) areas.push_back(allocateReals(kWords));
  for (Real* p : areas) releaseReals(p);
  EXPECT_LE(keptRealsBytes(), std::min(bound, kLargeAreaCacheCount * kLargeAreaBytes));
  EXPECT_GT(keptRealsBytes(), 0u);
  Real* again = allocateReals(kWords);
  EXPECT_NE(std::find(areas.end() - long(kLargeAreaCacheCount), areas.end(), again), areas.end())
      << "one of the newest areas is reused";
  releaseReals(again);
  // An area larger than the bound is never kept.
  releaseKeptReals();
  Real* huge = allocateReals(bound / sizeof(Real) + kWords);
  if (huge) {
    releaseReals(huge);
    EXPECT_EQ(keptRealsBytes(), 0u);
  }
}

// A ceiling on the kept memory: lowered, the oldest kept areas go back at once until the rest
// fit; from then on an area is kept only within it (one above it goes back), the oldest making
// room; lifted, the bound alone holds again. Sizes in large areas of 2 MiB, by hand.
TEST_F(LargeMemory, ACeilingHoldsTheKeptMemoryBelowTheBound) {
  ASSERT_GE(largeAreaCacheBound(), 8 * kLargeAreaBytes);
  std::vector<Real*> areas;
  for (std::size_t k = 1; k <= 4; ++k) areas.push_back(allocateReals(k * kWords));  // 1+2+3+4
  for (Real* p : areas) releaseReals(p);
  ASSERT_EQ(keptRealsBytes(), 10 * kLargeAreaBytes);
  setLargeAreaCacheCeiling(8 * kLargeAreaBytes);
  EXPECT_EQ(keptRealsBytes(), 7 * kLargeAreaBytes) << "the oldest two (1 and 2) gone";
  setLargeAreaCacheCeiling(5 * kLargeAreaBytes);
  EXPECT_EQ(keptRealsBytes(), 4 * kLargeAreaBytes) << "then the 3";
  Real* over = allocateReals(6 * kWords);
  ASSERT_TRUE(over);
  releaseReals(over);
  EXPECT_EQ(keptRealsBytes(), 4 * kLargeAreaBytes) << "an area above the ceiling is not kept";
  Real* four = allocateReals(4 * kWords);  // the kept 4
  Real* one = allocateReals(kWords);       // fresh
  Real* two = allocateReals(2 * kWords);   // fresh
  ASSERT_TRUE(four && one && two);
  EXPECT_EQ(keptRealsBytes(), 0u);
  releaseReals(one);
  releaseReals(four);
  EXPECT_EQ(keptRealsBytes(), 5 * kLargeAreaBytes) << "1 + 4 within the ceiling of 5";
  releaseReals(two);
  EXPECT_EQ(keptRealsBytes(), 2 * kLargeAreaBytes) << "the 1 and the 4 made room for the 2";
  setLargeAreaCacheCeiling(0);
  EXPECT_EQ(keptRealsBytes(), 0u);
  setLargeAreaCacheCeiling(std::size_t(-1));
  Real* back = allocateReals(6 * kWords);
  releaseReals(back);
  EXPECT_EQ(keptRealsBytes(), 6 * kLargeAreaBytes) << "kept again once the ceiling is lifted";
}

// The VmFlags line of the mapping that holds ADDRESS (empty when none is found).
std::string mappingFlags(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    if (line.rfind("VmFlags:", 0) == 0) {
      if (inside) return line;
      continue;
    }
    // A mapping's first line starts "lo-hi " in hexadecimal; its detail lines "Name:".
    unsigned long long lo = 0, hi = 0;
    char dash = 0;
    std::istringstream range(line);
    if (line.find(':') > line.find(' ') && range >> std::hex >> lo >> dash >> hi && dash == '-')
      inside = lo <= a && a < hi;
  }
  return {};
}

TEST_F(LargeMemory, HeapGrownAfterKeepingItsPagesIsOfferedForHugePages) {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string mode;
  if (!std::getline(thp, mode) || mode.find("[never]") != std::string::npos)
    GTEST_SKIP() << "no transparent huge pages on this machine";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not grow the heap by its break";
#endif
  keepHeapPages();
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Small blocks (from the heap) until one lies above the break seen before: heap grown since.
  std::vector<Real*> blocks;
  Real* grown = nullptr;
  while (!grown && blocks.size() < 8192) {
    Real* p = allocateReals(8192);
    ASSERT_NE(p, nullptr);
    blocks.push_back(p);
    if (reinterpret_cast<std::uintptr_t>(p) >= start) grown = p;
  }
  if (!grown) {
    for (Real* p : blocks) releaseReals(p);
    GTEST_SKIP() << "the heap did not grow by its break";
  }
  const std::string flags = mappingFlags(grown);
  EXPECT_NE((flags + " ").find(" hg "), std::string::npos) << "mapping flags: " << flags;
  for (Real* p : blocks) releaseReals(p);
}

// Pages of [P, P + WORDS) not resident (mincore), -1 when it cannot tell.
long missingPages(const Real* p, std::size_t words) {
  const long page = sysconf(_SC_PAGESIZE);
  const auto start = reinterpret_cast<std::uintptr_t>(p) / std::uintptr_t(page) * std::uintptr_t(page);
  const auto end = reinterpret_cast<std::uintptr_t>(p + words);
  std::vector<unsigned char> in((end - start + std::uintptr_t(page) - 1) / std::uintptr_t(page));
  if (mincore(reinterpret_cast<void*>(start), end - start, in.data()) != 0) return -1;
  return long(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) == 0; }));
}

// Whether the kernel populates pages on request (MADV_POPULATE_WRITE, Linux 5.14 on).
bool kernelPopulates() {
#ifdef MADV_POPULATE_WRITE
  const long page = sysconf(_SC_PAGESIZE);
  void* m = mmap(nullptr, std::size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return false;
  const bool ok = madvise(m, std::size_t(page), MADV_POPULATE_WRITE) == 0;
  munmap(m, std::size_t(page));
  return ok;
#else
  return false;
#endif
}

TEST_F(LargeMemory, AreasPopulatedAheadKeepEveryWordAndBecomeResident) {
  // Cases: a fresh zero area that its owner fills from the front while the helper populates it
  // (the owner's words and the untouched zeros both survive); a kept area holding values (left
  // as they are); an area released before the helper is done (dropped from its work); a small
  // area (nothing to do).
  const bool populates = kernelPopulates();
  {
    SCOPED_TRACE("fresh area filled by its owner meanwhile");
    bool zero = false;
    const std::size_t n = 24 * kWords;
    Real* p = takeReals(n, zero);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(zero) << "the area is fresh after releaseKeptReals";
    populateAhead(p, n);
    for (std::size_t k = 0; k < n / 2; ++k) p[k] = Real(k % 1000) + 0.5;
    awaitPopulation();
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < n; ++k) wrong += p[k] != (k < n / 2 ? Real(k % 1000) + 0.5 : 0.0);
    EXPECT_EQ(wrong, 0u) << "words changed by the population";
    if (populates) {
      EXPECT_EQ(missingPages(p, n), 0) << "every page is resident once populated";
    }
    releaseReals(p);
  }
  {
    SCOPED_TRACE("kept area with values");
    bool zero = true;
    const std::size_t n = 24 * kWords;
    Real* p = takeReals(n, zero);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(zero) << "the area released above is kept and handed out again";
    for (std::size_t k = 0; k < n; ++k) p[k] = -Real(k % 77);
    populateAhead(p, n);
    awaitPopulation();
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < n; ++k) wrong += p[k] != -Real(k % 77);
    EXPECT_EQ(wrong, 0u);
    releaseReals(p);
  }
  {
    SCOPED_TRACE("released while the helper works on it");
    releaseKeptReals();
    for (int round = 0; round < 4; ++round) {
      bool zero = false;
      Real* p = takeReals(64 * kWords, zero);
      ASSERT_NE(p, nullptr);
      populateAhead(p, 64 * kWords);
      releaseReals(p);
      releaseKeptReals();  // the area goes back to the system while the helper may be on it
    }
    awaitPopulation();
  }
  {
    SCOPED_TRACE("small area");
    Real* p = allocateReals(100);
    ASSERT_NE(p, nullptr);
    populateAhead(p, 100);
    awaitPopulation();
    releaseReals(p);
  }
}

TEST_F(LargeMemory, WholePagesGivenBackReadZeroAndLeaveTheRestAlone) {
  // Cases: from the start of a large area to its end, a middle range of whole 2 MiB pages, a
  // range ending inside a page (its partial page kept), a start off a page boundary (nothing
  // given back). Expected reals released from the page arithmetic; every word outside the
  // released range keeps its value, every word inside reads zero and its pages are gone.
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE)) / sizeof(Real);
  struct Case {
    const char* name;
    std::size_t from, n, released;
  };
  const std::size_t area = 8 * kWords;
  const Case cases[] = {
      {"whole area", 0, area, area},
      {"middle 2 MiB pages", 2 * kWords, 3 * kWords, 3 * kWords},
      {"end inside a page", kWords, kWords + page / 2, kWords},
      {"start off a page boundary", 1, 2 * kWords, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Real* p = allocateReals(area);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % kLargeAreaBytes, 0u);
    for (std::size_t k = 0; k < area; ++k) p[k] = Real(k % 1000) + 1.0;
    EXPECT_EQ(releaseWholePages(p + c.from, c.n), c.released);
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < area; ++k) {
      const bool released = k >= c.from && k < c.from + c.released;
      wrong += p[k] != (released ? 0.0 : Real(k % 1000) + 1.0);
    }
    EXPECT_EQ(wrong, 0u);
    releaseReals(p);
  }
  {
    SCOPED_TRACE("released pages are not resident until touched again");
    Real* p = allocateReals(4 * kWords);
    ASSERT_NE(p, nullptr);
    std::fill(p, p + 4 * kWords, 2.0);
    ASSERT_EQ(missingPages(p, 4 * kWords), 0);
    ASSERT_EQ(releaseWholePages(p + kWords, 2 * kWords), 2 * kWords);
    EXPECT_EQ(missingPages(p + kWords, 2 * kWords), long(2 * kWords / page));
    EXPECT_EQ(missingPages(p, kWords), 0);
    releaseReals(p);
  }
  EXPECT_EQ(releaseWholePages(nullptr, 10), 0u);
}

TEST_F(LargeMemory, AClearedRangeReadsZeroAndGivesItsWholePagesBack) {
  // Cases: a range starting and ending inside pages (partial pages cleared by hand, the whole
  // pages between given back), one inside a single page (nothing given back), one from a page
  // boundary to the end of the area. Bytes given back from the page arithmetic; every word
  // inside reads zero, every word outside keeps its value, the pages given back are gone.
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE)) / sizeof(Real);
  struct Case {
    const char* name;
    std::size_t from, n, wholePages;
  };
  const std::size_t area = 4 * kWords;
  const Case cases[] = {
      {"partial pages at both ends", page - 3, 5 * page + 10, 5},
      {"inside one page", 7, page / 2, 0},
      {"page boundary to the end", 2 * page, area - 2 * page, area / page - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Real* p = allocateReals(area);
    ASSERT_NE(p, nullptr);
    for (std::size_t k = 0; k < area; ++k) p[k] = Real(k % 997) + 1.0;
    EXPECT_EQ(clearReleasingPages(p + c.from, c.n), c.wholePages * page * sizeof(Real));
    const std::size_t first = (c.from + page - 1) / page * page;
    if (c.wholePages > 0) {
      EXPECT_EQ(missingPages(p + first, c.wholePages * page), long(c.wholePages));
    }
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < area; ++k) {
      const bool cleared = k >= c.from && k < c.from + c.n;
      wrong += p[k] != (cleared ? 0.0 : Real(k % 997) + 1.0);
    }
    EXPECT_EQ(wrong, 0u);
    releaseReals(p);
  }
  EXPECT_EQ(clearReleasingPages(nullptr, 10), 0u);
}

TEST_F(LargeMemory, ZeroedWordsReadZeroAndStayUntouchedUntilWritten) {
  // A fresh vector of zeroed words: every word reads zero, its pages are not resident until
  // written; grown, it keeps what it held and the new words read zero, again untouched. The
  // residency is judged in a fresh process (a re-executed test): there the C library serves
  // such requests from the system, as at a run's start-up, whereas areas freed by earlier tests
  // leave heap space that it would hand out (and clear) first.
  const auto check = [] {
    ZeroedWords<Int> v;
    v.resize(16 * kWords);
    const long untouched = missingPages(reinterpret_cast<const Real*>(v.data()), v.size());
    v[0] = 7;
    v[5 * kWords + 3] = -2;
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < v.size(); ++k) wrong += v[k] != (k == 0 ? 7 : k == 5 * kWords + 3 ? -2 : 0);
    v.resize(40 * kWords);
    for (std::size_t k = 0; k < 16 * kWords; ++k) wrong += v[k] != (k == 0 ? 7 : k == 5 * kWords + 3 ? -2 : 0);
    const long grownTail = missingPages(reinterpret_cast<const Real*>(v.data() + 20 * kWords), 20 * kWords);
    for (std::size_t k = 16 * kWords; k < v.size(); ++k) wrong += v[k] != 0;
    const long pages = long(16 * kWords * sizeof(Real) / std::size_t(sysconf(_SC_PAGESIZE)));
    const bool resident = untouched >= 0 && grownTail >= 0 && (untouched != pages || grownTail <= pages);
    return wrong != 0 ? 1 : resident ? 2 : 0;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(check()), ::testing::ExitedWithCode(0), "")
      << "exit 1: a word read wrong; exit 2: sizing or growing the vector touched its pages";
}

}  // namespace
}  // namespace pelmox
