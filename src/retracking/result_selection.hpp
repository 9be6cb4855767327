// Selection of nodes (SELN) or elements (SELE) for the results output of a superelement: the
// numbers on the superelement's command cards (lists and ranges) become a selection array
// indexed by the internal node or element number; item 1 is always selected.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Selection array of IELT for ITYPX 1 (nodes, SELN) or 2 (elements, SELE) in array IASELX from
// PSELX (0: no selection command). IERR -1 data handling, -2 a card that cannot be read (no
// list or range card, see control/selection_cards.hpp), -3 a number not in the superelement,
// -4 its position beyond the item count.
void SELX78(Int IELT, Int ITYPX, Int IASELX, Int& PSELX, Int& IERR);

}  // namespace pelmox
