// Diagonal supermatrix operations on a diagonal matrix D stored as a supermatrix of type 2 (one
// vector block per partition), in place on the matrix-data file: SQRT28 takes signed square
// roots, DINV28 reciprocals, and SUBD25 scales a supermatrix A by the inverse of D from the
// left (rectangular A) or from both sides (symmetric A).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Replaces every element x of D = (IARD, IPD) by sqrt(x), -sqrt(-x) or 0. IERR 0, or -1 (D not
// a diagonal vector, a block without data, or a failure of the data handling system).
void SQRT28(Int IARD, Int IPD, Int& IERR);

// Replaces every element of D by its reciprocal. IERR 0; -1 D not a diagonal vector, a zero
// element (its partition is not written back; those before it are), a block without data or a
// read error; -2 the copy of the control data or a write failed.
void DINV28(Int IARD, Int IPD, Int& IERR);

// A := D^-1 A D^-1 (IOP 0, A symmetric) or D^-1 A (IOP 1, A rectangular), D = (IARD, IPD) with
// A's row partitions. IERR 0; -1 copy of the control data; -2 type, code, partitions or work
// space; -3 an element of D below EPS (A unchanged); -4 the data handling system while working.
void SUBD25(Int IARD, Int IPD, Int IARA, Int IPA, Int IOP, Real EPS, Int& IERR);

}  // namespace pelmox
