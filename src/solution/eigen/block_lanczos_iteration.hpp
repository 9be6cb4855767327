// The iteration of the block Lanczos solver: DNWL24 runs block Lanczos with selective
// orthogonalisation on A = U^-T B U^-1 (or on -A when the largest eigenvalues are wanted), keeps
// converged Ritz vectors as permanent vectors and restarts when the basis is full, when
// orthogonality must be restored or when the operator budget is spent. Its companions: the
// operator OPMU24, the store and recall of Lanczos vectors LVEC24 and the save and restore of
// the in-core state SAVW24/RSTW24 around each application of the operator (the operator's
// matrix routines use the /WORK/ and /IWORK/ in which that state lives).
//
// The matrix record IA (18 words): 1-2 B, 3-4 C or its factor U, 5 the type of C (1 unit, 2 a
// diagonal of square roots, otherwise U), 6 the control-data array of the work matrices, 7 their
// MD file, 8 the first of the control-data words that save IND, 9 the MD address of the saved
// reals, 10 the control-data array of the MA areas, 11-12 the operand block T1, 14 the print
// level, 15 the words reserved at IA(9) (NWSAVE), 17-18 the result block T2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Y := A·X for the N x NBLOCK blocks X and Y (column descriptors, column-vector form); M is not
// used (the whole block is transformed). IERR 0, or the failing routine's negative flag after
// " ERROR IN SUPERMAT-ROUTINE CALLED FROM OPMU24".
void OPMU24(Int N, Int M, const Int* X, const Int* Y, const Int* IA, const Real* CONST, Int& IERR);
// For i = 1..M with column J - M + i of the store: K 0 copies column i of X into it, K 1 copies
// it into column i of X. IERR the first failed copy's flag, 0 otherwise.
void LVEC24(Int N, Int M, const Int* X, const Int* STORE, Int J, Int K, Int NW, Real* CHUNK,
            Int& IERR);
// Writes NI integers and NR reals to the areas that IA reserves. IERR -9 when NR exceeds the
// reserved NWSAVE words (nothing written), the data handling flag on a failed transfer.
void SAVW24(Int NI, const Int* INTS, Int NR, const Real* REALS, const Int* IA, Int& IERR);
// Reads them back; IERR as SAVW24.
void RSTW24(Int NI, Int* INTS, Int NR, Real* REALS, const Int* IA, Int& IERR);

// Y := A·X (OPMU24) with the in-core state (NI integers INTS, NR reals REALS) saved before and
// restored after; NOP grows by one. IERR 0, or the flag of the save, the restore or OPMU24.
void applyWithSavedState(Int N, Int NBLOCK, const Int* X, const Int* Y, Int NI, Int* INTS, Int NR,
                         Real* REALS, const Int* IA, const Real* CONST, Int& NOP, Int& IERR);

// The in-core arrays of the iteration, laid out by LASO25 in its work array.
struct LanczosArrays {
  Real* RHO;        // NV: residual bounds of the permanent vectors
  Real* TAU;        // NV: orthogonality estimates
  Real* TAUP;       // NV: their previous values
  Real* T;          // NBAND x MAXJ: the block tridiagonal matrix, band storage
  Real* ALPHA;      // NBLOCK x NBLOCK
  Real* BETA;       // NBLOCK x NBLOCK
  Real* S;          // MAXJ x (NV + 1): eigenvectors of T
  Real* W;          // NBLOCK
  Real* INTERVALS;  // 2·NV + 6
  Real* R;          // MAXJ·(2·NBLOCK + 1)
  Real* O;          // MAXJ
  Real* F;          // NBAND·(2·NBLOCK + 1)
  Real* CHUNK;      // NW words of transfer buffer
  Int NW;
  Real* STATE;      // start of the saved state: VAL then the arrays above
  Int NSTATE;       // its length in words
};

// The iteration. VAL: column 1 of the caller's VAL (NV permanent values, then Ritz values);
// VEC, L0, L1, L2 and STORE column descriptors; IND NV acceptance flags. Returns NPERM, NOP, the
// Rayleigh-Ritz flag RR, DELTA and IERR: 0; -2 MAXOP reached first; -8 orthogonality lost (the
// iteration went on); -3 the orthonormalisation failed; a negative flag of a column-vector
// service or of the operator. The pairs found stay in NPERM, VAL, VEC on every return.
void DNWL24(Int N, Int NBAND, Int NV, Int NFIG, Int& NPERM, Real* VAL, Int* VEC, Int NBLOCK,
            Int MAXOP, Int MAXJ, Int& NOP, Int* L1, Int* L0, const LanczosArrays& ARR, Int* IND,
            bool SMALLEST, bool& RR, Real& DELTA, Real EPS, Int& IERR, Int* L2, Int* STORE,
            const Int* IA, const Real* CONST);

}  // namespace pelmox
