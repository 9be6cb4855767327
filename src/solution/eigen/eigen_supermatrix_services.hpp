// Supermatrix services of the eigen solvers: CPMA03 gives a supermatrix B the block pattern of
// a supermatrix A of the same shape (B then gets space for exactly A's blocks), PRNC05 prints
// a real in-core array as a numbered table on unit IW.
#pragma once
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Marks in B = (IAMDIB, IPMDIB) every block that A = (IAMDIA, IPMDIA) stores (-1: to be given
// space) and every zero block of A as zero (0), copying the MA entries through the integer
// buffer NBUFF of LBUFF words. B's description must exist with A's type and partition counts.
// IERR 0; -1 data handling or no buffer; -3 A's type or counts not usable; -4 B unlike A.
void CPMA03(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int* NBUFF, Int LBUFF, Int& IERR);

// Prints the M x N array A (leading dimension LDA) as a table on unit IW: columns in blocks of
// ten under their numbers (counted from ICOL), rows labelled "ROW" with their numbers (from
// IROW), fixed point with NDEC (0..9) decimals; IHEAD 1 prints a heading line of its own before
// the table, 0 none. IERR 0, or -1 for arguments out of range (nothing printed).
void PRNC05(const Real* A, Int LDA, Int M, Int N, Int IROW, Int ICOL, Int NDEC, Int IHEAD,
            Int& IERR);

}  // namespace pelmox
