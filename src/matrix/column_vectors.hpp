// Column vectors of rectangular supermatrices, as the block Lanczos and other iterative solvers
// keep their long vectors: GCOL20 and PCOL20 move consecutive elements of one column between
// the matrix-data file and core, one run per row partition; COPYS, SCALS, AXPYS, DOTS, ANRM2S,
// RANDS and SWAPS are level-1 operations on strided vectors inside such columns, done in chunks
// that fit the caller's work area W of NW words. A vector descriptor IDX holds the MDI's
// control-data array and word, the first row and the column.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// V(1..N) := N consecutive elements of column IDX(4) from row IDX(3). IERR 0; -1 not type 5;
// -2 column out of range; -3 first row out of range; -4 a submatrix on the way without data;
// -5 the elements run past the last row; -6 / -7 a transfer failed before / on the last run.
void GCOL20(Int N, const Int* IDX, Real* V, Int& IERR);
// The N consecutive elements of the column from row IDX(3) := V(1..N); IERR as GCOL20.
void PCOL20(Int N, const Int* IDX, const Real* V, Int& IERR);

// The family. IERR 0; -1 NW below the minimum (MAXSUB one vector, 2 MAXSUB two) or a stride
// below 1; -2 reading x failed; -3 reading y (AXPYS, DOTS, SWAPS, COPYS) or writing the result
// (COPYS, SCALS, RANDS) failed; -4 writing y (AXPYS) or x (SWAPS) failed; -5 writing y (SWAPS).
// y := x; the elements of y between its strided positions keep their values.
void COPYS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR);
// x := A x.
void SCALS(Int N, Real A, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR);
// y := A x + y.
void AXPYS(Int N, Real A, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W,
           Int& IERR);
// Returns x . y, summed chunk by chunk.
Real DOTS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR);
// Returns ||x||2, the chunk norms combined with a running scale (no overflow or underflow).
Real ANRM2S(Int N, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR);
// x := values of the run's generator, uniform in [-0.5, 0.5).
void RANDS(Int N, const Int* IDX, Int INCX, Int NW, Real* W, Int& IERR);
// x <-> y.
void SWAPS(Int N, const Int* IDX, Int INCX, const Int* IDY, Int INCY, Int NW, Real* W, Int& IERR);

}  // namespace pelmox
