// Block Cholesky factorisation of a symmetric positive definite supermatrix in place, A = Ut U
// with U block upper triangular: each diagonal block is factorised by the in-core Cholesky with
// condition estimate, each block right of it solved by the in-core forward substitution, every
// update an in-core product. As many blocks as the work area allows stay in core at once, in
// square superblocks. The factor is then used by the block substitution.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Factorises the type-4 supermatrix (IARA, IPA) in place; EPS is the smallest acceptable
// reciprocal condition number of a diagonal block. IERR is the error record of four words:
// IERR(1) 0 done; -1 arguments, MDI or a transfer/kernel failure; -2 not of type 4; -5 trace
// print or IWORK; -6 work area below K² + K + 1 buffers; -7 IWORK below the MDI copy; -8 work
// area below three buffers or a partition larger than MAXSUB; -1001 block order out of range;
// -1002 block IERR(3) not positive definite, minor of order IERR(4); -1003 block IERR(3) too
// ill-conditioned. IERR(2) is not touched.
void CHOL22(Int IARA, Int IPA, Real EPS, Int* IERR);

// The block loop: MDI is the copy in IWORK (word 2 the file), NEXT the first free IWORK word
// behind it, WORK the work area of NWORK words; LBUF returns the buffer length. Writes the
// condition summary; IERR as CHOL22.
void CHOL20(const Int* MDI, Int NEXT, Real* WORK, Real EPS, Int& LBUF, Int* IERR);

// Alternative factorisation entry of the split mode "MATRIX": returns IERR(1) = 10, so that
// CHOL22 factorises the matrix itself.
void CHOL24(Int IARA, Int IPA, Real EPS, Int* IERR);

}  // namespace pelmox
