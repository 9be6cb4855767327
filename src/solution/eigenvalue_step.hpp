// Eigenvalue solution step of the structure EIGV92: finds the requested method from the
// eigenvalue status words, hands the structure's top-level matrices to the supermatrix solution
// (Householder, subspace iteration, Lanczos, in core) or to the multifrontal Lanczos, stores the
// Eigen solution set, prints the heading naming the method and prepares the modal record.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Eigenvalue step of the structure IELT; IAEIG, IPEIG, NWEIG locate the eigenvalue status words
// (-1 requested, positive done), KSCTR the saving status triple (three words). IERR 0; -1 data
// handling; -2 error in the eigenvalue solution (a factorisation failure diagnosed on the print
// file).
void EIGV92(Int IELT, Int IAEIG, Int IPEIG, Int NWEIG, const Int* KSCTR, Int& IERR);

}  // namespace pelmox
