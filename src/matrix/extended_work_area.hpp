// Extended work area of the block routines (product, block Cholesky, block substitution): one
// block of 8-byte words, sized from the memory-size setting "NWORK" and the extended-area limit
// of /SAFE/, reserved at the first need and kept for the rest of the run, lent to one user at a
// time. A user that would not fit its blocks into WORK takes a WorkAreaLease, which applies the
// size rule, prints "Extended work array allocated" when it lends the area, sets NWORK of /SAFE/
// to the size in use and restores it when the lease ends (every return, errors included).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The area: its first word (null while none is reserved) and the words reserved.
struct ExtendedWorkArea {
  Real* base = nullptr;
  Int words = 0;
  bool lent = false;  // a user holds it
};
inline ExtendedWorkArea extendedWorkArea;

// Gives the area back to the system and forgets it (tests; the run keeps it to its end).
void resetExtendedWorkArea();

// Size rule in words from the setting M (bytes) and the limit X: both positive, the smaller of
// M / 8 and X; otherwise the larger of M / 8 and |X|.
Int extendedWorkSize(Int M, Int X);

// Lends the area: the first call reserves NW words (committed, readable and writable memory),
// later calls return the same area whatever they ask. Null when the memory cannot be had or
// NW is not positive; the caller then stays in WORK.
Real* ExtendedAlloc8(Int NW);

// Takes the area back from its user: sets the user's pointer AREA to null. The area stays
// reserved for the next request.
void ExtendedRelease8(Real*& AREA);

// The protocol of a user. With WANTED true (its blocks would not fit in NWORK words) the size
// rule is applied; when the size exceeds NWORK the area is lent (at most the words reserved
// at its first request), the line "Extended work array allocated" is written and NWORK of
// /SAFE/ is set to the size in use. Otherwise the user works in WORK from its first word.
// The destructor gives the area back and restores NWORK.
class WorkAreaLease {
 public:
  explicit WorkAreaLease(bool wanted);
  ~WorkAreaLease();
  WorkAreaLease(const WorkAreaLease&) = delete;
  WorkAreaLease& operator=(const WorkAreaLease&) = delete;

  // First word of the area in use and its size in words.
  Real* data() const { return data_; }
  Int words() const { return words_; }
  // Whether the extended area is in use.
  bool extended() const { return area_ != nullptr; }

 private:
  Real* area_ = nullptr;
  Real* data_ = nullptr;
  Int words_ = 0;
  Int savedNWORK_ = 0;
};

}  // namespace pelmox
