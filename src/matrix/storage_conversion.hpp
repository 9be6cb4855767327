// Conversion between the column form P of the block Lanczos solver (every column a column
// partition of its own, row partitions gathering up to MAXSUB row partitions of the block form)
// and the block form S (row partitions of at most MAXSUB rows, several columns to a column
// partition). Both supermatrices exist with file space; only block data and entries change.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IOP 1 gathers S = (ISCD, ISMDI) into P = (IPCD, IPMDI), IOP 0 scatters P into S. A block of
// the source with reserved space but no data is read as zeros and keeps its entry; a target
// block with reserved space gets its entry made positive. IERR 0; -1 data handling (or IERR of
// /SAFE/ negative); -2 IWORK or WORK too small; -3 the operands do not fit each other (types,
// rows, columns, P's partitions against S's, a block without space), found before anything is
// written; -4 IOP other than 0 and 1.
void CONV20(Int IPCD, Int IPMDI, Int ISCD, Int ISMDI, Int IOP, Int& IERR);

}  // namespace pelmox
