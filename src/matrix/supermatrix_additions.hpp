// Supermatrix addition and scaling: ADDM21 forms C = A +- B or C = A +- B' block by block
// (C may be A itself), SCAL21 scales a supermatrix in place. Both work through the
// matrix-data files one block at a time and keep at most two blocks and a result in WORK.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// C := A + B (IOP 1), A - B (-1), A + B' (2), A - B' (-2). A and B of types 0..5, C of types
// 2..5. IERR 0 (also after the warning that C is symmetric and an operand is block diagonal
// or rectangular: only the blocks I <= J are formed); -1 an argument out of range; -2 a matrix
// does not fit the operation; -3 a called routine failed.
void ADDM21(Int IARA, Int IPA, Int IARB, Int IPB, Int IARC, Int IPC, Int IOP, Int& IERR);

// Scales every stored block of (IAMDIA, IPMDIA) by S in place. IERR 0 (a zero matrix is left
// alone); -1 bad pair or data-handling error; -2 unity or unknown type, or a damaged MDI;
// -3 a block larger than NWORK or an MDI longer than NIWORK.
void SCAL21(Int IAMDIA, Int IPMDIA, Real S, Int& IERR);

}  // namespace pelmox
