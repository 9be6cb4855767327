// Block Lanczos eigen solver: LANZ25 computes a few eigenvalues at one end of the spectrum of
// B x = lambda C x (B, C supermatrices, C positive definite or given as its factor U) and their
// C-orthonormal eigenvectors. It shifts and scales B when asked, factorises C (a diagonal C is
// replaced by the square roots of its elements, a unit C is left alone), sizes and creates the
// work matrices, runs LASO25 (block Lanczos with selective orthogonalisation on U^-T B U^-1,
// then the post-processing), undoes scale and shift, and stores the eigenvalue matrix OM and
// the back-transformed eigenvector matrix FI.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The driver on the parameter block (words as the eigen solver interface names them; JPAR(24)
// times JPAR(1) is the signed number wanted: negative the smallest of the operator, positive
// the largest). IERR[0]: 0; 1 LASO25 ended with a warning (fewer pairs, stored; JPAR(26) their
// number); JPAR(28) receives the number of block applications of the operator; -1 data handling or the shift and scale; -2 B and C inconsistent or WORK/IWORK too
// small; -5 LASO25 refused its parameters; -6 no eigenpair found; -7 B is a zero matrix; the
// factorisation's flag below -1000; ZERO20's flag; the back-transformation's flag.
void LANZ25(Int* JPAR, Real* CONST, Int* IERR);

// LANZ25 runs on one BLAS thread: its supermatrix kernels work on blocks of at most MAXSUB
// rows and columns and its vector operations one column at a time, too short to pay BLAS's
// hand-overs to its workers, which would watch for work through every file transfer between
// them, yielding the cores. Its results then no longer depend on the thread count. Tests turn it
// off to compare.
inline bool blockLanczosOnOneBlasThread = true;

// The inner driver: checks the parameters (IERR the sum of the violated conditions' values, see
// the source), runs DNWL24 and DNPP24 in the work array WORK of NW words and returns NPERM pairs
// in VAL (NMVAL x 4: values, residual norms, two accuracy estimates) and the columns of VEC;
// IND(1) the number of operator applications. IERR: 0; -2 MAXOP reached; -8 orthogonality was
// lost on the way; another negative flag of the iteration or the post-processing.
void LASO25(Int N, Int NVAL, Int NFIG, Int& NPERM, Int NMVAL, Real* VAL, Int* VEC, Int NBLOCK,
            Int MAXOP, Int MAXJ, Int& NW, Real* WORK, Int* IND, Int& IERR, Int* L0, Int* L1,
            Int* L2, Int* STORE, const Int* IA, const Real* CONST);

// The words of the saved in-core state that LANZ25 reserves for LASO25 (the larger of the
// iteration's and the post-processing's).
Int lanczosSaveWords(Int NV, Int NBLOCK, Int MAXJ);

}  // namespace pelmox
