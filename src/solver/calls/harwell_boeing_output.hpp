// Harwell-Boeing output of a superelement's matrices and lists on a file that the caller has
// opened and given its title line. HWBO52 writes one real matrix in compressed columns (a
// symmetric one as its lower triangle, "RSA"; a rectangular one transposed or as stored,
// "RRA") or the pattern of the subelement connections in elemental form ("PSE"); HWBC82 writes
// one integer list under an "avl" header. The matrix is read one block row or block column
// at a time; exact zeros are left out.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Writes matrix MCODE of superelement IELT on unit IWRU: MCODE < 0 the supermatrix whose
// descriptor is word -MCODE of array 41 (as stored); 0 the subelement pattern; 1..99 the
// matrix of element-entry word MCODE; 101 and above the matrix of MPLCD slot MCODE (the
// transformation matrix, or the parent's matrix transformed, for a transformed superelement).
// Rectangular matrices are written transposed except for negative codes and 111..116.
// IHBFMT chooses the value format (11, 21 "(1P,3E25.16)"; 12, 22 "(1P,5E25.16)"; else
// "(1P,6E22.14)"); MATKEY is the key of the third line. IERR 0 written (also for a zero, unity
// or block-diagonal matrix, of which nothing is written); 2 no such matrix; -1 data handling;
// -2 descriptor or transfer; -4 a count beyond the fields of the format; or the flag of the
// pattern builder or the transformation product.
void HWBO52(Int IELT, Int MCODE, Int IWRU, Int IHBFMT, std::string_view MATKEY, Int& IERR);
// Writes integer list MCODE of superelement IELT on unit IWRU: 14 the subelement identifiers,
// 22 / 23 the node-to-freedom pointers of the internal / retained nodes. IERR 0; 2 the list is
// empty (nothing written); -1 data handling; -4 the list does not fit the integer work array;
// or the flag of the list builder.
void HWBC82(Int IELT, Int MCODE, Int IWRU, Int IHBFMT, std::string_view MATKEY, Int& IERR);

}  // namespace pelmox
