// Level-by-level numbering of one connected part of the profile ordering, with the insertion
// sorts that put each batch of reached nodes in order of increasing degree.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Numbers one connected part level by level from the end node of smaller degree: LIST(1..M)
// the part's nodes by position, NEWNUM(LIST(k)) = NUMBERED + k, NUMBERED += M. An inconsistent
// level structure sets FAILED = -1 and ERRCODE 51..55 and returns at once.
void QFX_GPS_NUMBER(Int4 NNODE, Int4 NELEM, Int4 M, Int4 U, Int4 V, Int4 DEPTH, bool DIRFLAG,
                    Int4& FAILED, Int4& NUMBERED, const Int4* DEG, Int4* XELNOD,
                    const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* LIST,
                    const Int4* LVLLST, const Int4* LVLPTR, Int4* NEWNUM, Int4& ERRCODE);
// Stable insertion sorts of LIST(1..N) by KEY(LIST(i)), ascending and descending, processing
// from position N-1 down. FLAG = 0 for N >= 2, 1 for N <= 0, unchanged for N = 1.
void QFX_ISORT_UP(Int4 N, Int4* LIST, const Int4* KEY, Int4& FLAG);
void QFX_ISORT_DOWN(Int4 N, Int4* LIST, const Int4* KEY, Int4& FLAG);

}  // namespace pelmox
