// Dense matrix print PRMA05: an in-core M x N matrix on unit IW of /SAFE/, in blocks of at
// most 50 rows and 8 columns under a heading with the caller's matrix number; a matrix of more
// than 100,000 values (or an empty one) shows only its dimensions.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints A (M x N, column-major, leading dimension M) with matrix number NUM. No flag.
void PRMA05(const Real* A, Int M, Int N, Int NUM);

}  // namespace pelmox
