// Congruence transformation C = T' A T of a symmetric supermatrix A with a block-diagonal (or
// diagonal-vector) supermatrix T, block by block: block (u, o) of C is T(u,u)' A(u,o) T(o,o).
// CTRA21 is the entry (traces, checks, error report), CTRA20 the block loop in five block
// slots of WORK.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// C := T' A T for T = (IART, IPT) of type 2 or 3, A = (IARA, IPA) symmetric, C = (IARC, IPC)
// symmetric (upper blocks formed); |IOP| < 10 clears C first, so that blocks where A has none
// end as zero blocks. IERR 0; -1 trace print or data handling; -5 IWORK; -6 WORK below five
// slots, T of another type, C sharing A's or T's storage, or a block of C or A of the wrong
// size; -8 a zero diagonal block of T; or the flag of ZERO21, GETS20, a kernel or PUTS20.
// Never positive.
void CTRA21(Int IART, Int IPT, Int IARA, Int IPA, Int IARC, Int IPC, Int IOP, Int& IERR);

// The block loop on the MDI copies of A, T and C (word 2 the file); NEXT the first free IWORK
// position; WORK of NSLOT slots of LBLK words (at least 5). IERR 0 or the failing step's flag.
void CTRA20(const Int* MDIA, const Int* MDIT, const Int* MDIC, Int NEXT, Real* WORK, Int LBLK,
            Int NSLOT, Int IW, Int& IERR);

}  // namespace pelmox
