// Supermatrix views: a range of columns of a rectangular supermatrix described as a supermatrix
// of its own that shares the source's data (EXCO80), so that block operations can work on a
// column block without copying it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Describes columns ICOL..ICOL+NCOL-1 of the type-5 supermatrix (IAMDI, IPMDI), which must lie in
// one column partition, as a view: its MDI in array IAMDI (IPMDO out), its MA in the source's MA
// array, block addresses pointing into the source's blocks. IOPR 1 first gives reserved zero
// blocks of that partition zeros on file (from WORK, MAXSUB² reals set to zero here) so that the
// view and the source share them. IERR 0; -1 data handling or a source that is not of type 5;
// -4 IWORK too small; -5 columns from two partitions (or outside the matrix); -6 a block larger
// than MAXSUB².
void EXCO80(Int IAMDI, Int IPMDI, Int ICOL, Int NCOL, Int IOPR, Real* WORK, Int& IPMDO,
            Int& IERR);

}  // namespace pelmox
