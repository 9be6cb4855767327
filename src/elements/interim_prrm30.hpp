// Interim stand-in for PRRM30, the titled matrix trace print of the element base, until the
// element base's matrix prints land. It prints the heading and the matrix plainly.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Prints A (NROW x NCOL, by columns) on the print unit IW of /SAFE/ under " MATRIX: " NAME
// " NUMBER: " NUMBER. Never fails.
void PRRM30(const Real* A, Int NROW, Int NCOL, std::string_view NAME, Int NUMBER);

}  // namespace pelmox
