// Damping of the modal equations of the top superelement, as diagonal supermatrices over the
// selected modes: modal damping ratios per mode range (MDAF), proportional (Rayleigh) damping
// from coefficients or from ratios at two modes (MDAP), structural damping (MDAS), and the
// projection of the superelement's physical damping matrix onto the modes.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the modal damping of superelement IELT for the modes IPOM (eigenvalues, diagonal) and
// IPFI (vectors): the sum of the MDAP and MDAF diagonals and of diag(Φ'CΦ) for the damping C
// in MPLCD word 148, stored in word 148 and returned in IPMD (0 when there is none); the MDAS
// diagonal goes to word 149 (0 without MDAS). IERR 0; -1 control data; -2 projection, MDAF
// diagonal or its sum; -3 MDAP diagonal or the sum with the projection; -4 MDAS diagonal.
void MDAM80(Int IELT, Int IPOM, Int IPFI, Int& IPMD, Int& IERR);

// IPCD (out), a diagonal like IPOM, from the damping data set of NWMDA words at IPMDA of MD
// file IFMDA (a count word, then the records) for damping type IDT: 1 ratios per mode range
// (2·CD·ω), 2 structural factors per range (ETA·λ), 3 proportional (α + β·λ from the
// coefficients, or from ratios at two modes), 4 none (zeros). Modes no range reaches get 0; a
// negative last mode in the first record of type 1 or 2 gives its value to every mode. IERR 0;
// -1 establishing, allocating or reading the data failed (or IDT out of range); -3 reading
// eigenvalues, -4 writing IPCD failed; -5 wrong MDAP input (modes not computed or not
// ascending, equal or negative eigenvalues at them).
void CDAM82(Int& IPCD, Int IPOM, Int IFMDA, Int IPMDA, Int NWMDA, Int IDT, Int& IERR);

}  // namespace pelmox
