// Interim stand-in for SH6T30: see the header.
#include "elements/zorvu/interim_sh6t30.hpp"

namespace pelmox {

// Evaluates six quadratic area-coordinate functions and their slopes in closed form; L3 falls as
// L1 or L2 grows, so at L1 = L2 = 0 the third function is 1 with slopes -3.
void SH6T30(Real* DNDL1, Real* DNDL2, Real* NL1L2, Real L1, Real L2) {
  const Real L3 = 1.0 - L1 - L2;
  const Real n[6] = {L1 * (2 * L1 - 1), L2 * (2 * L2 - 1), L3 * (2 * L3 - 1),
                     4 * L1 * L2,       4 * L2 * L3,       4 * L3 * L1};
  const Real d1[6] = {4 * L1 - 1, 0, 4 * L1 + 4 * L2 - 3, 4 * L2, -4 * L2, 4 - 8 * L1 - 4 * L2};
  const Real d2[6] = {0, 4 * L2 - 1, 4 * L1 + 4 * L2 - 3, 4 * L1, 4 - 4 * L1 - 8 * L2, -4 * L1};
  for (int k = 0; k < 6; ++k) {
    NL1L2[k] = n[k];
    DNDL1[k] = d1[k];
    DNDL2[k] = d2[k];
  }
}

}  // namespace pelmox
