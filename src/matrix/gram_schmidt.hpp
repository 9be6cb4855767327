// Modified Gram-Schmidt orthonormalisation of the columns of a small in-core matrix, as the
// model input uses it to make a user's direction-cosine matrix an exact rotation.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Makes the NV columns of A (N x NV, column-major, leading dimension N) orthonormal: each column
// in turn is normalised and then removed from all later ones. IERR 0, or -1 when a column's
// norm after the removals is at most the smallest positive normalised double (message on unit
// IUNIT, read as a 32-bit number; the columns before it are orthonormal then).
void MODG11(Int N, Int NV, Real* A, Int IUNIT, Int& IERR);

}  // namespace pelmox
