// Diagnostic print of an integer control matrix (PRIM80): a header with the matrix title and
// an identifying number, then the columns in blocks of nine with row and column numbers, on
// the message unit IW of /SAFE/ (the maintenance file during an analysis).
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Prints the NR by NC matrix IA (stored by columns, element (I,J) at IA[I-1+(J-1)*NR]) under
// the first eight characters of NAME and NUMBER. Prints only the header when NC < 1, and no
// rows when NR < 1. Values wider than 13 characters show as asterisks. No flag.
void PRIM80(const Int* IA, Int NR, Int NC, std::string_view NAME, Int NUMBER);

}  // namespace pelmox
