// Memory for large arrays of reals (factor chunks, update matrices, partitions). Requests of
// 2 MiB or more are aligned to 2 MiB and offered to the kernel for transparent huge pages, so
// that the first touch of a fresh area faults once per 2 MiB rather than once per 4 KiB page:
// on a virtual machine a page fault costs tens of microseconds, and a factorisation that
// zeroes hundreds of megabytes of fresh memory would spend most of its time in them.
// Large areas given back are kept, up to a bound, for the next request that they hold (the
// smallest that does), instead of going back to the operating system: a program that
// factorises one matrix after another then works in memory it has touched before. The bound
// is largeAreaCacheBound() (the smaller of 4 GiB and an eighth of the physical memory) and at
// most kLargeAreaCacheCount areas; past it the oldest kept areas go back first. Safe to call
// from several threads. Fresh areas that a caller will fill from the front can be populated
// ahead of it by a helper thread (populateAhead).
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Areas of at least this many bytes are large: kept on release and reused.
inline constexpr std::size_t kLargeAreaBytes = std::size_t{2} << 20;
// At most this many released large areas are kept: a factorisation in threads gives back some
// fifty (factor chunks, update matrices, the threads' private areas), and with fewer kept the
// next one faults in hundreds of megabytes afresh.
inline constexpr std::size_t kLargeAreaCacheCount = 128;
// The most bytes of released large areas kept (fixed at the first call).
std::size_t largeAreaCacheBound() noexcept;
// From now on keeps released large areas within BYTES as well (SIZE_MAX: the bound alone), the
// oldest kept areas going back at once until they are within it: a run whose memory limit holds
// less than its factor keeps no more unused memory than its limit allows.
void setLargeAreaCacheCeiling(std::size_t bytes) noexcept;

// N reals (at least one), uninitialised; null when the memory cannot be had.
Real* allocateReals(std::size_t n) noexcept;
// N reals (at least one), all zero; null when the memory cannot be had. A large area comes
// from the operating system already zero and is not written here, so that its first touch is
// its first use; the 2 MiB pages inside it are offered for huge pages. A kept area is zeroed.
Real* allocateZeroedReals(std::size_t n) noexcept;
// N reals (at least one): a kept area when one holds them (ZERO false: its contents are left
// from its last use), else a fresh area from the operating system (ZERO true: all zero, not
// written here). Null when the memory cannot be had.
Real* takeReals(std::size_t n, bool& zero) noexcept;
// A large area of at least N reals for a caller that divides it up itself: the smallest kept
// area that holds them, else a fresh one of N reals rounded up to whole 2 MiB pages (N below
// a large area's size is raised to it); CAPACITY gets the reals it holds. Null when the
// memory cannot be had.
Real* takeLargeArea(std::size_t n, std::size_t& capacity) noexcept;
// Gives back an area from the routines above (null: nothing); a large one may be kept.
void releaseReals(Real* p) noexcept;
// An area of the routines above owned as a unique_ptr: given back by releaseReals.
struct RealsRelease {
  void operator()(Real* p) const noexcept { releaseReals(p); }
};
using LargeReals = std::unique_ptr<Real[], RealsRelease>;
// P (from the routines above, or null) resized to N reals: the first min(old, N) reals are
// kept. Null, with P left as it was, when the memory cannot be had.
Real* reallocateReals(Real* p, std::size_t n) noexcept;
// Gives the memory pages lying wholly inside [P, P + N reals) back to the operating system
// (P from the routines above): they are no longer resident and read zero afterwards; the words
// of the partial pages at either end are left as they are. Returns how many reals from P on
// read zero now (0 when P is not at a page boundary or no whole page lies inside).
std::size_t releaseWholePages(Real* p, std::size_t n) noexcept;
// Makes the words [P, P + N reals) of an area read zero (P anywhere inside it): the pages lying
// wholly inside are given back to the operating system, the words of the partial pages at either
// end (and of any page the system would not take) are set to 0. Returns the bytes given back.
std::size_t clearReleasingPages(Real* p, std::size_t n) noexcept;
// Allocator for std::vector of 8-byte words whose memory comes from allocateZeroedReals and
// whose elements made without a value are left as it gives them, zero: the pages of a large
// array are first touched where the program first writes them, not when it is sized. Only
// for arrays that grow and never shrink (an element re-made within the capacity keeps its word).
template <class T>
struct ZeroedWordsAllocator {
  static_assert(sizeof(T) == sizeof(Real) && alignof(T) <= alignof(Real));
  using value_type = T;
  ZeroedWordsAllocator() noexcept = default;
  template <class U>
  ZeroedWordsAllocator(const ZeroedWordsAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    Real* p = allocateZeroedReals(n);
    if (p == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { releaseReals(reinterpret_cast<Real*>(p)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const ZeroedWordsAllocator<U>&) const noexcept { return true; }
};
// A vector of N zero words whose pages are touched only where they are written.
template <class T>
using ZeroedWords = std::vector<T, ZeroedWordsAllocator<T>>;
// Gives every kept area back to the operating system.
void releaseKeptReals() noexcept;
// Bytes of released large areas kept now.
std::size_t keptRealsBytes() noexcept;
// Has the pages of [P, P + N reals) faulted in by a helper thread, in 2 MiB steps from the
// front, without changing a word: a caller that fills a fresh area from its start (a
// factorisation's factor chunk) then finds the kernel's zeroing of its pages done ahead of it
// on another core, instead of paying for it at each first touch. Only advice: where the kernel
// cannot populate, nothing happens. P lies in AREA (null: P is the area's start); an area
// released meanwhile is dropped from the helper's work (releaseReals waits for the step under
// way). A caller may hand over an area piece by piece, each piece as far ahead as it wants the
// pages resident.
void populateAhead(Real* p, std::size_t n, Real* area = nullptr) noexcept;
// Waits until the helper has done every area given to populateAhead.
void awaitPopulation() noexcept;

// Once per process: the C library's heap maps apart only areas of kLargeAreaBytes and more,
// keeps up to 64 MiB free at its top and grows in steps offered for huge pages (see the
// definition); each call also offers the heap grown since the last one.
void keepHeapPages();

// A standard allocator of reals from the routines above, for work vectors that a routine
// sizes afresh at every call (a large one then reuses memory touched before).
template <class T>
struct LargeRealAllocator {
  static_assert(sizeof(T) == sizeof(Real) && alignof(T) <= alignof(Real));
  using value_type = T;
  LargeRealAllocator() noexcept = default;
  template <class U>
  LargeRealAllocator(const LargeRealAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    Real* p = allocateReals(n);
    if (!p) throw std::bad_alloc();
    return reinterpret_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { releaseReals(reinterpret_cast<Real*>(p)); }
  template <class U>
  bool operator==(const LargeRealAllocator<U>&) const noexcept { return true; }
};
// A vector of reals whose storage comes from the large-area allocator.
using LargeRealVector = std::vector<Real, LargeRealAllocator<Real>>;

}  // namespace pelmox
