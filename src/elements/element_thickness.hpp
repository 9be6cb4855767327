// Thickness of a shell element at its nodes from its geometry reference: one GELTH record for
// the whole element, or (reference -1) one per node, fetched through the property lookup.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// THICK(1..NNOD) of the element GELM (NGELM words) of superelement IELT; IGEOPT the reference
// found at GELM word L+17, L = 4·((NNOD-1)/4); ARR (NARR words, at least 4) holds the record.
// IERR 0; -3 no thickness reference (0, or a negative one other than -1); -4 lookup failed,
// no record or not a GELTH; -5 thickness not above 0; -6 GELM, ARR or NNOD too short.
void GTHI80(Int IELT, const Real* GELM, Int NGELM, Real* ARR, Int NARR, Int NNOD, Real* THICK,
            Int& IGEOPT, Int& IERR);

}  // namespace pelmox
