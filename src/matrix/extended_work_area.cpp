// Extended work area: one anonymous private mapping, reserved at the first request with a size
// above NWORK and kept until the program ends, so that repeated products and factorisations of
// large supermatrices do not map and unmap gigabytes each time. A failed mapping is tried once
// more and then reported as no area, so that the user goes on in WORK instead of waiting for
// memory without end; a request while the area is lent gets no area either, since two users
// sharing it would overwrite each other's blocks.
#include "matrix/extended_work_area.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_messages.hpp"
#include "datahandling/work_arrays.hpp"
#include "shell/configuration_store.hpp"

namespace pelmox {

namespace {

// Maps NW words of committed, readable and writable memory; null on failure.
Real* mapWords(Int nw) {
  constexpr Int kMaxWords = std::numeric_limits<Int>::max() / 8;
  if (nw <= 0 || nw > kMaxWords) return nullptr;
  void* p = mmap(nullptr, static_cast<std::size_t>(nw) * 8, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<Real*>(p);
}

}  // namespace

void resetExtendedWorkArea() {
  if (extendedWorkArea.base != nullptr)
    munmap(extendedWorkArea.base, static_cast<std::size_t>(extendedWorkArea.words) * 8);
  extendedWorkArea = ExtendedWorkArea{};
}

Int extendedWorkSize(Int M, Int X) {
  const Int fromSetting = M / 8;
  if (M > 0 && X > 0) return std::min(fromSetting, X);
  const Int magnitude =
      X == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : (X < 0 ? -X : X);
  return std::max(fromSetting, magnitude);
}

Real* ExtendedAlloc8(Int NW) {
  if (extendedWorkArea.lent) return nullptr;
  if (extendedWorkArea.base == nullptr) {
    Real* p = mapWords(NW);
    if (p == nullptr) p = mapWords(NW);  // asked again once
    if (p == nullptr) return nullptr;
    extendedWorkArea.base = p;
    extendedWorkArea.words = NW;
  }
  extendedWorkArea.lent = true;
  return extendedWorkArea.base;
}

void ExtendedRelease8(Real*& AREA) {
  if (AREA != nullptr && AREA == extendedWorkArea.base) extendedWorkArea.lent = false;
  AREA = nullptr;
}

WorkAreaLease::WorkAreaLease(bool wanted) : savedNWORK_(safe.NWORK()) {
  if (wanted) {
    Int4 setting = 0;
    MEMSIZ("NWORK   ", setting);
    const Int size = extendedWorkSize(setting, safe.reductionWord());
    if (size > savedNWORK_) {
      Real* area = ExtendedAlloc8(size);
      if (area != nullptr) {
        const Int use = std::min(size, extendedWorkArea.words);
        if (use > savedNWORK_) {
          area_ = area;
          data_ = area;
          words_ = use;
          writeIW("(5X,'Extended work array allocated',I12,' variables.')", {use});
          safe.NWORK() = use;
          return;
        }
        ExtendedRelease8(area);
      }
    }
  }
  data_ = WORK();
  words_ = savedNWORK_;
}

WorkAreaLease::~WorkAreaLease() {
  if (area_ != nullptr) {
    ExtendedRelease8(area_);
    safe.NWORK() = savedNWORK_;
  }
}

}  // namespace pelmox
