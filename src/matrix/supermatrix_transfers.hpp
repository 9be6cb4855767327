// Transfers between caller arrays and supermatrices: TRAM82 moves any rectangular block of a
// supermatrix (it may start and end inside submatrices and cover many of them) to or from a
// dense array of the caller, reading, overwriting or adding, and gives file space to
// submatrices that have none; GETS20 and PUTS20 read and write one whole submatrix for the
// block kernels, on an in-core copy of the MDI whose word 2 holds the matrix-data file.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Moves the NROW x NCOL block at (IROW, ICOL) of supermatrix (MDIB, IPMDIB) to (IOP -1) or from
// A (IOP 1 replaces, 2 adds), A column-major with leading dimension NROW (a vector of NROW
// values for a diagonal vector, whose ICOL and NCOL are ignored). WSUB holds one submatrix.
// IERR 0; warnings 3 (block diagonal read across blocks, zeros there), 4 (symmetric, block
// reaches below the diagonal blocks; not stored on writes), 5 (a submatrix was given space);
// errors -1 (data handling), -2 (arguments), -3 (MDI), -5 (block outside the matrix, a write
// across blocks of a block-diagonal matrix, WSUB too small, or a failed in-core move).
void TRAM82(Real* A, Int MDIB, Int IPMDIB, Int IROW, Int ICOL, Int NROW, Int NCOL,
            std::span<Real> WSUB, Int IOP, Int& IERR);

// Reads submatrix (I, J) of the supermatrix whose MDI copy is MDI (word 2 the file) into WSUB.
// NROW, NCOL the size read (of the stored block (J, I) for IERR 2); IDIAG 1 for a diagonal
// vector; ID the transfer identification (0 when nothing was read). IERR 0 read, 2 read and to
// be used transposed, 1 zero submatrix (nothing read), -1 type or position not valid (or WSUB
// too small), -6 no file in MDI word 2, -8 failed read.
void GETS20(Int I, Int J, const Int* MDI, Int& NROW, Int& NCOL, std::span<Real> WSUB, Int& IDIAG,
            Int& IERR, Int& ID);

// The same for a caller's buffer given by its address only: it must hold the submatrix (at
// most MAXSUB² words for supermatrices established with MAXSUB).
void GETS20(Int I, Int J, const Int* MDI, Int& NROW, Int& NCOL, Real* WSUB, Int& IDIAG,
            Int& IERR, Int& ID);

// Writes submatrix (I, J) (I <= J for a symmetric matrix) of NROW x NCOL values from WSUB,
// giving it file space when it has none; IOP -1 marks a submatrix with space as zero without
// writing. IERR 0, -1 (type, position or size not matching the submatrix), -5 no file in MDI
// word 2, -4 failed write. ID the transfer identification of the write.
void PUTS20(Int I, Int J, const Int* MDI, Int NROW, Int NCOL, std::span<const Real> WSUB,
            Int IOP, Int& IERR, Int& ID);

// The same for a caller's buffer given by its address only, holding the submatrix.
void PUTS20(Int I, Int J, const Int* MDI, Int NROW, Int NCOL, const Real* WSUB, Int IOP,
            Int& IERR, Int& ID);

}  // namespace pelmox
