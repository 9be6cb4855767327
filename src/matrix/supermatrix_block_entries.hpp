// Small services shared by the supermatrix copies, additions, products and block
// factorisations: reading and writing one address entry of an MA through an MDI copy, the
// matrix-data file of a supermatrix, the block length of the block routines and their
// superblock width, and the common error header of the supermatrix routines.
#pragma once
#include <string_view>

#include "matrix/supermatrix_control.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Entry POS (1 = MA word 3) of the MA of the MDI copy; 0 and IERR negative on a failure.
Int maEntry(const MdiCopy& mdi, Int pos);
// Stores VALUE as entry POS of the MA of the MDI copy.
void setMaEntry(const MdiCopy& mdi, Int pos, Int value);
// The matrix-data file of the supermatrix (MA word 1).
Int maFile(const MdiCopy& mdi);

// MAXSUB² rounded up to a whole multiple of SECTOR (taken as 1 when not positive).
Int blockLength(Int sector);
// The largest K with (K² + K + 1) x LBUF <= NW: the whole part of sqrt(N - 0.75) - 0.5 in
// single precision, N = NW / LBUF, lowered while the buffers would not fit; 0 when none fits.
Int superblockWidth(Int NW, Int LBUF);

// " *** ERROR RETURN FROM <NAME> ***" after three line feeds and "     ERROR FLAG =" with FLAG.
void writeErrorHeader(std::string_view name, Int flag);

}  // namespace pelmox
