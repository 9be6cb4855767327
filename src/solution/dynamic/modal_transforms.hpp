// Transformations between physical and modal coordinates with the eigenvector matrix Φ: modal
// loads Φ'·R (real, or real and imaginary parts of harmonic loads) and physical responses Φ·Y,
// as new rectangular supermatrices on the modal work file (word 16 of the MD-file table).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPRO = op(Φ, IPRI) and, for ITR 1 and 2 with IPII not 0, IPIO = op(Φ, IPII) (else IPIO 0);
// op is Φ·X (ITR 1), Φ'·X (2 and 4), Φ·X' (3); Φ = IPFI; all in arrays 41/42. IERR 0; -1
// establishing or allocating a result failed (or ITR outside 1..4); -2 the product of IPRO,
// -3 that of IPIO failed. Lines on the message unit.
void MTRA26(Int& IPRO, Int& IPIO, Int IPRI, Int IPII, Int IPFI, Int ITR, Int& IERR);

}  // namespace pelmox
