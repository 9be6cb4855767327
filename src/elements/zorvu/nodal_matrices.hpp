// Nodal matrices of the discrete elements (point masses, ground springs and dampers): TECC80
// refers a mass given at eccentric mass points to the nodes (the rigid offset T, giving
// T'·A·T), TATT80 turns a nodal matrix into global axes with the node's block of the
// superelement's node-transformation matrix (T·A·T'). Matrices are column-major, six freedoms
// per node (x, y, z translations, then rotations) for TECC80.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// A (NB x NB) := T'·A·T for the offsets ECC (NNOD x 3: column 1 the x offsets of the nodes, ...)
// from each node to its mass point. IERR 0; -3 NB is not 6·NNOD (A kept). Error lines on IW;
// A and ECC printed at IPSW 5 and above.
void TECC80(Real* A, Int NB, const Real* ECC, Int NNOD, Int IW, Int IPSW, Int& IERR);

// A (JDOF x JDOF) := T·A·T', T block K of the block-diagonal supermatrix (IAMDI, IPMDI). ELID
// labels the prints. IERR 0; -1 data handling; -2 the product failed; -3 not block diagonal;
// -4 K outside 1..blocks; -5 block K is not JDOF x JDOF (A kept on every error).
void TATT80(Int IAMDI, Int IPMDI, Int K, Real* A, Int JDOF, Int ELID, Int& IERR);

}  // namespace pelmox
