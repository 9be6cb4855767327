// Memory for large arrays of reals (factor chunks, update matrices, partitions). Requests of
// 2 MiB or more are aligned to 2 MiB and offered to the kernel for transparent huge pages, so
// that the first touch of a fresh area faults once per 2 MiB rather than once per 4 KiB page:
// on a virtual machine a page fault costs tens of microseconds, and a factorisation that
// zeroes hundreds of megabytes of fresh memory would spend most of its time in them.
#pragma once
#include <cstddef>

#include "platform/types.hpp"

namespace pelmox {

// N reals (at least one), uninitialised; null when the memory cannot be had.
Real* allocateReals(std::size_t n) noexcept;
// N reals (at least one), all zero; null when the memory cannot be had. A large area comes
// from the operating system already zero and is not written here, so that its first touch is
// its first use; the 2 MiB pages inside it are offered for huge pages.
Real* allocateZeroedReals(std::size_t n) noexcept;
// Gives back an area from allocateReals or allocateZeroedReals (null: nothing).
void releaseReals(Real* p) noexcept;

}  // namespace pelmox
