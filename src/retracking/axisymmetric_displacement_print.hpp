// Displacements of an axisymmetric superelement summed over the harmonic passes: each pass
// recovers the superelement's vectors, evaluates them at the NSTPC stations round the
// circumference (cos(n theta) on R and Z, sin(n theta) on TH) and adds them to a set kept in the
// matrix-data file from the first pass on; on the last pass the set is printed station by
// station, node by node.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// MACD(1) the superelement IELT retracked in branch IPMPAI of tree IELTS at load pointer IPL;
// IPRINT above 0 prints on the pass with IPRT of /AXMA/; ILOOP the kind of result cases (above 4
// load cases, 4 time response, 2 and 3 frequency response, 1 mode shapes); IARB 0, 2, 4
// displacements, velocities, accelerations. The first pass keeps the set's 7-word descriptor
// (array 41: 0, NRH, 105, file, base, length, 1) in word 10 of the superelement's MACD entry and
// of MACD, where later passes find it. IERR 0; -1 data handling or the descriptor not stored;
// -2 the recovery failed; -5 a work area below 4 NDOF + 15 words.
void PRIA78(Int IELTS, Int IPL, Int* MACD, Int IPMPAI, Int IPRINT, Int ISTORE, Int ILOOP, Int IARB,
            Int& IERR);

}  // namespace pelmox
