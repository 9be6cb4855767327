// Reduction of the generalised eigenproblem B x = lambda C x, C = U'U factorised by CHOL22, to
// the standard problem A y = lambda y with A = U^-T B U^-1, in place on the symmetric
// supermatrix B by two passes of block forward substitution: G = U^-T B (block rows of G in
// the upper block triangle), then A = U^-T G' (block rows of A in the lower block triangle,
// each block stored transposed in its upper place). WORK holds four blocks of the largest
// partition; zero blocks are skipped without transfer, and a block without storage that
// receives a value (fill-in) is given space on B's file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IOP 0 both passes (B becomes A), 1 pass 1 (B becomes G), 2 pass 2 (the input G becomes A),
// with U at (IARU, IPU) and B at (IARB, IPB), both type 4 with equal row partitions. IERR 0; -1
// an argument out of range; -2 descriptions, types, partitions or work arrays; -3 a diagonal
// block of U without data, or a fill-in block that cannot be given space; -4 the data handling
// system; -5 a kernel failed.
void SUBE25(Int IARU, Int IPU, Int IARB, Int IPB, Int IOP, Int& IERR);

}  // namespace pelmox
