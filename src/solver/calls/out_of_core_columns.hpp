// Column access of the out-of-core elimination: two matrices A and B of the partition store,
// each partition one column, addressed from a base partition number. The store's status is
// passed through unchanged.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/partition_store.hpp"

namespace pelmox {

// Remembers the keys and base partition numbers of A and B.
void QFX_OOC_SET_MATRICES(Int4 BASEA, const MmfKey& KEYA, Int4 BASEB, const MmfKey& KEYB);
// Borrows partition BASEA + I - 1 of A: ROWS its length, NEXT = I + its info word (the number
// of the partition that follows it).
void QFX_OOC_GET_A(Int4 I, Int4& NEXT, Int4& ROWS, MmfBlock& BLOCK, Int4& STATUS);
// Hands partition BASEA + I - 1 of A back as changed, as a ROWS x 1 partition.
void QFX_OOC_PUT_A(Int4 I, Int4 ROWS, MmfBlock& BLOCK, Int4& STATUS);
// The same for B.
void QFX_OOC_GET_B(Int4 I, Int4& NEXT, Int4& ROWS, MmfBlock& BLOCK, Int4& STATUS);
void QFX_OOC_PUT_B(Int4 I, Int4 ROWS, MmfBlock& BLOCK, Int4& STATUS);

}  // namespace pelmox
