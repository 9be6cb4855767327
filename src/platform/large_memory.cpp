// Memory for large arrays of reals (see the header).
#include "platform/large_memory.hpp"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace pelmox {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

Real* allocateReals(std::size_t n) noexcept {
  if (n == 0) n = 1;
  if (n > (std::size_t(-1) - kHugePage) / sizeof(Real)) return nullptr;
  const std::size_t bytes = n * sizeof(Real);
  if (bytes < kHugePage) return static_cast<Real*>(std::malloc(bytes));
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the area works as ordinary memory.
  if (p) (void)madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<Real*>(p);
}

Real* allocateZeroedReals(std::size_t n) noexcept {
  if (n == 0) n = 1;
  if (n > (std::size_t(-1) - kHugePage) / sizeof(Real)) return nullptr;
  auto* p = static_cast<Real*>(std::calloc(n, sizeof(Real)));
#ifdef MADV_HUGEPAGE
  const std::size_t bytes = n * sizeof(Real);
  if (p && bytes >= 2 * kHugePage) {
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = (start + bytes) / kHugePage * kHugePage;
    if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  return p;
}

void releaseReals(Real* p) noexcept { std::free(p); }

}  // namespace pelmox
