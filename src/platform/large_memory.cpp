// Memory for large arrays of reals (see the header). Large areas handed out are listed with
// their sizes, so that a released one can be kept; anything not listed (a small area, or a
// large one whose listing failed) goes straight back to the C library.
#include "platform/large_memory.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelmox {

namespace {

constexpr std::size_t kHugePage = kLargeAreaBytes;

struct KeptArea {
  Real* p = nullptr;
  std::size_t bytes = 0;
};

struct AreaCache {
  std::mutex lock;
  std::unordered_map<Real*, std::size_t> handedOut;  // large areas in use, with their bytes
  std::vector<KeptArea> kept;                         // released large areas, oldest first
  std::size_t keptBytes = 0;
  std::size_t ceiling = std::size_t(-1);  // setLargeAreaCacheCeiling's bytes
};

AreaCache& cache() {
  static AreaCache c;
  return c;
}

bool tooMany(std::size_t n) { return n > (std::size_t(-1) - kHugePage) / sizeof(Real); }

// Lists P (of BYTES) as handed out; an area that cannot be listed is simply not kept later.
void list(AreaCache& c, Real* p, std::size_t bytes) {
  try {
    c.handedOut.emplace(p, bytes);
  } catch (...) {
  }
}

// The smallest kept area of at least BYTES, taken off the kept list and listed as handed out
// (its size in SIZE when given); null when none holds them. Called with the lock held.
Real* takeKept(AreaCache& c, std::size_t bytes, std::size_t* size = nullptr) {
  std::size_t best = c.kept.size();
  for (std::size_t k = 0; k < c.kept.size(); ++k)
    if (c.kept[k].bytes >= bytes && (best == c.kept.size() || c.kept[k].bytes < c.kept[best].bytes))
      best = k;
  if (best == c.kept.size()) return nullptr;
  const KeptArea a = c.kept[best];
  try {
    c.handedOut.emplace(a.p, a.bytes);
  } catch (...) {
    return nullptr;  // left on the kept list
  }
  c.kept.erase(c.kept.begin() + long(best));
  c.keptBytes -= a.bytes;
  if (size) *size = a.bytes;
  return a.p;
}

void adviseHugePages(Real* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the area works as ordinary memory.
  if (!p || bytes < 2 * kHugePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t last = (start + bytes) / kHugePage * kHugePage;
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

// A fresh zero area of N reals from the operating system, listed when large.
Real* freshZeroed(std::size_t n) {
  auto* p = static_cast<Real*>(std::calloc(n, sizeof(Real)));
  const std::size_t bytes = n * sizeof(Real);
  if (p && bytes >= kLargeAreaBytes) {
    adviseHugePages(p, bytes);
    AreaCache& c = cache();
    std::lock_guard<std::mutex> g(c.lock);
    list(c, p, bytes);
  }
  return p;
}

// A kept area of N reals (large requests only), or null.
Real* keptArea(std::size_t n) {
  if (n * sizeof(Real) < kLargeAreaBytes) return nullptr;
  AreaCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  return takeKept(c, n * sizeof(Real));
}

// The heap grows this much at a time once keepHeapPages has run: whole 2 MiB pages fit in
// each growth, so that huge pages can back them.
constexpr std::size_t kHeapGrowth = std::size_t{32} << 20;
// Whether heap growth is offered for huge pages (set by keepHeapPages), and the break up to
// which it has been.
std::atomic<bool> heapAdvice{false};
std::atomic<std::uintptr_t> advisedBreak{0};
std::mutex adviceLock;

std::uintptr_t pageBytes() {
  static const std::uintptr_t page = [] {
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? std::uintptr_t(s) : std::uintptr_t{4096};
  }();
  return page;
}
std::uintptr_t pageDown(std::uintptr_t a) { return a / pageBytes() * pageBytes(); }
std::uintptr_t currentBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Offers the heap between the break last seen and the present one for huge pages; a heap that
// shrank is only noted. Only advice: where it is refused the heap works as before.
void adviseHeapGrowth() noexcept {
  if (!heapAdvice.load(std::memory_order_relaxed)) return;
  const std::uintptr_t top = currentBreak();
  if (top == advisedBreak.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> g(adviceLock);
  const std::uintptr_t from = pageDown(advisedBreak.load());
  const std::uintptr_t to = (top + pageBytes() - 1) / pageBytes() * pageBytes();
#ifdef MADV_HUGEPAGE
  if (top > from && from > 0) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  advisedBreak.store(top);
}

// The helper thread of populateAhead: a queue of ranges done in order, 2 MiB at a time, each
// step with madvise(MADV_POPULATE_WRITE), which faults the pages in writable without writing
// them (so that the owner may write the same pages meanwhile). A range is identified by the
// area it lies in; releasing the area drops its range and waits for the step under way.
struct PopulateRange {
  Real* area = nullptr;  // the area given back by releaseReals
  std::uintptr_t next = 0, end = 0;
};
struct Populator {
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<PopulateRange> queue;
  Real* busy = nullptr;  // area of the step under way, or null
  bool started = false;  // the helper runs (detached: it waits for work until the process ends)
  void run() {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      wake.wait(g, [&] { return !queue.empty(); });
      PopulateRange& r = queue.front();
      const std::uintptr_t from = r.next, to = std::min(r.end, from + kHugePage);
      r.next = to;
      busy = r.area;
      if (to >= r.end) queue.pop_front();
      g.unlock();
#ifdef MADV_POPULATE_WRITE
      (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
      g.lock();
      busy = nullptr;
      idle.notify_all();
    }
  }
};

// Never destroyed: areas are released until the very end of the process (by the destructors
// of static objects among others), and each release asks the helper.
Populator& populator() {
  static Populator* p = new Populator;
  return *p;
}

// Drops the helper's work on AREA and waits for a step on it under way.
void stopPopulating(Real* area) {
  Populator& s = populator();
  std::unique_lock<std::mutex> g(s.lock);
  if (s.queue.empty() && !s.busy) return;
  for (auto it = s.queue.begin(); it != s.queue.end();)
    it = it->area == area ? s.queue.erase(it) : it + 1;
  s.idle.wait(g, [&] { return s.busy != area; });
}

}  // namespace

void populateAhead(Real* p, std::size_t n, Real* area) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (!p || tooMany(n) || n * sizeof(Real) < (area ? pageBytes() : kLargeAreaBytes)) return;
  const std::uintptr_t page = pageBytes();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t from = (start + page - 1) / page * page;
  const std::uintptr_t to = (start + n * sizeof(Real)) / page * page;
  if (to <= from) return;
  Populator& s = populator();
  try {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.started) {
      std::thread([&s] { s.run(); }).detach();
      s.started = true;
    }
    s.queue.push_back({area ? area : p, from, to});
  } catch (...) {
    return;  // no thread or no room in the queue: the pages fault in at their first touch
  }
  s.wake.notify_one();
#else
  (void)p, (void)n, (void)area;
#endif
}

void awaitPopulation() noexcept {
  Populator& s = populator();
  std::unique_lock<std::mutex> g(s.lock);
  s.idle.wait(g, [&] { return s.queue.empty() && !s.busy; });
}

std::size_t largeAreaCacheBound() noexcept {
  static const std::size_t bound = [] {
    constexpr std::size_t most = std::size_t{4} << 30;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return most;
    return std::min(most, std::size_t(pages) / 8 * std::size_t(size));
  }();
  return bound;
}

Real* allocateReals(std::size_t n) noexcept {
  if (n == 0) n = 1;
  if (tooMany(n)) return nullptr;
  const std::size_t bytes = n * sizeof(Real);
  if (bytes < kLargeAreaBytes) {
    auto* p = static_cast<Real*>(std::malloc(bytes));
    adviseHeapGrowth();
    return p;
  }
  if (Real* p = keptArea(n)) return p;
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  auto* p = static_cast<Real*>(std::aligned_alloc(kHugePage, rounded));
  if (!p) return nullptr;
  adviseHugePages(p, rounded);
  AreaCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  list(c, p, rounded);
  return p;
}

Real* takeReals(std::size_t n, bool& zero) noexcept {
  zero = false;
  if (n == 0) n = 1;
  if (tooMany(n)) return nullptr;
  if (Real* p = keptArea(n)) return p;
  Real* p = freshZeroed(n);
  zero = p != nullptr;
  return p;
}

Real* takeLargeArea(std::size_t n, std::size_t& capacity) noexcept {
  capacity = 0;
  if (tooMany(n)) return nullptr;
  const std::size_t bytes = std::max(n * sizeof(Real), kLargeAreaBytes);
  std::size_t size = 0;
  Real* p = nullptr;
  {
    AreaCache& c = cache();
    std::lock_guard<std::mutex> g(c.lock);
    p = takeKept(c, bytes, &size);
  }
  if (!p) {
    size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = allocateReals(size / sizeof(Real));
  }
  if (p) capacity = size / sizeof(Real);
  return p;
}

Real* allocateZeroedReals(std::size_t n) noexcept {
  bool zero = false;
  Real* p = takeReals(n, zero);
  if (p && !zero) std::memset(p, 0, std::max<std::size_t>(n, 1) * sizeof(Real));
  return p;
}

void releaseReals(Real* p) noexcept {
  if (!p) return;
  stopPopulating(p);
  AreaCache& c = cache();
  {
    std::lock_guard<std::mutex> g(c.lock);
    const auto it = c.handedOut.find(p);
    if (it != c.handedOut.end()) {
      const std::size_t bytes = it->second;
      c.handedOut.erase(it);
      const std::size_t bound = std::min(largeAreaCacheBound(), c.ceiling);
      if (bytes <= bound) {
        // The oldest kept areas make room for this one.
        std::size_t k = 0, freed = 0;
        while (k < c.kept.size() &&
               (c.keptBytes - freed + bytes > bound || c.kept.size() - k >= kLargeAreaCacheCount))
          freed += c.kept[k++].bytes;
        try {
          c.kept.reserve(c.kept.size() + 1);
          for (std::size_t j = 0; j < k; ++j) std::free(c.kept[j].p);
          c.kept.erase(c.kept.begin(), c.kept.begin() + long(k));
          c.keptBytes -= freed;
          c.kept.push_back({p, bytes});
          c.keptBytes += bytes;
          return;
        } catch (...) {
        }
      }
    }
  }
  std::free(p);
}

Real* reallocateReals(Real* p, std::size_t n) noexcept {
  if (!p) return allocateReals(n);
  if (n == 0) n = 1;
  if (tooMany(n)) return nullptr;
  std::size_t old = 0;
  {
    AreaCache& c = cache();
    std::lock_guard<std::mutex> g(c.lock);
    const auto it = c.handedOut.find(p);
    if (it != c.handedOut.end()) old = it->second;
  }
  if (old == 0) {
    // A small area (or one never listed) from the C library: its own resizing serves, and a
    // result that is large is simply not kept later.
    return static_cast<Real*>(std::realloc(p, n * sizeof(Real)));
  }
  Real* q = allocateReals(n);
  if (!q) return nullptr;
  std::memcpy(q, p, std::min(old, n * sizeof(Real)));
  releaseReals(p);
  return q;
}

std::size_t releaseWholePages(Real* p, std::size_t n) noexcept {
  const std::uintptr_t page = pageBytes();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  if (!p || start % page != 0 || tooMany(n)) return 0;
  const std::uintptr_t end = pageDown(start + n * sizeof(Real));
  if (end <= start) return 0;
  // Private anonymous memory given back reads zero at its next touch, which faults in a fresh
  // page; a failure leaves the words as they were, so nothing is promised for them.
  if (madvise(p, end - start, MADV_DONTNEED) != 0) return 0;
  return (end - start) / sizeof(Real);
}

std::size_t clearReleasingPages(Real* p, std::size_t n) noexcept {
  if (!p || n == 0 || tooMany(n)) return 0;
  const std::uintptr_t page = pageBytes();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  // Words up to the first page boundary are cleared by hand; so is whatever the release leaves.
  const std::size_t head = std::min<std::size_t>(n, ((page - start % page) % page) / sizeof(Real));
  std::fill_n(p, head, 0.0);
  const std::size_t released = releaseWholePages(p + head, n - head);
  std::fill(p + head + released, p + n, 0.0);
  return released * sizeof(Real);
}

void setLargeAreaCacheCeiling(std::size_t bytes) noexcept {
  AreaCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  c.ceiling = bytes;
  std::size_t k = 0;
  while (k < c.kept.size() && c.keptBytes > std::min(largeAreaCacheBound(), bytes)) {
    std::free(c.kept[k].p);
    c.keptBytes -= c.kept[k++].bytes;
  }
  c.kept.erase(c.kept.begin(), c.kept.begin() + long(k));
}

void releaseKeptReals() noexcept {
  AreaCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  for (const KeptArea& a : c.kept) std::free(a.p);
  c.kept.clear();
  c.keptBytes = 0;
}

// Blocks of every size up to a few MiB created and freed one after the other (the update
// matrices of a factorisation) come from the C library's heap below kLargeAreaBytes. By
// default the library maps mid-size blocks apart (its threshold rising only as they are freed)
// and gives the top of its heap back to the system as soon as 128 KiB of it are free, so that
// update matrices were faulted in afresh page by page, thousands of faults per factorisation
// (tens of microseconds each on a virtual machine). Once per process the heap is told to map
// only areas of kLargeAreaBytes and more (the large-area allocator keeps those), to keep up
// to 64 MiB free at its top, and to grow kHeapGrowth at a time; from then on each growth of the
// heap is offered for huge pages before its first touch (adviseHeapGrowth), so that the
// blocks a solve reads its factor back into fault once per 2 MiB, not once per 4 KiB.
void keepHeapPages() {
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  static std::once_flag once;
  std::call_once(once, [] {
    (void)mallopt(M_MMAP_THRESHOLD, int(kLargeAreaBytes));
    (void)mallopt(M_TRIM_THRESHOLD, 64 << 20);
#ifdef M_TOP_PAD
    (void)mallopt(M_TOP_PAD, int(kHeapGrowth));
#endif
    advisedBreak.store(currentBreak());
    heapAdvice.store(true);
  });
#endif
  adviseHeapGrowth();
}

std::size_t keptRealsBytes() noexcept {
  AreaCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  return c.keptBytes;
}

}  // namespace pelmox
