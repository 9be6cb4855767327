// Trace prints of a real matrix for the element, load and superelement routines: the matrix,
// column-major with NROW rows, is printed in blocks of columns, each block headed by its column
// numbers and each row led by its row number. The four members differ in title, block width,
// number format and unit. None of them fails; a unit outside 1..99 loses the lines.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// A under an empty line and "    MATRIX:   " NAME (A6) "   NUMBER: " NUMBER (I5), nine
// columns a block (1PE13.5), on the print unit IW of /SAFE/.
void PRRM30(const Real* A, Int NROW, Int NCOL, std::string_view NAME, Int NUMBER);
// A under "    MATRIX NUMBER   " NUMBER (I5), nine columns a block, each block after a line
// "0", on the print unit IW of /SAFE/.
void PRMN30(const Real* A, Int NROW, Int NCOL, Int NUMBER);
// A without title in blocks of six columns (1PE21.13) on unit IW; nothing when NCOL < 1.
void PRM630(const Real* A, Int NROW, Int NCOL, Int IW);
// A under an empty line and "     " TITLE (A6) " = ", nine columns a block (1PE14.6), on IW.
void PRMT30(const Real* A, Int NROW, Int NCOL, std::string_view TITLE, Int IW);

}  // namespace pelmox
