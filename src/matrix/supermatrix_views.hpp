// Supermatrix views: a range of columns of a rectangular supermatrix (EXCO80), or a range of
// its partitions (EXSU60), described as a supermatrix of its own that shares the source's
// data, so that block operations can work on a block column or row without copying it.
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

// Describes the NR x NC partitions of (IACD, IAMDI) from partition row IR and column IC as a
// view: MDI and MA in control-data array ICCD (IPOUT out), starts renumbered from 1, block
// addresses those of the source. ITYP 5 a rectangular range of a rectangular source; 4 a
// diagonal range (IR = IC, NR = NC) of a symmetric source; 5 or -5 a range of a symmetric
// source that lies wholly above its diagonal (stored blocks only). IERR 0; -1 range outside the
// source or data handling; -2 a damaged source MDI; -3 a type pair that is not implemented.
void EXSU60(Int IACD, Int IAMDI, Int ICCD, Int& IPOUT, Int IR, Int IC, Int NR, Int NC, Int ITYP,
            Int& IERR);

}  // namespace pelmox
