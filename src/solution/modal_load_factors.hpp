// Modal load factors MOLF80 of the structure's eigen solution: for every mode and every global
// direction DX..RZ the load on the mode of a unit acceleration of all free freedoms of that
// direction, Gamma = Phi' M B, with B the direction matrix of the internal freedoms (1 in the
// column of each freedom's direction code). Gamma (modes x 6) goes to MPLCD slot 161.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Computes Gamma for the structure IELT from the eigenvectors IPFII (MDI in array 41) and its
// mass (MPLCD slot 122); new matrices on the MD file of word 4 of array 58. IERR 0; -1 data
// handling; -2 building B (a direction code outside 1..6 included) or Phi' M failed; -3 the
// product with B failed; -4 not a top superelement (entry word 1 negative or retained
// freedoms).
void MOLF80(Int IELT, Int IPFII, Int& IERR);

}  // namespace pelmox
