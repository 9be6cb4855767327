// Element access and partition transfer of rectangular supermatrices: TRAW21 stores, adds or
// fetches one element through a one-submatrix buffer of the caller, so that a run of calls on
// one submatrix costs one read and one write; TRAP21 copies a rectangle of whole partitions of
// one rectangular supermatrix into one or more places of another whose target submatrices
// already have storage. Both work on in-core copies of the MDI. ElementStore wraps TRAW21 for
// callers that write a sparse pattern of elements one after another.
#pragma once
#include <span>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// IOP 1 stores VALUE into element (IROW, ICOL) of the type-5 supermatrix whose MDI copy is MDI,
// 0 adds it, -1 fetches it into VALUE. ICDOLD (5 words, zeroed by the caller before a run; word
// 1 set to 1 for the final call, which writes the held submatrix back) and WSUB (one submatrix)
// stay untouched between calls. IERR 0; -1 data handling; -3 arguments (first call) or a bad
// IOP; -4 not type 5 (first call); -5 element outside the matrix or WSUB too small.
void TRAW21(Int IOP, Real& VALUE, const Int* MDI, Int IROW, Int ICOL, Int* ICDOLD,
            std::span<Real> WSUB, Int& IERR);

// Copies row partitions IRPA..IRPA+NRPP-1 x column partitions ICPA..ICPA+NCPP-1 of A (MDI copy
// MDIA) into B (MDIB) at NOCC places, occurrence k with its first partitions at IRPB(k),
// ICPB(k); WORK from word 1 holds one submatrix. IERR 0; warnings 1 (a submatrix of A had no
// data: zeros placed) and 2 (a target held data: overwritten); errors -1 data handling or WORK
// too small, -3 not type 5, -4/-5 row/column partition sizes differ, -6 a target has no
// storage, -7 the rectangle is not inside A, -8 an occurrence is not inside B.
void TRAP21(const Int* MDIA, const Int* MDIB, Int NOCC, Int NRPP, Int NCPP, Int IRPA, Int ICPA,
            const Int* IRPB, const Int* ICPB, Int& IERR);

// Element-wise store into the type-5 supermatrix at word IP of array IA through TRAW21 and one
// submatrix buffer of MAXSUB² words: a run of puts into one submatrix costs one read and one
// write; submatrices that receive nothing keep their entries (zero blocks stay without space).
class ElementStore {
 public:
  explicit ElementStore(Int IP, Int IA = 41);
  // Stores VALUE at (ROW, COL); false once a store failed (TRAW21's flag in flag()).
  bool put(Int row, Int col, Real value);
  // Writes the held submatrix back; false when it or an earlier store failed.
  bool finish();
  Int flag() const { return flag_; }

 private:
  std::vector<Int> mdi_;
  std::vector<Real> wsub_;
  Int old_[5] = {0, 0, 0, 0, 0};
  Int flag_ = 0;
  bool failed_ = false;
};

}  // namespace pelmox
