// Sign normalisation of eigenvectors SGNQ81: the first component of every column of a
// supermatrix whose magnitude exceeds a threshold is made positive (or negative on request), so
// that mode shapes keep one sign between solvers and runs. Columns are read in chunks of rows,
// one chunk of one column in /WORK/ at a time, so any number of freedoms fits.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Rows of one chunk of a column.
inline constexpr Int kSignChunkRows = 18000;

// Normalises the columns of the supermatrix whose MDI is at IPMDI in control-data array 41:
// IOPT 0 or positive makes the first component above EPS in magnitude positive, negative makes
// it negative; a column that needs it is negated whole. NCHG the number of columns negated.
// IERR 0; -1 the description cannot be read; -2 a chunk cannot be read; -3 nor written back.
void SGNQ81(Int IPMDI, Real EPS, Int IOPT, Int& NCHG, Int& IERR);

}  // namespace pelmox
