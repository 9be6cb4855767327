// Block substitution with the block Cholesky factor A = Ut U that CHOL22 left in place of A:
// SUBS22 solves for the columns of a rectangular supermatrix B (forward Ut Y = B, backward
// U X = B, or both), SUBV22 for vectors held in core. The work is done in superblocks as in
// the factorisation: a K x K table of blocks of B stays in core while the blocks of U stream.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// B := U^-T B (IOP > 0), A^-1 B (IOP 0), U^-1 B (IOP < 0) for the factor (IARU, IPU) and the
// type-5 supermatrix (IAPB, IPB) whose row partition is U's. IERR 0; -1 arguments out of range,
// or an MDI or file number not readable; -4 any other failure (traces, work areas, a pass).
void SUBS22(Int IARU, Int IPU, Int IAPB, Int IPB, Int IOP, Int& IERR);

// The same for the in-core right-hand sides X (N x M, leading dimension N; N must be the order
// of U). IERR as SUBS22 (-1 also for N not the order of U or M < 1).
void SUBV22(Int IARU, Int IPU, Real* X, Int N, Int M, Int IOP, Int& IERR);

// One pass of SUBS22 (forward for OPTION > 0, backward for OPTION < 0, nothing for 0): MDIU,
// MDIB the MDI copies (word 2 the file), NEXT the first free IWORK word behind them, WORK the
// work area of NWORK words; LBUF returns the buffer length. IERR 0, -1, -5 (IWORK) or -6 (WORK).
void SUBS20(const Int* MDIU, const Int* MDIB, Int NEXT, Real* WORK, Int& LBUF, Int OPTION,
            Int& IERR);

// One pass of SUBV22 on X (N x M, leading dimension N). IERR as SUBS20.
void SUBV20(const Int* MDIU, Real* WORK, Real* X, Int N, Int M, Int& LBUF, Int OPTION, Int& IERR);

// Alternative substitution entry of the split mode "MATRIX": returns IERR 10, so that SUBS22
// and SUBV22 do the substitution themselves.
void SUBS24(Int IARU, Int IPU, Int IAPB, Int IPB, Int IOP, Int& IERR);

}  // namespace pelmox
